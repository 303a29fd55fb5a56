#pragma once
// Everything one view (one split-screen viewport) appends to the frame list: the visible track
// sections, viewport, scissor, fog, projection and camera matrices, the scene tree, the view's
// free-standing elements, and the two deferred passes of the scene.
#include <cstdint>

#include "game/render/display_list.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// For resident code: view `view` with its ViewRecord, on the list.
void set_up_view(DisplayListCursor& list, runtime::GuestCpuContext* ctx, std::uint32_t view, std::uint32_t view_record);

// gfx_view_setup: a0 view index, a3 ViewRecord; appends to the frame list.
void gfx_view_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows view_setup_rows();

}  // namespace game
