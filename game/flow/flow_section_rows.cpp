// Game flow's row lists. Their order is free: the section table sorts each section by address and
// refuses an address listed twice.
#include "game/flow/flow_section_rows.h"

#include "game/flow/best_recordings.h"
#include "game/flow/code_bit_buffer.h"
#include "game/flow/control_assignment_objects.h"
#include "game/flow/control_assignment_page.h"
#include "game/flow/controller_input.h"
#include "game/flow/controller_message_pages.h"
#include "game/flow/frame_box_changes.h"
#include "game/flow/heap_trimming.h"
#include "game/flow/menu_objects.h"
#include "game/flow/mode_switching.h"
#include "game/flow/numbered_settings.h"
#include "game/flow/options_page.h"
#include "game/flow/pace_factors.h"
#include "game/flow/pak_note_registration.h"
#include "game/flow/profile_notes.h"
#include "game/flow/race_quit.h"
#include "game/flow/race_sounds.h"
#include "game/flow/race_states.h"
#include "game/flow/ranking_tables.h"
#include "game/flow/recording_notes.h"
#include "game/flow/recording_packing.h"
#include "game/flow/route_stepping.h"
#include "game/flow/save_data.h"
#include "game/flow/screen_position_page.h"
#include "game/flow/settings_application.h"
#include "game/flow/sound_settings_page.h"
#include "game/flow/sound_start_up.h"
#include "game/flow/vehicle_effect_update.h"

namespace game {

// Gathers the row list of each game flow topic by calling its rows function, and hands the section
// table one view over them all. The array is a local static, so those calls happen once, on the
// first call here, and later calls return the same storage. A topic's routines reach the table
// through this function only if its rows function is named here, so a new topic needs both its
// include and an entry.
std::span<const runtime::GuestFunctionRows> flow_main_section_row_lists() {
    static const runtime::GuestFunctionRows lists[] = {
        mode_switching_rows(),
        controller_input_rows(),
        settings_application_rows(),
        sound_start_up_rows(),
        save_data_rows(),
        numbered_settings_rows(),
        profile_notes_rows(),
        recording_notes_rows(),
        recording_packing_rows(),
        best_recordings_rows(),
        heap_trimming_rows(),
        ranking_tables_rows(),
        pak_note_registration_rows(),
        controller_message_page_rows(),
        code_bit_buffer_rows(),
        frame_box_change_rows(),
        route_stepping_rows(),
        pace_factor_rows(),
        vehicle_effect_update_rows(),
        race_states_rows(),
        race_sounds_rows(),
        race_quit_rows(),
        screen_position_page_rows(),
        menu_objects_rows(),
        options_page_rows(),
        sound_settings_page_rows(),
        control_assignment_objects_rows(),
        control_assignment_page_rows(),
    };
    // The span takes its length from the array, so adding an entry needs no count to be updated.
    // It counts lists, not routines: frame_box_change_rows() is one element here but carries two
    // rows. The span owns nothing and stays valid after the return only because the array is
    // static.
    return lists;
}

}  // namespace game
