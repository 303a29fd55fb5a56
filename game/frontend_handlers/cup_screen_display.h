#pragma once
// The drawing callback of the progress screen (its cup pages): the title and card labels over
// the 3D scene, and one framed page at a time: the code keyboard, the start-anew question, the
// final placing, the cup information, the standings or the summary of the game in progress.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_cup_screen_draw: a0 descriptor (not read); v0 = 1.
void fe_cup_screen_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_standings_draw: the six entrants' places, names and points.
void fe_standings_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows cup_screen_display_rows();

}  // namespace game
