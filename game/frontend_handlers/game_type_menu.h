#pragma once
// The game type screen's texts: its title and the names of the types the players may choose,
// either in a plain column or beside the screen's 3D boards, fading and pulsing by their depth.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_mode_menu_draw: sprite descriptor callback, a0 the descriptor (not read); v0 1. Leaves the
// text depth, alignment, alpha and pulse colours as every callback expects them.
void fe_mode_menu_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows game_type_menu_rows();

}  // namespace game
