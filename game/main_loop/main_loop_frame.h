#pragma once
// One iteration of the game's main loop, which the main thread runs for ever: the mode
// change, the idle overlay, the mode set-up, the screens, the race and the frame render.
#include <cstdint>

#include "game/render/display_list.h"
#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_frame_counter{0x80142AFCu, 4, "g_frame_counter"};  // s32
inline constexpr GuestGlobal g_main_loop_started{0x801146ECu, 1, "g_main_loop_started"};
inline constexpr GuestGlobal g_idle_overlay_descs{0x801146E8u, 4, "g_idle_overlay_descs"};
inline constexpr GuestGlobal g_idle_overlay_template{0x801146C4u, 36, "g_idle_overlay_template"};
inline constexpr GuestGlobal g_last_input_tick{0x80111958u, 4, "g_last_input_tick"};
inline constexpr GuestGlobal g_frame_dl_start{0x801497F4u, 4, "g_frame_dl_start"};

// Seconds without controller input after which the idle overlay shows.
inline constexpr float kIdleLimitSeconds = 300.0f;

// Seconds since the last controller input: the unsigned tick difference, so a last-input tick
// ahead of the retrace count reads as a very long time.
float idle_seconds(const std::uint8_t* rdram);

// func_800FD464: no arguments; v0 = 1 when the frame was rendered, else 0.
void func_800FD464(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows main_loop_frame_rows();
GuestGlobals main_loop_frame_globals();

}  // namespace game
