#pragma once
// The kinds of game `g_game_type` selects, and its reader. Many subsystems switch on them;
// naming them once here, below every user, keeps one meaning for each number.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

inline constexpr std::int32_t kGameTypeTimeTrial = 2;  // one player against stored runs (ghosts)
inline constexpr std::int32_t kGameTypeSeries = 3;     // a series of races with per-course pace
inline constexpr std::int32_t kGameTypeEvents = 4;     // events and combos, scored by the overlay
inline constexpr std::int32_t kGameTypePath = 5;       // a path step in place of pace control
inline constexpr std::int32_t kGameTypeSides = 6;      // sides, items and hit points on the overlay

// The game type of the race being set up or run.
inline std::int32_t game_type(const std::uint8_t* rdram) { return runtime::mem_s32(rdram, g_game_type.address); }

}  // namespace game
