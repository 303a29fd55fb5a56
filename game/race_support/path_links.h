#pragma once
// Ties the track's path nodes (side paths stored as bare point lists) into the path network:
// where each node leaves and joins another path, the route section each node starts in, the
// section of any path position, and the bounding box of the track's paths.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The nearest point of another path to a point of `node`.
struct PathLink {
    std::int32_t node;   // -1 = the main path
    std::int32_t point;  // the candidate's point index
};
PathLink find_path_link(const std::uint8_t* rdram, std::uint32_t point_address, std::int32_t node, bool entry);
void link_path_nodes(std::uint8_t* rdram);
// The route section holding (node, point); -1 when the search is refused.
std::int32_t find_path_section(std::uint8_t* rdram, std::int32_t node, std::int32_t point, std::int32_t depth);
bool visit_path_node(std::uint8_t* rdram, std::int32_t node, std::int32_t depth);
void compute_path_bounds(std::uint8_t* rdram);

// path_nodes_link: no arguments.
void path_nodes_link(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_link_find: a0 out node (s32 address), a3 point address, t0 out point (s32 address),
// t1 the node being linked, t2 1 for its entry, 0 for its exit.
void path_link_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_section_find: a0 node, a1 point, a2 out record (s32 address), a3 depth; v0 1 found, 0 failed.
void path_section_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_visit_node: a0 node, a1 depth; v0 1 go on, 0 refused.
void path_visit_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_bounds_compute: no arguments.
void path_bounds_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows path_link_rows();

}  // namespace game
