// The records screen's frame: set up on the first frame, watch the ports (a port that loses its
// controller or pak drops the chosen note), run the note menu or the records view, then lay out
// the scene. In the records view the player moves between the table row and the option row and
// steps either through the values the game data allows; a table that allows none leaves the
// value where it was after one round, so bad data never hangs the frame.
#include "game/frontend/records_screen_flow.h"

#include "game/frontend/records_screen_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace records;

// fe_records_state_set reads its state from guest argument 0, so code here enters it through a
// guest call that passes the number.
void state_set(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t state) {
    GuestCall(rdram, ctx).s32(state).call(routine::fe_records_state_set);
}

// Reads the byte as signed, while the writers store it as an unsigned byte, so table numbers must
// stay within 0..127.
std::int32_t value(const std::uint8_t* rdram) { return runtime::mem_s8(rdram, g_records_value.address); }

// Row 0 or 1 moved by `step`, wrapping over the two rows, passing over disabled ones; it stays
// when neither row is enabled.
std::int32_t moved_view_row(const std::uint8_t* rdram, std::int32_t row, std::int32_t step) {
    std::int32_t at = row;
    // As many tries as rows means the last try lands on the starting row itself. From row 1 with
    // step 1, row 0 is tested first, then row 1.
    for (std::int32_t tries = 0; tries < kViewRows; ++tries) {
        at += step;
        if (at < 0) at = kViewRows - 1;
        if (at >= kViewRows) at = 0;
        if (view_row_enabled(rdram, at)) return at;
    }
    return row;
}

// The next table number in `direction` that the game data allows, round 0..top; the start value
// when a whole round finds none.
std::int32_t stepped_value(const std::uint8_t* rdram, std::int32_t start, std::int32_t direction) {
    // A chosen note and the running totals of everything have different highest table numbers, so
    // the wrap point depends on the selection, where 0 stands for everything.
    const std::int32_t top = word(rdram, g_records_selection) != 0 ? kTopValueOfOneNote : kTopValueOfEverything;
    std::int32_t v = start;
    // top + 1 tries cover each number of the round once, with the start tested last. From 0 going
    // down, the first number tested is top.
    for (std::int32_t tries = 0; tries <= top; ++tries) {
        v += direction;
        if (v < 0) v = top;
        if (v > top) v = 0;
        if (value_enabled(rdram, v)) return v;
    }
    return start;
}

// The same for the option of category c, round 0..12.
std::int32_t stepped_option(const std::uint8_t* rdram, std::int32_t c, std::int32_t start, std::int32_t direction) {
    std::int32_t o = start;
    for (std::int32_t tries = 0; tries < kOptions; ++tries) {
        o += direction;
        if (o < 0) o = kOptions - 1;
        if (o >= kOptions) o = 0;
        if (option_enabled(rdram, c, o)) return o;
    }
    return start;
}

// Steps the value under the cursor. The sound plays before the search, so it is heard even when no
// other value is allowed and the old one is written back.
void adjust(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t direction) {
    GuestCall(rdram, ctx).u32(repeated(rdram)).call(routine::menu_sound_adjust);
    const std::int32_t row = word(rdram, g_records_view_row);
    if (row == kTableRow) {
        const std::int32_t v = stepped_value(rdram, value(rdram), direction);
        runtime::write_u8(rdram, g_records_value.address, static_cast<std::uint8_t>(v));
    } else if (row == kOptionRow) {
        const std::int32_t c = category(rdram);
        const std::int32_t o = runtime::mem_s32(rdram, option_address(c));
        // A stored option outside the round counts as 0, so a stored 20 stepped upwards tests
        // option 1 first.
        const std::int32_t start = o >= 0 && o < kOptions ? o : 0;
        runtime::write_u32(rdram, option_address(c),
                           static_cast<std::uint32_t>(stepped_option(rdram, c, start, direction)));
    }
    // A new table number can belong to another category. Refreshing it here lets normalise, which
    // runs later in the same frame, check the option of the new category.
    GuestCall(rdram, ctx).call(routine::fe_records_category_update);
}

