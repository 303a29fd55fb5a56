// The records screen's note menu. The cursor walks eleven rows; on the note rows it carries the
// selected save entry with it, and at the window's ends the window scrolls over the port's
// notes instead of the cursor moving. Accept loads the records of everything stored (every
// player entry and every note, each note's data loaded only for as long as it is read) or of
// the selected note, then shows them; on a note row switched to erase it opens the yes/no
// prompt and, answered yes, resets the save data. The prompt shows a note's name from the
// player's pak file, so it is copied within the prompt's 13 bytes.
#include "game/frontend/records_note_menu.h"

#include "game/frontend/records_screen_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace records;

constexpr std::uint32_t kEverythingPromptMessage = 177;
constexpr std::uint8_t kTwoByteLead = 0xFF;

std::uint32_t selection(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(word(rdram, g_records_selection));
}
void select(std::uint8_t* rdram, std::uint32_t cell) {
    set_word(rdram, g_records_selection, static_cast<std::int32_t>(cell));
}
std::int32_t cursor(const std::uint8_t* rdram) { return word(rdram, g_records_cursor); }

// The cursor moved one row at a time (wrapping over the eleven rows) until it rests on an
// enabled row; the selection follows: none off the note rows, else the port's note before or
// after the selected one, or the port's last or first note when there is none.
void walk_cursor(std::uint8_t* rdram, std::int32_t step) {
    const std::int32_t p = port(rdram);
    std::int32_t row = cursor(rdram);
    for (std::int32_t tries = 0; tries < kMenuRows; ++tries) {
        row += step;
        if (row < 0) row = kLastNoteRow;
        if (row > kLastNoteRow) row = kEverythingRow;
        if (!is_note_row(row) || !row_enabled(rdram, row)) {
            select(rdram, 0);
        } else {
            const std::uint32_t from = selection(rdram);
            std::uint32_t next = 0;
            if (from != 0) next = step < 0 ? previous_of_port(rdram, from, p) : next_of_port(rdram, from, p);
            if (next == 0) next = step < 0 ? last_of_port(rdram, p) : first_of_port(rdram, p);
            select(rdram, next);
        }
        if (row_enabled(rdram, row)) break;
    }
    set_word(rdram, g_records_cursor, row);
}

// Up or down: at the window's edge with a note selected the window scrolls when the port has a
// note beyond it; otherwise the cursor walks.
void move(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t repeat, std::int32_t step) {
    GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_move);
    set_flag(rdram, g_records_erase_mode, 0);
    const std::int32_t edge = step < 0 ? kFirstNoteRow : kLastNoteRow;
    const std::uint32_t from = selection(rdram);
    if (cursor(rdram) == edge && row_enabled(rdram, edge) && from != 0) {
        const std::int32_t p = port(rdram);
        const std::uint32_t beyond = step < 0 ? previous_of_port(rdram, from, p) : next_of_port(rdram, from, p);
        if (beyond != 0) {
            select(rdram, beyond);
            return;
        }
    }
    walk_cursor(rdram, step);
}

void menu_input(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t repeat = repeated(rdram);
    const bool adjusting = (held(rdram) & kAdjust) != 0;
    const std::int32_t row = cursor(rdram);
    if (flag(rdram, g_records_prompt) == 1) {
        if ((repeat & kAdjust) != 0) {
            GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_adjust);
            set_flag(rdram, g_records_answer, flag(rdram, g_records_answer) == 0 ? 1 : 0);
        }
    } else if (row == kPortRow && adjusting) {
        std::int32_t p = runtime::mem_s8(rdram, g_records_port.address);
        if ((repeat & kLower) != 0) {
            GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_adjust);
            p = p - 1 < 0 ? static_cast<std::int32_t>(kPorts) - 1 : p - 1;
        } else if ((repeat & kRaise) != 0) {
            GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_adjust);
            p = p + 1 > static_cast<std::int32_t>(kPorts) - 1 ? 0 : p + 1;
        }
        runtime::write_u8(rdram, g_records_port.address, static_cast<std::uint8_t>(p));
        GuestCall(rdram, ctx).call(routine::fe_records_rows_update);
        set_word(rdram, g_records_snap, 1);
    } else if (is_note_row(row) && adjusting) {
        if ((pressed(rdram) & kAdjust) != 0) {
            GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_adjust);
            set_flag(rdram, g_records_erase_mode, flag(rdram, g_records_erase_mode) == 0 ? 1 : 0);
        }
    } else if ((repeat & kUp) != 0) {
        move(rdram, ctx, repeat, -1);
    } else if ((repeat & kDown) != 0) {
        move(rdram, ctx, repeat, 1);
    }
}

