// The cursor skips the entries the game's data leaves disabled, wrapping at both ends, and the
// list scrolls to keep it near the middle. Entry 0 steps the language both ways round the six
// banks and loads the chosen bank at once; every other entry flips its option whichever way it
// is adjusted. Leaving and adjusting in one frame both happen: the option changes, then the page
// closes. Inside a race every change restarts the game-state values that depend on the options.
//
// The entries that can take the cursor come with the game's data and nothing changes them; a
// search for one stops after one full turn, so data with none enabled leaves the cursor where it
// was instead of holding the main thread for ever.
#include "game/flow/options_page.h"

#include "game/flow/game_mode.h"
#include "game/flow/menu_objects.h"
#include "game/flow/race_states.h"
#include "game/flow/settings_page_context.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

// Runs the options page from one routine, func_800DB1E0, which builds the page when its built flag
// is 0, handles the buttons, scrolls, animates and finally closes it. The page's state is in
// globals of guest memory: the built and leave flags, the cursor, the top row and the handles of
// what was created. Set-up raises the built flag last and release lowers it, so the next call
// after a close builds the page afresh. The front end and a race create different objects, and
// release must take the same branch as set-up did.
constexpr std::int32_t kLanguages = 6;
constexpr std::uint32_t kSettingLanguage = 16;
constexpr std::uint32_t kSettingLanguageChosen = 17;
constexpr std::uint32_t kLeave = 2;
constexpr std::int32_t kListFont = 11;
constexpr std::uint32_t kHeaderMessage = 50;
constexpr std::uint32_t kBoxAlpha = 176;

// The setting each entry 1..13 flips.
constexpr std::uint8_t kEntrySetting[kOptionsEntries] = {0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 11};

bool enabled(const std::uint8_t* rdram, std::int32_t entry) {
    // The table holds one 4-byte word per entry, and the entry is not range-checked here, so
    // callers pass a wrapped or counted one.
    return mem_u32(rdram, g_options_page_enabled.address + 4 * static_cast<std::uint32_t>(entry)) != 0;
}
std::int32_t cursor(const std::uint8_t* rdram) { return mem_s16(rdram, g_options_page_cursor.address); }
void set_cursor(std::uint8_t* rdram, std::int32_t value) {
    write_u16(rdram, g_options_page_cursor.address, static_cast<std::uint16_t>(value));
}
// The remainder of a negative number is negative in C++, so the count is added and the remainder
// taken again. With 14 entries, -1 gives 13 and 14 gives 0.
std::int32_t wrapped(std::int32_t entry) { return ((entry % kOptionsEntries) + kOptionsEntries) % kOptionsEntries; }

// Steps the cursor by `step` until an enabled entry, at most one full turn.
void move_cursor(std::uint8_t* rdram, std::int32_t step) {
    std::int32_t entry = cursor(rdram);
    for (std::int32_t turn = 0; turn < kOptionsEntries; ++turn) {
        // Stepping before testing means that the last try of a full turn is the starting entry
        // itself. With entry 1 disabled, a step of 1 from entry 0 lands on 2.
        entry = wrapped(entry + step);
        if (enabled(rdram, entry)) {
            set_cursor(rdram, entry);
            return;
        }
    }
}

void scroll(std::uint8_t* rdram) {
    const std::int32_t rows = mem_s16(rdram, g_options_page_rows.address);
    // With 14 entries and 7 rows, cursor 12 asks for top 9 and is held at 7, while cursor 2 asks
    // for -1 and gets 0. Testing for 0 last also covers a row count above the entry count.
    std::int32_t top = cursor(rdram) - rows / 2;
    if (top > kOptionsEntries - rows) top = kOptionsEntries - rows;
    if (top < 0) top = 0;
    write_u16(rdram, g_options_page_top.address, static_cast<std::uint16_t>(top));
}

