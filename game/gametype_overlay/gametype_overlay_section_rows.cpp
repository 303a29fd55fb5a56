// The game-type overlay's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/gametype_overlay/gametype_overlay_section_rows.h"

#include "game/gametype_overlay/event_display.h"
#include "game/gametype_overlay/ground_marks.h"
#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/item_aim.h"
#include "game/gametype_overlay/item_display.h"
#include "game/gametype_overlay/item_use.h"
#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_frame_update.h"
#include "game/gametype_overlay/overlay_pools.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/projectile_flight.h"
#include "game/gametype_overlay/projectile_hits.h"
#include "game/gametype_overlay/projectile_parts.h"
#include "game/gametype_overlay/projectile_trails.h"
#include "game/gametype_overlay/score_events.h"
#include "game/gametype_overlay/vehicle_damage.h"
#include "game/gametype_overlay/vehicle_effects.h"
#include "game/gametype_overlay/view_icons.h"

namespace game {

// Collects the row lists of the folder's topics and returns a view of them. A topic whose list is
// missing here does not reach the section table through this function, even if its header is
// included.
std::span<const runtime::GuestFunctionRows> gametype_overlay_second_overlay_row_lists() {
    // Must be static: the returned span only points at the array, so a local one would be gone
    // when the function returns. It is filled on the first call, and later calls reuse the same
    // lists.
    static const runtime::GuestFunctionRows lists[] = {
        ground_mark_rows(),       overlay_state_rows(),    vehicle_damage_rows(),
        overlay_pools_rows(),     marker_cycle_rows(),     overlay_frame_update_rows(),
        projectile_hit_rows(),    vehicle_effect_rows(),   score_event_rows(),
        hud_display_rows(),       projectile_trail_rows(), projectile_part_rows(),
        projectile_flight_rows(), item_aim_rows(),         item_use_rows(),
        view_icon_rows(),         event_display_rows(),    item_display_rows(),
    };
    // The span takes its length from the array, so adding a list needs no count to be changed.
    return lists;
}

}  // namespace game
