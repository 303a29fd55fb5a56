#pragma once
// The guest routines of the second code overlay, loaded at 0x8038A400 in place of the first, by the name of the
// translated function each belongs to, sorted by address. A row of the section table and a call
// by guest address both name the routine from here; a second address of one body has a name of
// its own.
#include <cstdint>

namespace game::routine {

// The second code overlay's vehicle routine the puff calls at its fourth frame.
inline constexpr std::uint32_t overlay_b_ground_mark_place = 0x8038A408u;

}  // namespace game::routine
