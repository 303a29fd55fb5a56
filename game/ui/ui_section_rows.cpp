// The text and 2D library's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/ui/ui_section_rows.h"

#include "game/ui/course_objects.h"
#include "game/ui/fonts.h"
#include "game/ui/frame_boxes.h"
#include "game/ui/frame_callbacks.h"
#include "game/ui/input_reset.h"
#include "game/ui/menu_sounds.h"
#include "game/ui/mode_request.h"
#include "game/ui/object_chain_reset.h"
#include "game/ui/pak_notes_flush.h"
#include "game/ui/race_countdown.h"
#include "game/ui/race_display.h"
#include "game/ui/race_screen_release.h"
#include "game/ui/screen_adjust_page.h"
#include "game/ui/screen_decorations.h"
#include "game/ui/settings_sync.h"
#include "game/ui/sprite_descriptors.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_fitting.h"
#include "game/ui/text_measure.h"
#include "game/ui/text_queue.h"
#include "game/ui/text_strings.h"
#include "game/ui/views.h"

namespace game {

// Gathers the row lists that the folder's topics export and hands them out as one span, so the
// section table needs a single call. Each entry is what a topic's own rows function returned, such
// as view_rows(), whose rows pair a guest routine with the host function for it. A topic left out
// of the array reaches the table by no path shown here.
std::span<const runtime::GuestFunctionRows> ui_main_section_row_lists() {
    // Static because the returned span only points at this array; an automatic array would be gone
    // before the caller read it. It is filled once, on the first call.
    static const runtime::GuestFunctionRows lists[] = {
        font_rows(),
        text_measure_rows(),
        text_draw_rows(),
        text_queue_rows(),
        text_colour_rows(),
        text_string_rows(),
        text_fitting_rows(),
        sprite_descriptor_rows(),
        frame_box_rows(),
        view_rows(),
        race_countdown_rows(),
        race_display_rows(),
        menu_sound_rows(),
        input_reset_rows(),
        frame_callback_rows(),
        mode_request_rows(),
        object_chain_reset_rows(),
        settings_sync_rows(),
        race_screen_release_rows(),
        screen_decoration_rows(),
        screen_adjust_page_rows(),
        pak_notes_flush_rows(),
        course_object_rows(),
    };
    return lists;
}

}  // namespace game
