// One frame of a player's save list while the player chooses: first the cursor is put back on
// an entry that may be chosen (the list may have changed under it: a note taken by another
// player, a pak pulled), then the buttons act, then the directions move the cursor or change
// the port, whatever the buttons did, so a confirm and a move in one frame both happen.
#include "game/frontend/save_list_navigation.h"

#include <array>

#include "game/frontend/save_list_cursor.h"
#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace save_select;

// One byte per player. While it is on, confirming a note or the no-pak entry leads to the settings
// page instead of straight to kConfirmed.
void set_options(std::uint8_t* rdram, std::int32_t p, std::uint8_t on) {
    write_u8(rdram, byte_of(g_save_select_options, p), on);
}
bool options(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_u8(rdram, byte_of(g_save_select_options, p)) != 0;
}

// The lambdas capture pointers and player by value, so the cursor can be returned and kept. The
// last one tests the player's current note cell, not one derived from `entry`; the note cell must
// therefore be stepped before an entry is tested, as the shared cursor moves do.
ListCursor list_cursor(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    return {[=] { return cursor(rdram, p); }, [=](std::int32_t entry) { set_cursor(rdram, p, entry); },
            [=](std::int32_t entry) {
                // The range test comes first because `enabled` is then asked only about real
                // entries.
                if (entry < 0 || entry >= kEntries || !enabled(rdram, p, entry)) return false;
                if (call_taken_by_other_player(rdram, ctx, note_cell(rdram, p), p)) return false;
                // Naming and deleting are each open to one player at a time: the entry is refused
                // while another player is in that state.
                if (entry == kCreateEntry && call_other_player_in_state(rdram, ctx, kNaming, p)) return false;
                return !(entry == kDeleteEntry && call_other_player_in_state(rdram, ctx, kDeleting, p));
            }};
}

void open_settings_page(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, std::uint32_t cell) {
    write_u8(rdram, byte_of(g_player_page_state, p), 1);
    const std::uint32_t entry = entry_of(rdram, cell);
    // A cell without an entry gives handle 0. The no-pak entry comes this way too, with the
    // player's default cell.
    const std::uint32_t handle = entry == 0 ? 0 : runtime::mem_u32(rdram, entry + save_entry::kNoteHandle);
    GuestCall(rdram, ctx).u32(handle).u32(1).call(routine::pak_note_set_selected);
    call_set_state(rdram, ctx, p, kSettingsPage);
}

// Bit 0x2 on the entry under the cursor.
void choose(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::int32_t entry = cursor(rdram, p);
    if (is_note_entry(entry) || entry == kNoPakEntry) {
        const std::uint32_t cell = entry == kNoPakEntry ? default_cell(p) : note_cell(rdram, p);
        // The link is stored before the list flags are updated and before any load, so it stays
        // set even when the load below fails.
        set_save_link(rdram, p, cell);
        call_list_flags_update(rdram, ctx, -1);
        if (!options(rdram, p)) {
            // With options off the choice is final at once. With options on, a note must load
            // first; if the load returns 0 the player stays in the list. The no-pak entry skips
            // the load, because the test for it comes first.
            call_set_state(rdram, ctx, p, kConfirmed);
        } else if (entry == kNoPakEntry || GuestCall(rdram, ctx).u32(cell).call(routine::save_data_load) != 0) {
            open_settings_page(rdram, ctx, p, cell);
        }
    } else if (entry == kCreateEntry) {
        call_set_state(rdram, ctx, p, kNaming);
    } else if (entry == kDeleteEntry) {
        // Deletion starts from the top entry; its own update then moves the cursor down to the
        // first entry it may rest on.
        write_u8(rdram, byte_of(g_save_delete_cursor, p), 0);
        call_set_state(rdram, ctx, p, kDeleting);
    } else if (entry == kSpareEntry) {
        call_set_state(rdram, ctx, p, kMessageB);
    }
}

// One button acts per frame, in the order A, confirm, back: A and back together confirm.
void act_on_buttons(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t buttons = pressed(rdram, p);
    if (buttons & kButtonA) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        // A confirms from any entry and ignores the options flag. On an entry that is not a note,
        // such as the port selector, it takes the player's default cell.
        set_save_link(rdram, p, is_note_entry(cursor(rdram, p)) ? note_cell(rdram, p) : default_cell(p));
        call_list_flags_update(rdram, ctx, -1);
        call_set_state(rdram, ctx, p, kConfirmed);
    } else if (buttons & kButtonConfirm) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        choose(rdram, ctx, p);
    } else if (buttons & kButtonBack) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        runtime::write_u32(rdram, g_save_select_exit.address, 2);
    }
}

// Options has two values, so left and right both flip it. The port goes round the four ports:
// adding 3 and masking is a step back, so left from port 0 gives (0 + 3) & 3 = 3, and right from
// port 3 gives 0.
void change_sideways(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, bool right) {
    const std::int32_t entry = cursor(rdram, p);
    if (entry == kNoPakEntry || is_note_entry(entry)) {
        set_options(rdram, p, options(rdram, p) ? 0 : 1);
    } else if (entry == kPortEntry) {
        const std::int32_t next = (port(rdram, p) + (right ? 1 : 3)) & 3;
        write_u8(rdram, byte_of(g_save_select_port, p), static_cast<std::uint8_t>(next));
        // Only this player's list depends on the port just changed, so the player is passed here
        // instead of the -1 used after a link changes.
        call_list_flags_update(rdram, ctx, p);
        set_refresh(rdram, p);
    } else {
        // Leaves before the sound, so entries with nothing to adjust stay silent.
        return;
    }
    GuestCall(rdram, ctx).u32(pressed(rdram, p)).call(routine::menu_sound_adjust);
}

// Sideways wins over vertical, so a diagonal adjusts the entry and does not move the cursor.
void act_on_directions(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t directions = repeated(rdram, p);
    if (directions & (kRight | kLeft)) {
        change_sideways(rdram, ctx, p, (directions & kRight) != 0);
    } else if (directions & (kUp | kDown)) {
        GuestCall(rdram, ctx).u32(pressed(rdram, p)).call(routine::menu_sound_move);
        // Options belongs to the entry being left, so it is switched off before the cursor moves.
        set_options(rdram, p, 0);
        // Down is the absence of up: with both bits set the cursor goes up.
        move_cursor(rdram, p, list_cursor(rdram, ctx, p), (directions & kUp) == 0);
    }
}

}  // namespace

// The player number comes in saved register s0, not in an argument register. It indexes the
// per-player tables, so a number out of range ends the call before anything is read.
void overlay_a_func_80396FA0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t p = static_cast<std::int32_t>(ctx->r[runtime::kS0]);
    if (p < 0 || p >= kMaxPlayers) return;
    const ListCursor list = list_cursor(rdram, ctx, p);
    if (!list.acceptable(cursor(rdram, p))) {
        set_options(rdram, p, 0);
        // Searches upwards without scrolling, for up to four rounds of the list. Options is off by
        // then, since the cursor may end on another entry.
        settle_cursor(rdram, p, list, false, 4 * kEntries);
    }
    act_on_buttons(rdram, ctx, p);
    act_on_directions(rdram, ctx, p);
}

namespace {

// Pairs the guest routine with its host function.
constexpr std::array<runtime::GuestFunctionRow, 1> kRows{{
    {routine::overlay_a_func_80396FA0, overlay_a_func_80396FA0, 0},
}};

}  // namespace

// The table has static storage, so the rows outlive this call.
runtime::GuestFunctionRows save_list_navigation_rows() { return kRows; }

}  // namespace game