void adjust(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t entry, std::int32_t step) {
    if (entry == 0) {
        // The step starts from the requested bank, not from the settings byte. Stepping up from 5
        // gives 0 and stepping down from 0 gives 5.
        std::int32_t language = mem_s16(rdram, g_text_bank_requested.address) + step;
        if (language < 0) language = kLanguages - 1;
        if (language >= kLanguages) language = 0;
        write_u16(rdram, g_text_bank_requested.address, static_cast<std::uint16_t>(language));
        write_u8(rdram, g_settings.address + kSettingLanguage, static_cast<std::uint8_t>(language));
        write_u8(rdram, g_settings.address + kSettingLanguageChosen, 1);
        // The new bank number must be in place before this call, which is given no argument.
        GuestCall(rdram, ctx).call(routine::text_bank_sync);
        return;
    }
    const std::uint32_t setting = g_settings.address + kEntrySetting[entry];
    // Entry 1 turns any nonzero value into 0, whereas the others flip just the lowest bit: a
    // stored 2 would become 0 here but 3 below.
    if (entry == 1) {
        write_u8(rdram, setting, mem_u8(rdram, setting) == 0 ? 1 : 0);
    } else {
        write_u8(rdram, setting, mem_u8(rdram, setting) ^ 1);
    }
}

void sprite_chain(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t templates) {
    // The handle is kept for options_page_release, which frees the chain through it. A second
    // chain created before that would overwrite the first one's handle.
    write_u32(rdram, g_options_page_descs.address,
              GuestCall(rdram, ctx).u32(0).u32(0).u32(templates).s32(1).call(routine::sprite_desc_group_create));
}

}  // namespace

void func_800DB1E0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    namespace button = race_button;
    // Taken once, before set-up clears the players' input, so all the steps below work from the
    // same copy.
    const PageButtons b = page_buttons(rdram);
    const bool front_end = page_in_front_end(rdram);
    if (mem_u8(rdram, g_options_page_built.address) == 0) GuestCall(rdram, ctx).call(routine::options_page_setup);
    // Leaving takes precedence over moving, and previous over next, so one call does at most one
    // of the three. The flag is merely raised here; the page stays built until the end of the
    // routine.
    if ((b.pressed & (button::kPause | button::kBack)) != 0) {
        GuestCall(rdram, ctx).u32(b.pressed).call(routine::menu_sound_choice);
        write_u32(rdram, g_options_page_leave.address, kLeave);
    } else if ((b.repeat & button::kPrevious) != 0) {
        GuestCall(rdram, ctx).u32(b.repeat).call(routine::menu_sound_move);
        move_cursor(rdram, -1);
    } else if ((b.repeat & button::kNext) != 0) {
        GuestCall(rdram, ctx).u32(b.repeat).call(routine::menu_sound_move);
        move_cursor(rdram, 1);
    }
    // Runs on every call, not just after a move, because set-up leaves the top row at the first
    // enabled entry and this puts it in its proper place.
    scroll(rdram);
    if ((b.pressed & (button::kDecrease | button::kIncrease)) != 0) {
        const std::int32_t step = (b.pressed & button::kDecrease) != 0 ? -1 : 1;
        GuestCall(rdram, ctx).u32(b.pressed).call(routine::menu_sound_adjust);
        // Read after the move above, so when both happen in one call the adjustment applies to the
        // entry just reached. If both adjust buttons are pressed, decrease wins.
        const std::int32_t entry = cursor(rdram);
        if (entry >= 0 && entry < kOptionsEntries) adjust(rdram, ctx, entry, step);
        if (!front_end) GuestCall(rdram, ctx).call(routine::init_state_begin);
    }
    GuestCall(rdram, ctx).call(routine::options_page_animate);
    if (page_in_race_mode(rdram)) {
        const std::uint8_t missing = page_controller_missing(rdram);
        // The header box is updated only when the controller state differs from the one last
        // stored. The new state is stored first because the update reads it from there.
        if (missing != mem_u8(rdram, g_options_page_ctrl_missing.address)) {
            write_u8(rdram, g_options_page_ctrl_missing.address, missing);
            GuestCall(rdram, ctx).call(routine::options_header_box_update);
        }
    }
    if (mem_u32(rdram, g_options_page_leave.address) == 0) return;
    // Comes after the animation, which still needs the page's objects, and before the switch to
    // the main menu or the pause menu is asked for.
    GuestCall(rdram, ctx).call(routine::options_page_release);
    if (front_end) {
        write_u32(rdram, g_game_mode_request.address, mode_bit::kMainMenu);
    } else {
        GuestCall(rdram, ctx).s32(race_state::kPauseMenu).call(routine::race_state_set);
    }
}

