#pragma once
// The view layouts: one full-screen view, two views one above the other, or four quarters,
// each in a race form and a front-end form; the camera set-up of one full-screen view, and the
// camera reset that also empties the scene.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// view_layout_setup, menu_view_layout_setup: a0 number of views; v0 the layout (signed byte).
void view_layout_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void menu_view_layout_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_projection_setup: one full-screen view.
void camera_projection_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_reset: the scene counts emptied, one full-screen view, the default lights.
void camera_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code: what camera_reset does.
void reset_scene_and_camera(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows view_layout_rows();

}  // namespace game
