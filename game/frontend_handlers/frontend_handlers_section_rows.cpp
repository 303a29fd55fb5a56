// The front-end screens' handlers's row lists. Their order is free: the section table sorts each
// section by address and refuses an address listed twice.
#include "game/frontend_handlers/frontend_handlers_section_rows.h"

#include "game/frontend_handlers/cheat_list.h"
#include "game/frontend_handlers/cup_screen_display.h"
#include "game/frontend_handlers/game_type_menu.h"
#include "game/frontend_handlers/main_menu_labels.h"
#include "game/frontend_handlers/notice_handlers.h"
#include "game/frontend_handlers/notice_text.h"
#include "game/frontend_handlers/pak_page.h"
#include "game/frontend_handlers/race_settings_labels.h"
#include "game/frontend_handlers/record_display.h"
#include "game/frontend_handlers/record_pages.h"
#include "game/frontend_handlers/record_progress_lists.h"
#include "game/frontend_handlers/record_screen_panel.h"
#include "game/frontend_handlers/save_panels.h"
#include "game/frontend_handlers/vehicle_setup_labels.h"
#include "game/frontend_handlers/vehicle_setup_legend.h"
#include "game/frontend_handlers/vehicle_setup_markers.h"

namespace game {

// Gathers the row lists of the front-end screens' handlers into one array and hands it out as a
// single span, so a caller reaches them all with one walk. Each element comes from the accessor of
// one handler header included above. A handler source whose accessor is not named here adds
// nothing to this list.
std::span<const runtime::GuestFunctionRows> frontend_handlers_first_overlay_row_lists() {
    // The array is static because the returned span only points at it; an automatic array would be
    // gone once the function returned.
    static const runtime::GuestFunctionRows lists[] = {
        notice_text_rows(),
        notice_handler_rows(),
        main_menu_label_rows(),
        cheat_list_rows(),
        save_panel_rows(),
        game_type_menu_rows(),
        pak_page_rows(),
        cup_screen_display_rows(),
        race_settings_label_rows(),
        record_display_rows(),
        record_page_rows(),
        record_progress_list_rows(),
        record_screen_panel_rows(),
        vehicle_setup_marker_rows(),
        vehicle_setup_legend_rows(),
        vehicle_setup_label_rows(),
    };
    // The span takes its length from the array's type, so adding a list needs no count changed
    // here.
    return lists;
}

}  // namespace game
