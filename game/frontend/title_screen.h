#pragma once
// The title page: shown for 5 seconds before the game plays its own demonstration, or left
// for the main menu by a start press, with player 1 on the first controller.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_screen_bit_4: no arguments; one frame of the page.
void fe_screen_bit_4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows title_screen_rows();

}  // namespace game
