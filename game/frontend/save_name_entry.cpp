// The keyboard has 54 character cells in six rows of nine and three keys under them (space,
// delete and finish, each under a group of three columns); the cursor is a cell number 0..53 or
// the key -3, -2 or -1. A name holds at most twelve characters; finishing drops trailing
// spaces, replaces the words the game refuses and creates the note on the port's pak. The
// deletion picks one of the port's notes, asks, deletes it and shows that it did. The name of
// the note asked about comes from the player's pak, where it may fill its whole field, so it is
// cut to the twelve characters its buffer holds.
#include "game/frontend/save_name_entry.h"

#include <array>

#include "game/frontend/save_list_cursor.h"
#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_encoding.h"
#include "game/world/record_names.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace save_select;

constexpr std::int32_t kColumns = 9;
// Six rows of kColumns; the last row starts at cell 45.
constexpr std::int32_t kCells = 54;
// The keys are negative so that one signed number can hold either a cell or a key. Their order
// from left to right matters: key_of_group reaches them by adding 0, 1 or 2 to this one.
constexpr std::int32_t kSpaceKey = -3;
constexpr auto kNameLimit = static_cast<std::int32_t>(kNameCharacters);
constexpr std::int32_t kDeleteKey = -2;
constexpr std::int32_t kFinishKey = -1;

// ---- keyboard ----

std::uint32_t name_at(std::int32_t p) {
    // Each player has a separate slot of kNameBytes; the cursor and the length below are
    // halfwords, hence their stride of 2.
    return g_save_name_buffer.address + kNameBytes * static_cast<std::uint32_t>(p);
}
std::uint32_t cursor_at(std::int32_t p) { return g_save_name_cursor.address + 2 * static_cast<std::uint32_t>(p); }
std::uint32_t length_at(std::int32_t p) { return g_save_name_length.address + 2 * static_cast<std::uint32_t>(p); }

// Must be a signed read: the space key is stored as 0xFFFD and has to come back as -3.
std::int32_t key_cursor(const std::uint8_t* rdram, std::int32_t p) { return runtime::mem_s16(rdram, cursor_at(p)); }
void set_key_cursor(std::uint8_t* rdram, std::int32_t p, std::int32_t at) {
    runtime::write_u16(rdram, cursor_at(p), static_cast<std::uint16_t>(at));
}
// The length as stored, kept within the buffer.
std::int32_t name_length(const std::uint8_t* rdram, std::int32_t p) {
    // Callers index the name with this value, so a stored -1 reads as 0 and a stored 20 as 12, and
    // the writes based on it stay inside the player's slot.
    const std::int32_t length = runtime::mem_s16(rdram, length_at(p));
    return length < 0 ? 0 : (length > kNameLimit ? kNameLimit : length);
}
void set_name_length(std::uint8_t* rdram, std::int32_t p, std::int32_t length) {
    runtime::write_u16(rdram, length_at(p), static_cast<std::uint16_t>(length));
}

// The key under column group g (0..2) of the keyboard.
constexpr std::int32_t key_of_group(std::int32_t column) { return kSpaceKey + column / 3; }

// Where one direction leads from each of the three keys.
struct KeyMoves {
    std::int32_t space, erase, finish;
};

