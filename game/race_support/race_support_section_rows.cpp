// The race support's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/race_support/race_support_section_rows.h"

#include "game/race_support/course_object_paths.h"
#include "game/race_support/course_object_sounds.h"
#include "game/race_support/ground_alignment.h"
#include "game/race_support/mover_object_positions.h"
#include "game/race_support/path_links.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/race_assets.h"
#include "game/race_support/rotation_math.h"
#include "game/race_support/route_anchors.h"
#include "game/race_support/route_loading.h"
#include "game/race_support/route_placement.h"
#include "game/race_support/screen_adjust_setup.h"
#include "game/race_support/stunt_events.h"
#include "game/race_support/stunt_tracking.h"
#include "game/race_support/texture_animation.h"
#include "game/race_support/texture_animation_binding.h"
#include "game/race_support/track_ground_query.h"
#include "game/race_support/track_patch_points.h"
#include "game/race_support/track_surface_events.h"
#include "game/race_support/trigger_check.h"
#include "game/race_support/tyre_model.h"
#include "game/race_support/vehicle_models.h"
#include "game/race_support/vehicle_track_collision.h"
#include "game/race_support/wheel_surface.h"

namespace game {

// Collects the row lists of the race-support modules into one array and hands it out as a single
// view. Each module's own function supplies the rows that tie its routines to their guest
// addresses, and nothing is copied out, merged or checked here. A new module joins the section by
// including its header and adding its call to the array; a module left out contributes no rows.
std::span<const runtime::GuestFunctionRows> race_support_main_section_row_lists() {
    // Static storage is required because the returned span owns nothing: with an ordinary local
    // array it would refer to a dead stack frame. The calls below run once, the first time this
    // function is entered, and later calls return the same elements.
    static const runtime::GuestFunctionRows lists[] = {
        tyre_model_rows(),
        route_loading_rows(),
        route_anchor_rows(),
        path_link_rows(),
        path_walking_rows(),
        rotation_math_rows(),
        track_patch_point_rows(),
        mover_object_position_rows(),
        trigger_check_rows(),
        stunt_event_rows(),
        stunt_tracking_rows(),
        ground_alignment_rows(),
        route_placement_rows(),
        course_object_path_rows(),
        course_object_sound_rows(),
        track_ground_query_rows(),
        track_surface_event_rows(),
        wheel_surface_rows(),
        vehicle_track_collision_rows(),
        texture_animation_rows(),
        texture_animation_binding_rows(),
        vehicle_model_rows(),
        race_asset_rows(),
        screen_adjust_setup_rows(),
    };
    // The span takes its length from the array type, so there is no separate count to keep in
    // step.
    return lists;
}

}  // namespace game
