// A note entry of a save list stands for the player's note cell, one of the port's open save
// entries; the eight note entries are a window over them. Moving past the window's edge while
// the port has more notes keeps the cursor and moves the note under it instead; moving onto a
// note entry from elsewhere steps the note cell along the list, starting again at the other end
// when it runs off. The list of entries is data from the Controller Paks, so every walk is
// bounded and every pass over the fourteen entries ends.
#include "game/frontend/save_list_cursor.h"

#include "game/frontend/save_select_tables.h"

namespace game::save_select {

namespace {

constexpr std::int32_t kPassLimit = 4 * kEntries;

// Lands the cursor on `entry`: a note entry steps the note cell, any other entry (or a note
// entry not enabled) clears it.
void land(std::uint8_t* rdram, std::int32_t p, const ListCursor& cursor, std::int32_t entry, bool down) {
    cursor.set(entry);
    if (is_note_entry(entry)) set_note_cell(rdram, p, step_note(rdram, p, down, true));
    if (!is_note_entry(entry) || !enabled(rdram, p, entry)) set_note_cell(rdram, p, 0);
}

std::int32_t next_entry(std::int32_t entry, bool down) {
    if (down) return entry + 1 >= kEntries ? 0 : entry + 1;
    return entry - 1 < 0 ? kEntries - 1 : entry - 1;
}

}  // namespace

std::uint32_t step_note(const std::uint8_t* rdram, std::int32_t p, bool forward, bool wrap) {
    const std::int32_t on = port(rdram, p);
    std::uint32_t at = note_cell(rdram, p);
    for (std::int32_t step = 0; at != 0 && step < kEntryWalkLimit; ++step) {
        at = neighbour_cell(rdram, at, forward);
        if (at != 0 && note_port(rdram, at) == on) return at;
    }
    if (!wrap) return 0;
    at = forward ? first_cell(rdram) : last_cell(rdram);
    for (std::int32_t step = 0; at != 0 && step < kEntryWalkLimit; ++step, at = neighbour_cell(rdram, at, forward)) {
        if (note_port(rdram, at) == on) return at;
    }
    return 0;
}

void move_cursor(std::uint8_t* rdram, std::int32_t p, const ListCursor& cursor, bool down) {
    const std::int32_t edge = down ? kLastNoteEntry : kFirstNoteEntry;
    for (std::int32_t pass = 0; pass < kPassLimit; ++pass) {
        const std::int32_t entry = cursor.get();
        const std::uint32_t beyond = entry == edge ? step_note(rdram, p, down, false) : 0;
        if (beyond != 0) {
            set_note_cell(rdram, p, beyond);
        } else {
            land(rdram, p, cursor, next_entry(entry, down), down);
        }
        if (cursor.acceptable(cursor.get())) return;
    }
}

bool settle_cursor(std::uint8_t* rdram, std::int32_t p, const ListCursor& cursor, bool down, std::int32_t moves) {
    for (std::int32_t move = 0; move < moves; ++move) {
        if (cursor.acceptable(cursor.get())) return true;
        land(rdram, p, cursor, next_entry(cursor.get(), down), down);
    }
    return cursor.acceptable(cursor.get());
}

}  // namespace game::save_select