// Works out the new position without storing it; `direction` must be a single bit. Left and right
// wrap within the row (cell 9 left gives 17, cell 8 right gives 0), while up from the top row and
// down from the bottom row both lead to the keys.
std::int32_t moved_cursor(std::int32_t c, std::uint32_t direction) {
    if (c >= 0 && c < kCells) {
        const std::int32_t column = c % kColumns;
        switch (direction) {
            case kUp:
                // The key is the one under the cell's group of three columns: cell 4 is in column
                // 4, 4 / 3 is 1, and -3 + 1 is the delete key.
                return c < kColumns ? key_of_group(column) : c - kColumns;
            case kDown:
                return c >= kCells - kColumns ? key_of_group(column) : c + kColumns;
            case kLeft:
                return column == 0 ? c + kColumns - 1 : c - 1;
            default:
                return column == kColumns - 1 ? c - kColumns + 1 : c + 1;
        }
    }
    // A number that is neither cell nor key stays as it is, so the tables below are used for the
    // three keys only.
    if (c < kSpaceKey || c > kFinishKey) return c;
    // Up and down land on the middle column of the key's group: 46, 49 and 52 in the bottom row,
    // 1, 4 and 7 in the top row. The column the cursor came from is not kept, so cell 45 down and
    // up again ends on 46. Left and right go round the three keys.
    static constexpr KeyMoves kUpMoves{46, 49, 52}, kDownMoves{1, 4, 7}, kLeftMoves{-1, -3, -2},
        kRightMoves{-2, -1, -3};
    const KeyMoves& moves = direction == kUp     ? kUpMoves
                            : direction == kDown ? kDownMoves
                            : direction == kLeft ? kLeftMoves
                                                 : kRightMoves;
    return c == kSpaceKey ? moves.space : (c == kDeleteKey ? moves.erase : moves.finish);
}

// Takes one direction per frame, the first found in the order up, down, left, right, so a diagonal
// moves vertically.
void move_keyboard_cursor(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t directions = repeated(rdram, p);
    for (std::uint32_t direction : {kUp, kDown, kLeft, kRight}) {
        if ((directions & direction) == 0) continue;
        set_key_cursor(rdram, p, moved_cursor(key_cursor(rdram, p), direction));
        const bool vertical = direction == kUp || direction == kDown;
        GuestCall(rdram, ctx).u32(directions).call(vertical ? routine::menu_sound_move : routine::menu_sound_adjust);
        return;
    }
}

// Does nothing on an empty name. Otherwise the last character becomes the terminator, which keeps
// the stored length and the text in step.
void erase_last(std::uint8_t* rdram, std::int32_t p) {
    const std::int32_t length = name_length(rdram, p);
    if (length == 0) return;
    set_name_length(rdram, p, length - 1);
    write_u8(rdram, name_at(p) + static_cast<std::uint32_t>(length - 1), 0);
}

// `key` must be the space key or a cell, which press_keyboard checks. A full name takes no more,
// and a name can't start with the space key.
void type_character(std::uint8_t* rdram, std::int32_t p, std::int32_t key) {
    const std::int32_t length = name_length(rdram, p);
    if (length >= kNameLimit || (key == kSpaceKey && length == 0)) return;
    std::uint8_t character = kSpace;
    if (key != kSpaceKey) {
        const std::uint32_t table = runtime::mem_u32(rdram, g_name_entry_charset.address);
        // The character table is found through a pointer in guest memory. Unless all 54 cells fit
        // in guest RAM from there, nothing is typed.
        if (runtime::guest_ram_bytes_from(table) < static_cast<std::uint32_t>(kCells)) return;
        character = mem_u8(rdram, table + static_cast<std::uint32_t>(key));
    }
    write_u8(rdram, name_at(p) + static_cast<std::uint32_t>(length), character);
    // The twelfth character goes to index 11 and this zero to index 12, so a slot needs thirteen
    // bytes.
    write_u8(rdram, name_at(p) + static_cast<std::uint32_t>(length + 1), 0);
    set_name_length(rdram, p, length + 1);
    // A full name puts the cursor on the finish key, so the next confirm ends the entry.
    if (length + 1 == kNameLimit) set_key_cursor(rdram, p, kFinishKey);
}

// Other players on `port` whose cursor is on the note window move to the port selector.
void move_others_off_notes(std::uint8_t* rdram, std::int32_t p, std::int32_t port_number) {
    for (std::int32_t i = 0; i < players(rdram); ++i) {
        if (i == p || port(rdram, i) != port_number || !is_note_entry(cursor(rdram, i))) continue;
        set_cursor(rdram, i, kPortEntry);
        // A cursor outside the note window goes with an empty note cell, as in the shared cursor
        // moves.
        set_note_cell(rdram, i, 0);
    }
}

