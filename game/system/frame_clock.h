#pragma once
// The game's clock, counted in retraces and turned into seconds once a frame, and its one
// countdown timer.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_frame_clock_paused{0x8002AFB0u, 4, "g_frame_clock_paused"};
inline constexpr GuestGlobal g_ticks_per_second{0x8002AFB4u, 4, "g_ticks_per_second"};  // float
inline constexpr GuestGlobal g_seconds_per_tick{0x8002AFB8u, 4, "g_seconds_per_tick"};  // float
inline constexpr GuestGlobal g_frame_elapsed{0x8002EB90u, 4, "g_frame_elapsed"};        // float
inline constexpr GuestGlobal g_frame_seconds{0x8002EB94u, 4, "g_frame_seconds"};        // float
inline constexpr GuestGlobal g_frame_ticks{0x8002EB98u, 4, "g_frame_ticks"};
inline constexpr GuestGlobal g_timer_deadline{0x8002EB9Cu, 4, "g_timer_deadline"};
inline constexpr GuestGlobal g_timer_start{0x8002EBA0u, 4, "g_timer_start"};
inline constexpr GuestGlobal g_last_frame_tick{0x8002EBA4u, 4, "g_last_frame_tick"};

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
GuestGlobals frame_clock_globals();

}  // namespace game
