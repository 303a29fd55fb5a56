// Stand-ins for the game's frame rendering and its code overlays: the per-frame render that
// fills the frame's display list, the frame submit, and the overlay loads. Without the
// rendering subsystem the frame's list stays as the frame start left it and is not submitted,
// and no overlay code is loaded.
#include <array>

#include "game/flow/flow_routines.h"
#include "game/main_loop/frame_routines.h"
#include "game/stand_ins/stand_ins.h"
#include "game/world/world_routines.h"

namespace game {

void gfx_frame_render(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

constexpr std::array<runtime::GuestFunctionRow, 4> kGameRenderingStandInRows{{
    {world_routine::kFrameSubmit, nothing, 0},  // frame_submit
    {flow_routine::kOverlayLoad, nothing, 0},   // overlay_load
    {flow_routine::kOverlayBLoad, nothing, 0},  // overlay_b_load
    {frame_routine::kGfxFrameRender, gfx_frame_render, 0},
}};

}  // namespace

runtime::GuestFunctionRows game_rendering_stand_in_rows() { return kGameRenderingStandInRows; }

}  // namespace game
