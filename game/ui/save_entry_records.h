#pragma once
// The save entries (SaveEntry): heap records, one per open save note or pak-less player, that a
// player record's save link leads to through a heap cell. The library's settings, title box and
// progress counters read them; the game flow keeps them, so the layout lives here, below it.
#include <cstdint>

namespace game {

// SaveEntry fields.
namespace save_entry {
inline constexpr std::uint32_t kNoteHandle = 0x08;  // the cell of the note's SaveHandle, 0 = no note
inline constexpr std::uint32_t kName = 0x14;        // the note's name, a text string
inline constexpr std::uint32_t kSaveData = 0x2C;    // the cell of the loaded save data, 0 = not loaded
}  // namespace save_entry

}  // namespace game
