#pragma once
// The guest routines of the second code overlay (at kOverlayAddress, in place of the first),
// sorted by address, each named after the translated function it belongs to. A row of the
// section table and a call by guest address both name a routine from here; a second address of
// one body has a name of its own.
#include <cstdint>

namespace game::routine {

// The second code overlay's vehicle routine the puff calls at its fourth frame.
inline constexpr std::uint32_t overlay_b_ground_mark_place = 0x8038A408u;

inline constexpr std::uint32_t overlay_b_vehicle_reset = 0x8038CA24u;
inline constexpr std::uint32_t overlay_b_pools_init = 0x803908D0u;
// The second overlay's display of game types 4 and 6 the race display runs after its own.
inline constexpr std::uint32_t overlay_b_hud_draw = 0x80391B00u;

// The second overlay's release of its task and objects when a race of game type 4 or 6 ends.
inline constexpr std::uint32_t overlay_b_objects_clear = 0x8039244Cu;

}  // namespace game::routine