// Each way out leads back to the list, whether or not a note was made.
void finish_name(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    std::int32_t length = name_length(rdram, p);
    // Each trailing space is overwritten with a terminator: a name of two letters and two spaces
    // goes from length 4 to 2.
    while (length > 0 && mem_u8(rdram, name_at(p) + static_cast<std::uint32_t>(length - 1)) == kSpace) {
        --length;
        write_u8(rdram, name_at(p) + static_cast<std::uint32_t>(length), 0);
    }
    set_name_length(rdram, p, length);
    GuestCall(rdram, ctx).u32(name_at(p)).call(routine::string_list_match);
    // Looks at the text and not at `length`, because the call above may have changed the buffer.
    // An empty name creates nothing.
    if (mem_u8(rdram, name_at(p)) == 0) {
        call_set_state(rdram, ctx, p, kChoosing);
        return;
    }
    const std::int32_t on = port(rdram, p);
    const std::uint32_t cell = GuestCall(rdram, ctx).s32(on).u32(name_at(p)).call(routine::save_file_save);
    // Cell 0 means that no note was made: link and cursor stay as they were, but the port status
    // and the flags are still brought up to date below.
    if (cell != 0) {
        set_save_link(rdram, p, cell);
        call_list_flags_update(rdram, ctx, -1);
        // The new note is put under the first entry of the window by setting the cursor and the
        // note cell together. Other players on this port are moved off their notes, since the list
        // has changed under them.
        set_cursor(rdram, p, kFirstNoteEntry);
        set_note_cell(rdram, p, cell);
        move_others_off_notes(rdram, p, on);
    }
    call_pak_ports_status_update(rdram, ctx);
    // Updated again because the port status has just been refreshed.
    call_list_flags_update(rdram, ctx, -1);
    call_set_state(rdram, ctx, p, kChoosing);
}

// A and confirm come before back when pressed together.
void press_keyboard(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t buttons = pressed(rdram, p);
    if (buttons & (kButtonA | kButtonConfirm)) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        // A finishes from anywhere: it moves the cursor to the finish key and then acts as a press
        // there.
        if (buttons & kButtonA) set_key_cursor(rdram, p, kFinishKey);
        const std::int32_t key = key_cursor(rdram, p);
        if (key == kDeleteKey) {
            erase_last(rdram, p);
        } else if (key == kFinishKey) {
            finish_name(rdram, ctx, p);
        } else if (key == kSpaceKey || (key >= 0 && key < kCells)) {
            type_character(rdram, p, key);
        }
    } else if (buttons & kButtonBack) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        // Back erases one character at a time and leaves for the list only once the name is empty.
        if (name_length(rdram, p) > 0) {
            erase_last(rdram, p);
        } else {
            call_set_state(rdram, ctx, p, kChoosing);
        }
    }
}

// ---- deletion ----

std::int32_t delete_cursor(const std::uint8_t* rdram, std::int32_t p) {
    // Read as an unsigned byte, so unlike the keyboard cursor it can't be negative.
    return mem_u8(rdram, byte_of(g_save_delete_cursor, p));
}
bool flag(const std::uint8_t* rdram, const GuestGlobal& table, std::int32_t p) {
    return mem_u8(rdram, byte_of(table, p)) != 0;
}
void set_flag(std::uint8_t* rdram, const GuestGlobal& table, std::int32_t p, bool on) {
    write_u8(rdram, byte_of(table, p), on ? 1 : 0);
}

