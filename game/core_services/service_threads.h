#pragma once
// The core services' guest threads that live on the scheduler's retrace messages: the rumble
// thread (2), which drives the four ports' motors from the levels the game requests, and the
// retrace-callback thread (9), which runs one installed routine per retrace and keeps the
// game clock. With them, the controller I/O lock that serialises every controller, Controller
// Pak and rumble pak access.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kRetraceCallbackSlots = 8;
// The clock wraps back by this many seconds once it passes it.
inline constexpr float kGameClockWrap = 14400.0f;

// Takes the controller I/O lock, creating it on first use.
void take_controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void give_controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// controller_io_lock, controller_io_unlock: no arguments.
void controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void controller_io_unlock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// rumble_thread, retrace_callback_thread: thread entries; never return.
void rumble_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void retrace_callback_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// pak_port_rumble_flag: a0 port 0..3; v0 the port's rumble-pak byte (0 for another port).
void pak_port_rumble_flag(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows service_thread_rows();

}  // namespace game
