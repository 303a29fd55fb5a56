// The vehicle simulation's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/vehicle_simulation/vehicle_simulation_section_rows.h"

#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_follow.h"
#include "game/vehicle_simulation/chase_cameras.h"
#include "game/vehicle_simulation/computer_driving.h"
#include "game/vehicle_simulation/controller_read.h"
#include "game/vehicle_simulation/crash_check.h"
#include "game/vehicle_simulation/drivetrain.h"
#include "game/vehicle_simulation/engine_sounds.h"
#include "game/vehicle_simulation/euler_rotation.h"
#include "game/vehicle_simulation/finish_order.h"
#include "game/vehicle_simulation/force_sums.h"
#include "game/vehicle_simulation/heap_management.h"
#include "game/vehicle_simulation/impact_sounds.h"
#include "game/vehicle_simulation/lap_progress.h"
#include "game/vehicle_simulation/path_projection.h"
#include "game/vehicle_simulation/placement_route_search.h"
#include "game/vehicle_simulation/player_controls.h"
#include "game/vehicle_simulation/progress_tracking.h"
#include "game/vehicle_simulation/race_end.h"
#include "game/vehicle_simulation/race_grid.h"
#include "game/vehicle_simulation/reset_watch.h"
#include "game/vehicle_simulation/retrace_thread.h"
#include "game/vehicle_simulation/scripted_cameras.h"
#include "game/vehicle_simulation/simulation_step.h"
#include "game/vehicle_simulation/sound_sequence_posting.h"
#include "game/vehicle_simulation/vehicle_contacts.h"
#include "game/vehicle_simulation/vehicle_dynamics.h"
#include "game/vehicle_simulation/vehicle_handling.h"
#include "game/vehicle_simulation/vehicle_placement.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "game/vehicle_simulation/vehicle_render_sync.h"
#include "game/vehicle_simulation/vehicle_step_sequence.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "game/vehicle_simulation/wheel_stage.h"

namespace game {

// Gathers the row lists of the vehicle simulation's parts into one array and hands out a view of
// it, so the caller can walk every routine of this group without knowing the parts. Each part
// keeps its own table and offers it through a rows function, which is called here when the array
// is first built. A new part needs both its header above and its call in the array: with the
// header alone the code still compiles, but the part's routines are missing from the result.
std::span<const runtime::GuestFunctionRows> vehicle_simulation_main_section_row_lists() {
    // Static because the function returns a view and not a copy: a plain local array would be gone
    // by the time the caller reads it. It is filled on the first call, and C++ makes other threads
    // wait until that is done; later calls return the same array without asking the parts again,
    // so the rows functions must give their final answer the first time.
    static const runtime::GuestFunctionRows lists[] = {
        heap_management_rows(),
        controller_read_rows(),
        retrace_thread_rows(),
        vehicle_dynamics_rows(),
        vehicle_handling_rows(),
        crash_check_rows(),
        force_sum_rows(),
        wheel_stage_rows(),
        drivetrain_rows(),
        vehicle_step_sequence_rows(),
        vehicle_wheel_flag_rows(),
        vehicle_render_sync_rows(),
        camera_follow_rows(),
        chase_camera_rows(),
        scripted_camera_rows(),
        camera_director_rows(),
        computer_driving_rows(),
        impact_sound_rows(),
        engine_sound_rows(),
        euler_rotation_rows(),
        lap_progress_rows(),
        sound_sequence_posting_rows(),
        finish_order_rows(),
        race_end_rows(),
        simulation_step_rows(),
        player_controls_rows(),
        vehicle_turn_rows(),
        vehicle_pose_rows(),
        vehicle_contacts_rows(),
        vehicle_placement_rows(),
        placement_route_search_rows(),
        path_projection_rows(),
        race_grid_rows(),
        race_grid_entry_rows(),
        progress_tracking_rows(),
        reset_watch_rows(),
    };
    // The span takes its length from the array's type, so adding or removing a list needs no count
    // changed here.
    return lists;
}

}  // namespace game
