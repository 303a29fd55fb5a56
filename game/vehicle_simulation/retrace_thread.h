#pragma once
// Guest thread 5, the heartbeat of the vehicle simulation: once per retrace it reads the
// controllers and, while the simulation is on, runs one simulation step. It also owns the
// race clock, which the step advances by one tick and the race start presets.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The thread's queue (8 messages): one retrace message per retrace from the scheduler.
inline constexpr std::uint32_t kSimRetraceSlots = 8;

// sim_thread_main: the thread's entry; a0 is not read; never returns.
void sim_thread_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_clock_set: a0 the ticks to run before the clock reaches 0.
void race_clock_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows retrace_thread_rows();

}  // namespace game
