#pragma once
// Changing one frame box after the 2D library made it: freeing it alone (its five sprite
// descriptors go, the record becomes free) and giving its interior and its frame new colours.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// ui_box_free: a0 box or 0.
void ui_box_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_box_set_colors: a0 box or 0, a1 interior r, g, b, a, a2 frame r, g, b, a (addresses).
void ui_box_set_colors(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_box_change_rows();

}  // namespace game
