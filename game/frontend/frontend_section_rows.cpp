// The front-end screens's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/frontend/frontend_section_rows.h"

#include "game/frontend/button_codes.h"
#include "game/frontend/cheat_menu.h"
#include "game/frontend/game_type_screen.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/main_menu_scene.h"
#include "game/frontend/pak_screen.h"
#include "game/frontend/pak_space_screen.h"
#include "game/frontend/preview_model_slots.h"
#include "game/frontend/progress_screen.h"
#include "game/frontend/race_settings_course_map.h"
#include "game/frontend/race_settings_panel.h"
#include "game/frontend/race_settings_previews.h"
#include "game/frontend/race_settings_screen.h"
#include "game/frontend/race_settings_setup.h"
#include "game/frontend/records_note_menu.h"
#include "game/frontend/records_screen_flow.h"
#include "game/frontend/records_screen_scene.h"
#include "game/frontend/records_screen_setup.h"
#include "game/frontend/save_list_navigation.h"
#include "game/frontend/save_name_entry.h"
#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_screen.h"
#include "game/frontend/startup_screen.h"
#include "game/frontend/title_screen.h"
#include "game/frontend/vehicle_part_previews.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend/vehicle_setup_previews.h"
#include "game/frontend/vehicle_setup_screen.h"

namespace game {

// The span refers to the static array inside the function, so it stays valid for the rest of the
// program and the caller need not copy it. Each call returns the same array.
std::span<const runtime::GuestFunctionRows> frontend_first_overlay_row_lists() {
    // Built on the first call, when each topic's function is asked for its rows, and kept
    // afterwards. The array takes its length from this list, so a new topic needs its include
    // above and one entry here, with no count to update. A topic left out still compiles, but its
    // routines are then absent from what the section table receives, so an added entry is worth
    // checking by hand.
    static const runtime::GuestFunctionRows lists[] = {
        startup_screen_rows(),
        pak_space_screen_rows(),
        title_screen_rows(),
        button_code_rows(),
        main_menu_rows(),
        main_menu_scene_rows(),
        cheat_menu_rows(),
        save_select_list_rows(),
        save_list_navigation_rows(),
        save_name_entry_rows(),
        save_select_preview_rows(),
        save_select_screen_rows(),
        game_type_screen_rows(),
        pak_screen_rows(),
        progress_screen_rows(),
        progress_scene_rows(),
        progress_text_rows(),
        progress_keys_rows(),
        progress_setup_rows(),
        race_settings_screen_rows(),
        race_settings_setup_rows(),
        race_settings_course_map_rows(),
        race_settings_panel_rows(),
        race_settings_previews_rows(),
        records_screen_flow_rows(),
        records_note_menu_rows(),
        records_screen_setup_rows(),
        records_screen_scene_rows(),
        vehicle_setup_item_rows(),
        vehicle_setup_screen_rows(),
        preview_model_slot_rows(),
        vehicle_setup_preview_rows(),
        vehicle_part_preview_rows(),
    };
    // The array converts to a span that carries its length, so nothing is copied. Its elements are
    // const, so a reader cannot change the lists.
    return lists;
}

}  // namespace game