void options_page_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, g_settings_sync_flag.address, 1);
    // Line heights are those of the font selected at the time, so each measurement in this routine
    // depends on the selection before it.
    page_font_select(rdram, ctx, kTitleFont);
    const std::int32_t h13 = page_line_height(rdram, ctx);
    page_font_select(rdram, ctx, kListFont);
    const std::int32_t avail = 210 - 2 * h13 - page_line_height(rdram, ctx);
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < kOptionsEntries; ++k) count += enabled(rdram, k) ? 1 : 0;
    write_u16(rdram, g_options_page_count.address, static_cast<std::uint16_t>(count));
    const std::int32_t h11 = page_line_height(rdram, ctx);
    // With a title height of 20 and a list height of 12, 210 - 40 - 12 leaves 158, which holds 13
    // whole rows. The page shows that many or the number of enabled entries, whichever is smaller.
    const std::int32_t fit = runtime::guest_div(avail, h11).quotient;
    write_u16(rdram, g_options_page_rows.address, static_cast<std::uint16_t>(count < fit ? count : fit));
    std::int32_t first = 0;
    for (std::int32_t turn = 0; turn < kOptionsEntries && !enabled(rdram, first); ++turn) first = wrapped(first + 1);
    if (!enabled(rdram, first)) first = 0;
    set_cursor(rdram, first);
    write_u16(rdram, g_options_page_top.address, static_cast<std::uint16_t>(first));
    // Clears the value left by the previous close; otherwise the page would be released in the
    // same call that built it.
    write_u32(rdram, g_options_page_leave.address, 0);
    if (!page_in_front_end(rdram)) {
        // Must be stored before the header box is updated below, since that routine chooses its
        // form by this flag.
        write_u8(rdram, g_options_page_ctrl_missing.address, page_controller_missing(rdram));
        page_font_select(rdram, ctx, kTitleFont);
        GuestCall(rdram, ctx).call(routine::options_header_box_update);
        // The title font is measured for the top edge and the list font for the rows. With heights
        // 20 and 12 and 13 rows, y0 is 50 and the box runs from 46 to 210.
        const std::int32_t y0 = static_cast<std::int16_t>(2 * page_line_height(rdram, ctx) + 10);
        page_font_select(rdram, ctx, kListFont);
        const std::int32_t rows = mem_s16(rdram, g_options_page_rows.address);
        GuestCall(rdram, ctx)
            .s32(40)
            .s32(y0 - 4)
            .s32(280)
            .s32(y0 + rows * page_line_height(rdram, ctx) + 4)
            .u32(kBoxAlpha)
            .u32(0)
            .u32(0)
            .u32(0)
            .call(routine::ui_box_create);
        sprite_chain(rdram, ctx, kOptionsPageRaceTemplate);
    } else {
        GuestCall(rdram, ctx).call(routine::screen_helpers_create);
        menu_objects_setup(rdram, ctx, MenuPage::kOptions);
        sprite_chain(rdram, ctx, kOptionsPageFrontTemplate);
    }
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    write_u8(rdram, g_options_page_built.address, 1);
}

void options_page_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!page_in_front_end(rdram)) {
        GuestCall(rdram, ctx).u32(0).call(routine::ui_boxes_release);
        write_u32(rdram, g_options_page_header_box.address, 0);
    }
    const std::uint32_t chain = mem_u32(rdram, g_options_page_descs.address);
    // The test and the zero written afterwards let a repeated release pass without freeing the
    // same chain twice.
    if (chain != 0) {
        GuestCall(rdram, ctx).u32(chain).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_options_page_descs.address, 0);
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    menu_objects_free(rdram, ctx, MenuPage::kOptions);
    write_u32(rdram, g_options_page_3d.address, 0);
    write_u8(rdram, g_options_page_built.address, 0);
}

void options_header_box_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The address of the cell holding the box is passed, not the box itself.
    page_header_box_update(rdram, ctx, g_options_page_header_box.address, kHeaderMessage, kOptionsHeaderNumberedFormat,
                           mem_u8(rdram, g_options_page_ctrl_missing.address) != 0);
}

namespace {

constexpr runtime::GuestFunctionRow kOptionsPageRows[] = {
    {routine::options_page_release, options_page_release, 0},
    {routine::options_header_box_update, options_header_box_update, 0},
    {routine::options_page_setup, options_page_setup, 0},
    {routine::func_800DB1E0, func_800DB1E0, 0},
};

}  // namespace

runtime::GuestFunctionRows options_page_rows() { return kOptionsPageRows; }

}  // namespace game
