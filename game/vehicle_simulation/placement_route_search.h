#pragma once
// The answers a placement needs from the route data: how many points lie between a position and
// a gate, the position a number of points further on, the nearest point of a driving route, and
// where on the paths a vehicle put back on the track restarts.
// A position is (section, index): in path mode the section is a path node, -1 the main path;
// otherwise it is a driving route.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// route_gap_compute: a0 path mode, a1 section, a2 index, a3 route record; v0 the points to the
// record's anchor going forward.
void route_gap_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_offset_locate: a0 path mode, a1 section, a2 index, a3 distance, stack +0x10 and +0x14
// the result section and index words.
void path_offset_locate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// point_list_nearest: a0 a point (three s16), a1 the driving route; v0 the nearest entry.
void point_list_nearest(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_route_restart: s0 the race record, s2 and s3 the result section and index words.
void vehicle_route_restart(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows placement_route_search_rows();

}  // namespace game