// Keeps the option of the current category and the cursor row on values that may be shown.
void normalise(std::uint8_t* rdram) {
    const std::int32_t c = category(rdram);
    std::int32_t o = runtime::mem_s32(rdram, option_address(c));
    if (o < 0 || o >= kOptions) o = 0;
    // Searches upwards only, starting with the current option, so an allowed option is left alone.
    // When none is allowed, a full round ends on the option it began with.
    for (std::int32_t tries = 0; tries < kOptions && !option_enabled(rdram, c, o); ++tries)
        o = o + 1 == kOptions ? 0 : o + 1;
    runtime::write_u32(rdram, option_address(c), static_cast<std::uint32_t>(o));
    const std::int32_t row = word(rdram, g_records_view_row);
    if (!view_row_enabled(rdram, row)) set_word(rdram, g_records_view_row, moved_view_row(rdram, row, -1));
}

void records_view(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t repeat = repeated(rdram);
    // While a kAdjust button is held the cursor cannot move, and without one the value cannot
    // change. If both directions repeat at once, up wins over down and lower over raise.
    if ((held(rdram) & kAdjust) == 0) {
        const std::int32_t step = (repeat & kUp) != 0 ? -1 : ((repeat & kDown) != 0 ? 1 : 0);
        if (step != 0) {
            GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_move);
            set_word(rdram, g_records_view_row, moved_view_row(rdram, word(rdram, g_records_view_row), step));
        }
    } else {
        const std::int32_t direction = (repeat & kLower) != 0 ? -1 : ((repeat & kRaise) != 0 ? 1 : 0);
        if (direction != 0) adjust(rdram, ctx, direction);
    }
    // Runs on frames without input too, and before the exit check, so the option and row are
    // already valid when the view is left.
    normalise(rdram);
    const std::uint32_t buttons = pressed(rdram);
    if ((buttons & (kBackA | kAccept | kBack)) == 0) return;
    GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
    state_set(rdram, ctx, kNoteMenu);
    const std::uint32_t selection = static_cast<std::uint32_t>(word(rdram, g_records_selection));
    // Only a chosen note has a selected mark to clear and save data to release; a selection of 0
    // has neither.
    if (selection != 0) {
        GuestCall(rdram, ctx)
            .u32(save_select::handle_cell(rdram, selection))
            .u32(0)
            .call(routine::pak_note_set_selected);
        GuestCall(rdram, ctx).u32(selection).call(routine::save_data_release);
    }
}

}  // namespace

// Writes one signed word per port: a negative code for a port that cannot be used, otherwise the
// number of its notes. The tests run in order and the first match decides, so an unconnected port
// gets -4 without its pak being asked.
void fe_records_port_status_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(kPorts); ++p) {
        const std::uint32_t port = static_cast<std::uint32_t>(p);
        std::int32_t status = 0;
        if (runtime::mem_u8(rdram, controller_state_address(port) + controller_state::kConnected) == 0) {
            status = -4;
        } else if (GuestCall(rdram, ctx).u32(port).call(routine::pak_port_flag_1) == 0) {
            status = -1;
        } else if (GuestCall(rdram, ctx).u32(port).call(routine::pak_port_flag_5) != 0) {
            status = -2;
        } else if (GuestCall(rdram, ctx).u32(port).call(routine::pak_port_rumble_flag) != 0) {
            status = -3;
        } else {
            std::uint32_t at = save_select::first_cell(rdram);
            // The list holds the entries of all ports, so each is matched against this one. The
            // step limit ends the walk even if the links form a loop.
            for (std::int32_t step = 0; at != 0 && step < save_select::kEntryWalkLimit; ++step) {
                if (on_port(rdram, at, p)) ++status;
                at = save_select::neighbour_cell(rdram, at, true);
            }
        }
        runtime::write_u32(rdram, g_records_port_status.address + 4 * port, static_cast<std::uint32_t>(status));
    }
}

