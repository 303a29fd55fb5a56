#pragma once
// The records screen's 3D scene each frame: the cards of the note menu or of the records view
// stacked in a scrolling window, the selected card tilted, the spinning pointer beside it, the
// note menu's erase marker and the fixed models.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_records_scene_update: nothing while the scene is not live; state 0 runs the menu's scene.
void fe_records_scene_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_records_menu_scene: the note menu's scene.
void fe_records_menu_scene(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows records_screen_scene_rows();

}  // namespace game
