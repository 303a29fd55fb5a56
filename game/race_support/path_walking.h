#pragma once
// Moving forwards along the track's paths without knowing where a path ends: the next point of
// the main path or of a path node, the next entry of a driving route, the next route record,
// and the distance along the main path between two of its points.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// A position on a path: a path node (-1 = the main path) and a point index on it.
struct PathStep {
    std::int32_t node;
    std::int32_t point;
};

// The position after (node, point): the main path closes at the loop-back record's anchor, a
// node continues at its exit point on its exit path.
PathStep path_step(const std::uint8_t* rdram, std::int32_t node, std::int32_t point);
// The driving route entry after `entry`, closing at the route's loop-back anchor.
std::int16_t next_route_entry(const std::uint8_t* rdram, std::int16_t entry, std::int16_t route);
// The main-path length from one point to another; -1.0 for a backwards range that ends before
// the loop-back anchor.
float main_path_distance(const std::uint8_t* rdram, std::int32_t from, std::int32_t to);
// The route record after `record`.
std::int32_t next_route_record(const std::uint8_t* rdram, std::int32_t record);

// path_step_node: a0 node, a1 point, a2 out node (s32 address; may be 0 on the main path),
// a3 out point (s32 address).
void path_step_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_next_node: a0 entry (s16), a1 driving route (s16); v0 the next entry.
void path_next_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// route_next_index: a0 record; v0 the next record.
void route_next_index(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_distance: a0 from, a1 to (main-path points); f0 the distance.
void path_distance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows path_walking_rows();

}  // namespace game
