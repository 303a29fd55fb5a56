// The neighbours' globals as one table for the global overlap check.
#include "game/core_services/neighbour_globals.h"

namespace game {

namespace {

constexpr GuestGlobal kNeighbourGlobals[] = {
    g_game_mode,         g_race_state,
    g_player_count,      g_game_type,
    g_player_records,    g_model_variant_option,
    g_current_track,     g_mirror_mode,
    g_race_clock,        g_vehicle_markers_enabled,
    g_cheat_visual_flag, g_parts_not_wanted,
    g_cheat_switch_2,    g_part_b_race_hide,
    g_view_records,      g_view_count,
    g_effects_switch,    g_pak_ports,
    g_sound_lock,
};

}  // namespace

GuestGlobals neighbour_globals() { return kNeighbourGlobals; }

}  // namespace game