// Differs from the list's own cursor in two ways: setting it also asks for a refresh, and it has
// no special rule for the create and delete entries, relying on `enabled` for them.
ListCursor deletion_cursor(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    return {[=] { return delete_cursor(rdram, p); },
            [=](std::int32_t entry) {
                write_u8(rdram, byte_of(g_save_delete_cursor, p), static_cast<std::uint8_t>(entry));
                set_refresh(rdram, p);
            },
            [=](std::int32_t entry) {
                return entry >= 0 && entry < kEntries && enabled(rdram, p, entry) &&
                       !call_taken_by_other_player(rdram, ctx, note_cell(rdram, p), p);
            }};
}

// Both flags go down together, so no earlier yes is carried into the next question.
void close_question(std::uint8_t* rdram, std::int32_t p) {
    set_flag(rdram, g_save_delete_asking, p, false);
    set_flag(rdram, g_save_delete_choice, p, false);
}

// The name of the note in `cell`, cut to the twelve characters the question's buffer holds.
void copy_note_name(std::uint8_t* rdram, std::int32_t p, std::uint32_t cell) {
    const std::uint32_t to = g_save_delete_name.address + kNameBytes * static_cast<std::uint32_t>(p);
    const std::uint32_t entry = entry_of(rdram, cell);
    const std::uint32_t from = entry == 0 ? 0 : entry + save_entry::kName;
    // The length is capped at twelve before the copy, so the terminator lands at index 12 at the
    // latest, even when the name on the pak has no end mark.
    const std::uint32_t length = runtime::guest_text_length(rdram, from, kNameLimit);
    runtime::copy_guest_to_guest(rdram, to, from, length);
    write_u8(rdram, to + length, 0);
}

// The cell is read first because it is cleared further down, and the erase needs it.
void delete_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t cell = note_cell(rdram, p);
    GuestCall(rdram, ctx).u32(cell).call(routine::profile_erase);
    // Success is judged by the cell no longer being listed, not by a result from the erase. If the
    // note is still there, only the question closes and nothing is reported as done.
    if (cell != 0 && !listed(rdram, cell)) {
        move_others_off_notes(rdram, p, port(rdram, p));
        set_note_cell(rdram, p, 0);
        call_pak_ports_status_update(rdram, ctx);
        call_list_flags_update(rdram, ctx, -1);
        write_u8(rdram, byte_of(g_save_delete_cursor, p), 0);
        set_flag(rdram, g_save_delete_done, p, true);
    }
    close_question(rdram, p);
}

// The two flags give three stages: done shown, question open, and plain list when neither is set.
// Done is tested first, so it wins over an open question.
void press_deletion(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t buttons = pressed(rdram, p);
    const auto sound = [&](std::uint32_t word) { GuestCall(rdram, ctx).u32(word).call(routine::menu_sound_choice); };
    if (buttons & kButtonConfirm) {
        if (flag(rdram, g_save_delete_done, p)) {
            sound(buttons);
            set_flag(rdram, g_save_delete_done, p, false);
            call_set_state(rdram, ctx, p, kChoosing);
        } else if (flag(rdram, g_save_delete_asking, p)) {
            // The choice is off, meaning no. The sound call gets the back button in place of the
            // confirm that was pressed, because the answer is a refusal.
            if (!flag(rdram, g_save_delete_choice, p)) {
                sound(kButtonBack);
                close_question(rdram, p);
            } else {
                sound(buttons);
                delete_note(rdram, ctx, p);
            }
        } else if (is_note_entry(delete_cursor(rdram, p))) {
            sound(buttons);
            // The name is copied and the choice set to no around raising the asking flag, so the
            // question has its text and starts on the refusal.
            copy_note_name(rdram, p, note_cell(rdram, p));
            set_flag(rdram, g_save_delete_asking, p, true);
            set_flag(rdram, g_save_delete_choice, p, false);
        }
    } else if (buttons & (kButtonA | kButtonBack)) {
        // A counts as back here, whereas in the list and on the keyboard it confirms. It leaves
        // one stage: the done message or the list returns to choosing, the question returns to the
        // list.
        sound(buttons);
        if (flag(rdram, g_save_delete_done, p)) {
            set_flag(rdram, g_save_delete_done, p, false);
            call_set_state(rdram, ctx, p, kChoosing);
        } else if (flag(rdram, g_save_delete_asking, p)) {
            close_question(rdram, p);
        } else {
            call_set_state(rdram, ctx, p, kChoosing);
        }
    }
}

