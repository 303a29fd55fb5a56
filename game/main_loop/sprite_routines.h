#pragma once
// Sprite-descriptor routines the screens and the race display share: a fixed fill colour,
// moving a whole descriptor chain, and choosing one cell of a sprite sheet.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// sprite_desc_fill_fixed: a0 descriptor; v0 = 1.
void sprite_desc_fill_fixed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_desc_chain_move: a0 first descriptor (0 = none), a1 dx, a2 dy (both s16).
void sprite_desc_chain_move(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_desc_select_cell: a0 descriptor (0 = none), a1 cell number, a2 cell width, a3 cell height.
void sprite_desc_select_cell(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sprite_routine_rows();

}  // namespace game
