// The neighbours' globals the rendering reads, as one table for the global overlap check.
#include "game/render/render_neighbours.h"

namespace game {

namespace {

constexpr GuestGlobal kRenderNeighbourGlobals[] = {
    g_screen_width_word, g_screen_height_word, g_overlay_a_rom,      g_overlay_b_rom,
    g_scene_lights_mode, g_scene_lights,       g_draw_distance,      g_billboard_scale,
    g_track_regions,     g_track_first_node,   g_track_sections_off, g_camera_roll_flag,
};

}  // namespace

GuestGlobals render_neighbour_globals() { return kRenderNeighbourGlobals; }

}  // namespace game
