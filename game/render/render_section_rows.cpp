// Game rendering's row lists. Their order is free: the section table sorts each section by address
// and refuses an address listed twice.
#include "game/render/render_section_rows.h"

#include "game/render/frame_render.h"
#include "game/render/material_load.h"
#include "game/render/node_matrices.h"
#include "game/render/overlay_loader.h"
#include "game/render/palette_loading.h"
#include "game/render/render_state.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/scene_tree.h"
#include "game/render/texture_loading.h"
#include "game/render/textured_rectangles.h"
#include "game/render/track_visibility.h"
#include "game/render/trigonometry.h"
#include "game/render/view_setup.h"

namespace game {

std::span<const runtime::GuestFunctionRows> render_main_section_row_lists() {
    static const runtime::GuestFunctionRows lists[] = {
        render_state_rows(),   textured_rectangle_rows(), texture_loading_rows(),    palette_loading_rows(),
        material_load_rows(),  trigonometry_rows(),       scene_node_drawing_rows(), node_matrix_rows(),
        scene_tree_rows(),     track_visibility_rows(),   view_setup_rows(),         frame_render_rows(),
        overlay_loader_rows(),
    };
    return lists;
}

}  // namespace game
