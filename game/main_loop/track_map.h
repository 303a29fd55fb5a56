#pragma once
// The track map of the screen: a square image into which the track's path is drawn once, and
// one marker per vehicle over it. Descriptor routines: a0 their descriptor, v0 1.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Parameter bit 0x10: draw the map into its image on this call (cleared afterwards).
void track_map_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Parameter bits 0..3: the marker slot.
void track_map_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Parameter: the animation frame 0..4; word +0x30 its frame timer in milliseconds. The marker
// at the route's lap line, with the laps the leader still has to drive, near the race's end.
void track_map_route_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_map_rows();

}  // namespace game
