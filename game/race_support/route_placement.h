#pragma once
// Placing a vehicle on the track's route: where it stands at the start or after a reset, the
// route node it follows from there, and putting it back on the track.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_route_locate: a0 mode (s16: 0 place, 2 keep the stored position), a1 race record.
void vehicle_route_locate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_reset_to_track: a0 vehicle index (s16), a1 flag.
void vehicle_reset_to_track(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_route_nearest_node: a0 race record, a1 path node (-1 the main path), a2 point.
void vehicle_route_nearest_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_route_reset: a0 race record, a1 node index (s16).
void vehicle_route_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_route_entry_set: a0 vehicle index (s16).
void vehicle_route_entry_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows route_placement_rows();

}  // namespace game