// Adds one entry's records to the running totals and the tables.
void add_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell) {
    GuestCall(rdram, ctx).u32(cell).call(routine::stats_accumulate);
    GuestCall(rdram, ctx).u32(cell).call(routine::ranking_tables_merge);
}

// The totals of everything stored: the player entries, then every note, each loaded only while
// it is read. False when a note cannot be loaded (the tables keep what was added so far).
bool load_everything(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::ranking_tables_clear);
    for (std::uint32_t p = 0; p < kPorts; ++p) {
        add_entry(rdram, ctx, g_port_profile_ptrs.address + 4 * p);
    }
    std::uint32_t at = save_select::first_cell(rdram);
    for (std::int32_t step = 0; at != 0 && step < save_select::kEntryWalkLimit; ++step) {
        const std::uint32_t entry = save_select::entry_of(rdram, at);
        if (entry == 0) break;
        if (runtime::mem_u32(rdram, entry + save_entry::kSaveData) == 0) {
            if (GuestCall(rdram, ctx).u32(at).call(routine::save_data_load) == 0) return false;
            add_entry(rdram, ctx, at);
            GuestCall(rdram, ctx).u32(at).call(routine::save_data_release);
        } else {
            add_entry(rdram, ctx, at);
        }
        at = save_select::neighbour_cell(rdram, at, true);
    }
    return true;
}

void load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t chosen = selection(rdram);
    if (chosen == 0) {
        if (!load_everything(rdram, ctx)) return;
    } else {
        if (GuestCall(rdram, ctx).u32(chosen).call(routine::save_data_load) == 0) return;
        GuestCall(rdram, ctx).u32(save_select::handle_cell(rdram, chosen)).u32(1).call(routine::pak_note_set_selected);
    }
    GuestCall(rdram, ctx).s32(kRecordsView).call(routine::fe_records_state_set);
}

// The prompt's text, cut to the prompt's 12 characters: a one-byte string to 12 bytes, a
// two-byte one to its lead and five pairs; always terminated.
void copy_prompt_text(std::uint8_t* rdram, std::uint32_t source) {
    const std::uint32_t to = g_records_prompt_text.address;
    runtime::fill_guest(rdram, to, 0, g_records_prompt_text.width);
    if (source == 0 || runtime::guest_ram_bytes_from(source) == 0) return;
    const std::uint32_t readable = runtime::guest_ram_bytes_from(source);
    if (runtime::mem_u8(rdram, source) == kTwoByteLead) {
        runtime::write_u8(rdram, to, kTwoByteLead);
        for (std::uint32_t pair = 0; pair < (kRecordsPromptCharacters - 2) / 2; ++pair) {
            const std::uint32_t at = 1 + 2 * pair;
            if (at + 2 > readable) break;
            const std::uint8_t high = runtime::mem_u8(rdram, source + at);
            const std::uint8_t low = runtime::mem_u8(rdram, source + at + 1);
            if (high == 0 && low == 0) break;
            runtime::write_u8(rdram, to + at, high);
            runtime::write_u8(rdram, to + at + 1, low);
        }
        return;
    }
    for (std::uint32_t i = 0; i < kRecordsPromptCharacters && i < readable; ++i) {
        const std::uint8_t c = runtime::mem_u8(rdram, source + i);
        if (c == 0) break;
        runtime::write_u8(rdram, to + i, c);
    }
}