// Reads the flags afresh, after press_deletion may have changed them: in the frame that opens the
// question, up and down no longer move the cursor.
void steer_deletion(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t directions = repeated(rdram, p);
    const bool done = flag(rdram, g_save_delete_done, p);
    const bool asking = flag(rdram, g_save_delete_asking, p);
    if (directions & (kRight | kLeft)) {
        if (done) return;
        if (asking) {
            GuestCall(rdram, ctx).u32(directions).call(routine::menu_sound_adjust);
            // There are two answers, so left and right both flip the choice.
            set_flag(rdram, g_save_delete_choice, p, !flag(rdram, g_save_delete_choice, p));
        } else if (delete_cursor(rdram, p) == kPortEntry) {
            // Adding 3 and masking steps one port back: left from port 0 gives 3.
            const std::int32_t next = (port(rdram, p) + ((directions & kRight) ? 1 : 3)) & 3;
            write_u8(rdram, byte_of(g_save_select_port, p), static_cast<std::uint8_t>(next));
            call_list_flags_update(rdram, ctx, p);
            GuestCall(rdram, ctx).u32(directions).call(routine::menu_sound_adjust);
        }
    } else if ((directions & (kUp | kDown)) && !done && !asking) {
        GuestCall(rdram, ctx).u32(directions).call(routine::menu_sound_move);
        // With up and down both set the cursor goes up. The shared move also steps the note cell,
        // which is what the question and the erase later use.
        move_cursor(rdram, p, deletion_cursor(rdram, ctx, p), (directions & kUp) == 0);
    }
}

}  // namespace

// The player comes in s3 here but in s0 for the deletion, as the guest callers leave it.
void fe_save_name_entry_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t p = static_cast<std::int32_t>(ctx->r[runtime::kS3]);
    if (p < 0 || p >= kMaxPlayers) return;
    const std::int32_t on = port(rdram, p);
    // A new note needs a port that is usable and has room, so otherwise the player is sent back to
    // the list.
    if (port_status(rdram, on) < 0 || port_full(rdram, on)) call_set_state(rdram, ctx, p, kChoosing);
    move_keyboard_cursor(rdram, ctx, p);
    press_keyboard(rdram, ctx, p);
}

void fe_save_delete_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t p = static_cast<std::int32_t>(ctx->r[runtime::kS0]);
    if (p < 0 || p >= kMaxPlayers) return;
    // Stricter than for naming: a status of 0 also ends the deletion.
    if (port_status(rdram, port(rdram, p)) <= 0) {
        call_set_state(rdram, ctx, p, kChoosing);
        return;
    }
    // Runs before the input so that a press acts on an entry the cursor may rest on. It looks
    // downwards, at most one round of the list; if nothing there is acceptable, the deletion ends.
    if (!settle_cursor(rdram, p, deletion_cursor(rdram, ctx, p), true, kEntries)) {
        call_set_state(rdram, ctx, p, kChoosing);
        return;
    }
    press_deletion(rdram, ctx, p);
    steer_deletion(rdram, ctx, p);
}

namespace {

// Pairs the two guest routines with their host functions.
constexpr std::array<runtime::GuestFunctionRow, 2> kRows{{
    {routine::fe_save_delete_update, fe_save_delete_update, 0},
    {routine::fe_save_name_entry_update, fe_save_name_entry_update, 0},
}};

}  // namespace

// The table has static storage, so the rows outlive this call.
runtime::GuestFunctionRows save_name_entry_rows() { return kRows; }

}  // namespace game
