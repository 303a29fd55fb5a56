#pragma once
// The game's clock, counted in retraces and turned into seconds once a frame, and its one
// countdown timer.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// A frame counts at most this many retraces.
inline constexpr std::int32_t kMaxFrameTicks = 5;

// Guest routines; the timer's seconds arrive in f12, frame_timer_remaining leaves them in f0.
void frame_clock_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_clock_pause(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_clock_resume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_clock_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_timer_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_timer_extend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_timer_remaining(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frame_timer_expired(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_clock_rows();

}  // namespace game
