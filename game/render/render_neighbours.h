#pragma once
// Globals of other game subsystems that the rendering reads, where no translated owner
// declares them yet. Each moves to its owner's header when that subsystem lands, so every
// global stays declared once.
#include "game/system/guest_global.h"

namespace game {

// Game system layer: the screen size the video set-up chose, in pixels and lines (signed
// words). Not the framebuffer-size halfwords of the video modes.
inline constexpr GuestGlobal g_screen_width_word{0x8002AFC0u, 4, "g_screen_width"};
inline constexpr GuestGlobal g_screen_height_word{0x8002AFC4u, 4, "g_screen_height"};
// ROM addresses of the two compressed code overlays (section-0 data).
inline constexpr GuestGlobal g_overlay_a_rom{0x8002B020u, 4, "g_overlay_a_rom"};
inline constexpr GuestGlobal g_overlay_b_rom{0x8002B024u, 4, "g_overlay_b_rom"};

// Game world: the frame's lights.
inline constexpr GuestGlobal g_scene_lights_mode{0x80140618u, 2, "g_scene_lights_mode"};  // s16
inline constexpr GuestGlobal g_scene_lights{0x801406B8u, 4, "g_scene_lights"};

// Game system services: the draw distance and the billboard scale.
inline constexpr GuestGlobal g_draw_distance{0x80151AA0u, 4, "g_draw_distance"};      // float
inline constexpr GuestGlobal g_billboard_scale{0x801613B8u, 4, "g_billboard_scale"};  // float

// Race support: the track's regions, its first section node and the section switch.
inline constexpr GuestGlobal g_track_regions{0x80149B80u, 4, "g_track_regions"};
inline constexpr GuestGlobal g_track_first_node{0x80149D90u, 2, "g_track_first_node"};  // s16
inline constexpr GuestGlobal g_track_sections_off{0x8014061Au, 1, "g_track_sections_off"};
inline constexpr GuestGlobal g_camera_roll_flag{0x80151AD8u, 1, "g_camera_roll_flag"};

GuestGlobals render_neighbour_globals();

}  // namespace game
