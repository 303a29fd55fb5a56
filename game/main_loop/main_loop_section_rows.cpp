// The main loop's row lists. Their order is free: the section table sorts each section by address
// and refuses an address listed twice.
#include "game/main_loop/main_loop_section_rows.h"

#include "game/main_loop/box_collision.h"
#include "game/main_loop/code_entry.h"
#include "game/main_loop/course_part_actions.h"
#include "game/main_loop/course_part_objects.h"
#include "game/main_loop/course_part_tests.h"
#include "game/main_loop/demo_captions.h"
#include "game/main_loop/frontend_dispatch.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/main_loop/mine_object.h"
#include "game/main_loop/option_table.h"
#include "game/main_loop/player_pages.h"
#include "game/main_loop/prompt_texts.h"
#include "game/main_loop/race_menu_callbacks.h"
#include "game/main_loop/race_order.h"
#include "game/main_loop/race_radar.h"
#include "game/main_loop/race_result_boxes.h"
#include "game/main_loop/race_time_panels.h"
#include "game/main_loop/race_view_figures.h"
#include "game/main_loop/records_screen.h"
#include "game/main_loop/results_screen.h"
#include "game/main_loop/scheduler_task_services.h"
#include "game/main_loop/screen_adjust_drawing.h"
#include "game/main_loop/small_routines.h"
#include "game/main_loop/sound_page.h"
#include "game/main_loop/sound_routines.h"
#include "game/main_loop/sprite_routines.h"
#include "game/main_loop/timed_demo.h"
#include "game/main_loop/track_map.h"

namespace game {

// Hands the boot segment's row lists to its caller as one span, and the function below does the
// same for the main section. The small routines and the course part tests supply a separate list
// for each section, so a row has to sit in the list of the section its address belongs to.
std::span<const runtime::GuestFunctionRows> main_loop_boot_segment_row_lists() {
    // Static, because the returned span only points at this array: a local array would be gone
    // when the function returns. The row functions are called once, on the first call.
    static const runtime::GuestFunctionRows lists[] = {
        small_routine_section0_rows(),
        course_part_test_boot_rows(),
    };
    return lists;
}

// A source file's routines reach the main section through its entry here; defining a row function
// alone adds nothing to this span.
std::span<const runtime::GuestFunctionRows> main_loop_main_section_row_lists() {
    // Built on the first call and shared by later ones, so the span stays valid for the rest of
    // the run.
    static const runtime::GuestFunctionRows lists[] = {
        main_loop_frame_rows(),
        frontend_dispatch_rows(),
        scheduler_task_service_rows(),
        small_routine_rows(),
        results_screen_rows(),
        records_screen_rows(),
        race_order_rows(),
        race_result_box_rows(),
        option_table_rows(),
        demo_caption_rows(),
        race_time_panel_rows(),
        race_view_figure_rows(),
        race_radar_rows(),
        track_map_rows(),
        course_part_test_rows(),
        course_part_action_rows(),
        course_part_object_rows(),
        mine_object_rows(),
        race_menu_callback_rows(),
        screen_adjust_drawing_rows(),
        prompt_texts_rows(),
        sprite_routine_rows(),
        sound_routine_rows(),
        box_collision_rows(),
        timed_demo_rows(),
        code_entry_rows(),
        sound_page_rows(),
        player_pages_rows(),
    };
    return lists;
}

}  // namespace game
