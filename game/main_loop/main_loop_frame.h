#pragma once
// One iteration of the game's main loop, which the main thread runs for ever: the mode
// change, the idle overlay, the mode set-up, the screens, the race and the frame render.
#include <cstdint>

#include "game/render/display_list.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Seconds without controller input after which the idle overlay shows.
inline constexpr float kIdleLimitSeconds = 300.0f;

// Seconds since the last controller input: the unsigned tick difference, so a last-input tick
// ahead of the retrace count reads as a very long time.
float idle_seconds(const std::uint8_t* rdram);

// func_800FD464: no arguments; v0 = 1 when the frame was rendered, else 0.
void func_800FD464(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows main_loop_frame_rows();

}  // namespace game
