// The game world's row lists. Their order is free: the section table sorts each section by address
// and refuses an address listed twice.
#include "game/world/world_section_rows.h"

#include "game/world/computer_pace.h"
#include "game/world/controller_missing_message.h"
#include "game/world/course_instances.h"
#include "game/world/course_objects.h"
#include "game/world/deferred_text_replay.h"
#include "game/world/depth_curve.h"
#include "game/world/font_charset.h"
#include "game/world/frame_pacing.h"
#include "game/world/frame_start.h"
#include "game/world/hud_gauges.h"
#include "game/world/image_lookup.h"
#include "game/world/post_race_menu.h"
#include "game/world/progress_bits.h"
#include "game/world/progress_flags.h"
#include "game/world/progress_tables.h"
#include "game/world/race_frame.h"
#include "game/world/race_hud_readouts.h"
#include "game/world/race_hud_setup.h"
#include "game/world/race_model_entries.h"
#include "game/world/race_records.h"
#include "game/world/race_results_order.h"
#include "game/world/race_start_phases.h"
#include "game/world/race_world_setup.h"
#include "game/world/record_names.h"
#include "game/world/recording_save_menu.h"
#include "game/world/results_pages.h"
#include "game/world/results_sequence.h"
#include "game/world/scroll_quads.h"
#include "game/world/series_entrants.h"
#include "game/world/series_progress.h"
#include "game/world/sprite_desc_table.h"
#include "game/world/time_trial_ghosts.h"
#include "game/world/vehicle_models.h"
#include "game/world/word_filter.h"

namespace game {

// Collects the row lists of the game world's units into one array and returns a view of it. Each
// `..._rows()` call yields a view of the rows its unit declares, as word_filter.cpp does for its
// two, where a row pairs a guest address with the C++ function that serves it. A unit whose call
// is absent from this array adds no rows to the returned span, even if its header is included
// above.
std::span<const runtime::GuestFunctionRows> world_main_section_row_lists() {
    // Static storage is required: the returned span points at these elements, and an automatic
    // array would be gone by the time the caller read it. The calls run once, on first use, and
    // later calls return the same array.
    static const runtime::GuestFunctionRows lists[] = {
        frame_pacing_rows(),
        frame_start_rows(),
        sprite_desc_table_rows(),
        controller_missing_message_rows(),
        race_start_phases_rows(),
        race_results_order_rows(),
        race_model_entries_rows(),
        post_race_menu_rows(),
        race_hud_setup_rows(),
        race_frame_rows(),
        computer_pace_rows(),
        course_instances_rows(),
        vehicle_models_rows(),
        progress_bits_rows(),
        time_trial_ghosts_rows(),
        course_objects_rows(),
        race_world_setup_rows(),
        image_lookup_rows(),
        hud_gauge_rows(),
        race_hud_readout_rows(),
        deferred_text_replay_rows(),
        scroll_quad_rows(),
        race_records_rows(),
        progress_table_rows(),
        progress_flag_rows(),
        series_entrant_rows(),
        series_progress_rows(),
        word_filter_rows(),
        font_charset_rows(),
        record_name_rows(),
        results_page_rows(),
        results_sequence_rows(),
        recording_save_menu_rows(),
        depth_curve_rows(),
    };
    // The span takes its length from the array type, so a list added above is counted without a
    // separate number to update.
    return lists;
}

}  // namespace game
