#pragma once
// The cursor over a player's save list, shared by the list itself and the note deletion: the
// note stepping over the port's open save entries behind the window of entries 3..10, and the
// moves that skip entries which may not be chosen. Every move ends: a pass that meets no
// acceptable entry leaves the cursor where the pass ended.
#include <cstdint>
#include <functional>

#include "runtime/base/guest_cpu_context.h"

namespace game::save_select {

// Where a cursor lives (the list's word or the deletion's byte) and which entries it takes.
struct ListCursor {
    std::function<std::int32_t()> get;
    std::function<void(std::int32_t)> set;
    std::function<bool(std::int32_t)> acceptable;
};

// The next (forward) or previous entry on the player's port from the player's note cell,
// starting again at the list's other end when `wrap`; 0 when there is none.
std::uint32_t step_note(const std::uint8_t* rdram, std::int32_t player, bool forward, bool wrap);

// Moves the cursor one entry up (or down) as the player sees it, scrolling the window at its
// edges, and on until the entry is acceptable.
void move_cursor(std::uint8_t* rdram, std::int32_t player, const ListCursor& cursor, bool down);
// Moves the cursor up (or down) until its entry is acceptable, without scrolling, at most
// `moves` entries; false when none of them was.
bool settle_cursor(std::uint8_t* rdram, std::int32_t player, const ListCursor& cursor, bool down, std::int32_t moves);

}  // namespace game::save_select
