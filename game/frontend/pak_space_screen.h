#pragma once
// The check made once the first code overlay is in: when no connected Controller Pak has room
// for a save note of the game, the player is told so and chooses between going on without saving
// and the Controller Pak screen.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_pak_space_screen: no arguments; one frame of the screen (the overlay's entry).
void fe_pak_space_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_space_screen_rows();

}  // namespace game