// Splits the table number into ranges: 0..11 is category 0, 12..19 is 1, 20..23 is 2, 24 is 3,
// 25..28 is 4, and 29 upwards is 5.
void fe_records_category_update(std::uint8_t* rdram, GuestCpuContext*) {
    const std::int32_t v = value(rdram);
    std::int32_t c = 0;
    if (v >= 29) {
        c = 5;
    } else if (v >= 25) {
        c = 4;
        // Only category 4 has a sub number, 0..3; table 27 gives 2. Other categories leave the old
        // byte in place.
        runtime::write_u8(rdram, g_records_value_sub.address, static_cast<std::uint8_t>(v - 25));
    } else if (v == 24) {
        c = 3;
    } else if (v >= 20) {
        c = 2;
    } else if (v >= 12) {
        c = 1;
    }
    set_word(rdram, g_fe_record_category, c);
    // Sets all four bytes because the cursor code here tests rows 0 and 1, while the view's scene
    // counts the last two.
    for (std::uint32_t row = 0; row < 4; ++row) runtime::write_u8(rdram, g_records_view_row_enabled.address + row, 1);
}

void fe_records_state_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t state = runtime::arg_s32(rdram, ctx, 0);
    if (state == kNoteMenu) {
        GuestCall(rdram, ctx).call(routine::fe_records_port_status_update);
        GuestCall(rdram, ctx).call(routine::fe_records_rows_update);
        // Clears what an earlier visit may have left, so the menu opens with no prompt and outside
        // erase mode.
        set_flag(rdram, g_records_prompt, 0);
        set_flag(rdram, g_records_done, 0);
        set_flag(rdram, g_records_answer, 0);
        set_flag(rdram, g_records_erase_mode, 0);
    } else if (state == kRecordsView) {
        // A number reached while viewing one note can lie beyond the range for everything. It goes
        // back to 0 before the category is derived from it.
        if (word(rdram, g_records_selection) == 0 && value(rdram) > kTopValueOfEverything) {
            runtime::write_u8(rdram, g_records_value.address, 0);
        }
        GuestCall(rdram, ctx).call(routine::fe_records_category_update);
    }
    set_word(rdram, g_fe_record_view, state);
    // Makes the next full layout place the cards and pointer at once instead of easing them from
    // the previous state; the scene clears the request when it finishes.
    set_word(rdram, g_records_snap, 1);
}

void fe_records_screen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (flag(rdram, g_records_ready) == 0) GuestCall(rdram, ctx).call(routine::fe_records_setup);
    GuestCall(rdram, ctx).call(routine::fe_records_port_status_update);
    GuestCall(rdram, ctx).call(routine::fe_records_rows_update);
    // Zero notes counts the same as a missing controller or pak.
    if (port_status(rdram, port(rdram)) <= 0) {
        // Tests the selection before it is cleared below. With nothing chosen the state stays, so
        // the view of everything survives an unplugged controller.
        if (word(rdram, g_records_selection) != 0) state_set(rdram, ctx, kNoteMenu);
        set_word(rdram, g_records_selection, 0);
    }
    if (flag(rdram, g_screen_abort) != 0) {
        GuestCall(rdram, ctx).call(routine::fe_records_release);
        GuestCall(rdram, ctx).u32(kExitMode).call(routine::mode_request);
    } else {
        // Read after the port check, so a frame that loses its note already runs the menu instead
        // of the view.
        const std::int32_t state = word(rdram, g_fe_record_view);
        if (state == kNoteMenu) {
            GuestCall(rdram, ctx).call(routine::fe_records_note_menu);
        } else if (state == kRecordsView) {
            records_view(rdram, ctx);
        }
    }
    // Comes last so that a state change made above is laid out in the same frame.
    GuestCall(rdram, ctx).call(routine::fe_records_scene_update);
}

namespace {

// Lists the routines reachable by guest calls; the helpers in the unnamed namespace are plain C++
// calls and need no row.
constexpr runtime::GuestFunctionRow kRecordsScreenFlowRows[] = {
    {routine::fe_records_category_update, fe_records_category_update, 0},
    {routine::fe_records_port_status_update, fe_records_port_status_update, 0},
    {routine::fe_records_state_set, fe_records_state_set, 0},
    {routine::fe_records_screen, fe_records_screen, 0},
};

}  // namespace

runtime::GuestFunctionRows records_screen_flow_rows() { return kRecordsScreenFlowRows; }

}  // namespace game