void erase_flow(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (flag(rdram, g_records_done) == 1) {
        set_flag(rdram, g_records_done, 0);
        return;
    }
    const std::uint32_t chosen = selection(rdram);
    if (flag(rdram, g_records_prompt) != 1) {
        const std::uint32_t entry = chosen == 0 ? 0 : save_select::entry_of(rdram, chosen);
        copy_prompt_text(rdram, chosen == 0 ? text_bank_message(rdram, kEverythingPromptMessage)
                                            : (entry == 0 ? 0 : entry + save_entry::kName));
        set_flag(rdram, g_records_prompt, 1);
        set_flag(rdram, g_records_answer, 0);
        return;
    }
    if (flag(rdram, g_records_answer) == 1) {
        bool erased = true;
        if (chosen == 0) {
            for (std::uint32_t p = 0; p < kPorts; ++p) {
                GuestCall(rdram, ctx).u32(g_port_profile_ptrs.address + 4 * p).call(routine::save_file_reset);
            }
        } else {
            erased = GuestCall(rdram, ctx).u32(chosen).call(routine::save_file_reset) != 0;
        }
        if (erased) set_flag(rdram, g_records_done, 1);
    }
    set_flag(rdram, g_records_prompt, 0);
}

void choice_buttons(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t buttons = pressed(rdram);
    const bool erasing = flag(rdram, g_records_erase_mode) == 1;
    if ((buttons & kAccept) != 0 && !erasing) {
        const std::int32_t row = cursor(rdram);
        if (row == kEverythingRow || is_note_row(row)) {
            GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
            load(rdram, ctx);
        }
    } else if ((buttons & kAccept) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        erase_flow(rdram, ctx);
    } else if ((buttons & (kBackA | kBack)) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        if (flag(rdram, g_records_done) == 1) {
            set_flag(rdram, g_records_done, 0);
        } else if (flag(rdram, g_records_prompt) == 1) {
            set_flag(rdram, g_records_prompt, 0);
        } else {
            GuestCall(rdram, ctx).call(routine::fe_records_release);
            GuestCall(rdram, ctx).u32(kExitMode).call(routine::mode_request);
        }
    }
}

}  // namespace

void fe_records_rows_update(std::uint8_t* rdram, GuestCpuContext*) {
    const std::int32_t n = port_status(rdram, port(rdram));
    for (std::int32_t row = 0; row < kMenuRows; ++row) {
        bool enabled = row <= kPortRow;
        bool shown = enabled;
        if (row == kMessageRow) shown = n < 1;
        if (is_note_row(row)) enabled = shown = row - kFirstNoteRow < n;
        runtime::write_u8(rdram, g_records_row_enabled.address + static_cast<std::uint32_t>(row), enabled ? 1 : 0);
        runtime::write_u8(rdram, g_records_row_shown.address + static_cast<std::uint32_t>(row), shown ? 1 : 0);
    }
}

void fe_records_note_menu(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!row_enabled(rdram, cursor(rdram))) {
        set_flag(rdram, g_records_erase_mode, 0);
        walk_cursor(rdram, -1);
    }
    if (flag(rdram, g_records_done) != 1) menu_input(rdram, ctx);
    choice_buttons(rdram, ctx);
}

namespace {

constexpr runtime::GuestFunctionRow kRecordsNoteMenuRows[] = {
    {routine::fe_records_rows_update, fe_records_rows_update, 0},
    {routine::fe_records_note_menu, fe_records_note_menu, 0},
};

}  // namespace

runtime::GuestFunctionRows records_note_menu_rows() { return kRecordsNoteMenuRows; }

}  // namespace game
