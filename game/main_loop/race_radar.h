#pragma once
// Each view's radar: the map image in a corner of the view and one marker per vehicle, placed
// relative to the view's own vehicle and turned with it. Descriptor routines: a0 their
// descriptor, v0 1.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Parameter: the view.
void radar_map_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Parameter: bits 0..3 the vehicle marked, bits 8..11 the view (and its vehicle).
void radar_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_radar_rows();

}  // namespace game
