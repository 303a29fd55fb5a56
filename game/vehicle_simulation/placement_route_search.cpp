// A placement counts along the track in points. Where a path node ends before the gate asked
// for, the count goes on from where the node joins its exit path; a count past the end of the
// main path or a route goes round again from the loop-back record's anchor. Route data whose
// node chain never reaches the gate, or whose loop-back anchor would not bring the count back
// below the end, would make these walks endless: such a walk stops with one record, counting
// no further and leaving the position where it was.
#include "game/vehicle_simulation/placement_route_search.h"

#include <cstdio>

#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

using runtime::GuestCpuContext;
using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u16;

// One step per path node and one for the main path.
constexpr std::int32_t kMaxChain = path_header::kMaxNodes + 1;

std::int32_t anchor_or_none(const std::uint8_t* rdram, std::int32_t record, std::int32_t slot) {
    if (record < 0 || record >= route_table::kMaxRecords || record >= route_record_count(rdram)) return -1;
    return route_anchor(rdram, record, slot);
}

bool valid_node(const std::uint8_t* rdram, std::int32_t node) {
    return node >= 0 && node < path_node_count(rdram) && node < path_header::kMaxNodes;
}

std::int32_t node_points(const std::uint8_t* rdram, std::int32_t node) {
    return mem_u16(rdram, path_node_address(rdram, node) + path_node::kPointCount);
}

// Points from (section, index) up to the anchor, going past the end through the loop-back
// record when the anchor lies behind.
std::int32_t gap_on(const std::uint8_t* rdram, std::int32_t count, std::int32_t anchor, std::int32_t index,
                    std::int32_t record, std::int32_t slot) {
    if (anchor >= index) return anchor - index;
    const std::int32_t loop = route_loop_back(rdram);
    const std::int32_t behind = record < loop ? 0 : anchor_or_none(rdram, loop, slot);
    return count - index + anchor - behind;
}

std::int32_t gap(const std::uint8_t* rdram, bool path, std::int32_t section, std::int32_t index, std::int32_t record) {
    std::int32_t total = 0;
    for (std::int32_t depth = 0; depth < kMaxChain; ++depth) {
        if (!path) {
            const std::int32_t slot = route_record::kFirstRouteSlot + section;
            return total + gap_on(rdram, route_entry_count(rdram, section), anchor_or_none(rdram, record, slot), index,
                                  record, slot);
        }
        if (section < 0) {
            return total + gap_on(rdram, main_point_count(rdram),
                                  anchor_or_none(rdram, record, route_record::kMainSlot), index, record,
                                  route_record::kMainSlot);
        }
        if (!valid_node(rdram, section)) break;
        const std::int32_t anchor = anchor_or_none(rdram, record, route_record::kFirstNodeSlot + section);
        if (anchor >= 0 && anchor >= index) return total + anchor - index;
        const std::uint32_t node = path_node_address(rdram, section);
        total += node_points(rdram, section) - index;
        index = mem_u16(rdram, node + path_node::kExitPoint);
        section = mem_s8(rdram, node + path_node::kExitNode);
    }
    std::printf("ROUTE_DATA_BOUNDED: the path from node %d never reaches the anchor of record %d\n", section, record);
    return total;
}

struct Position {
    std::int32_t section, index;
};

Position offset(const std::uint8_t* rdram, bool path, Position from, std::int32_t distance) {
    Position at = from;
    std::int32_t steps = 0;
    while (path && at.section >= 0) {
        if (!valid_node(rdram, at.section) || ++steps > kMaxChain) {
            std::printf("ROUTE_DATA_BOUNDED: the path from node %d does not lead back to the main path\n",
                        from.section);
            return from;
        }
        const std::int32_t t = at.index + distance;
        const std::int32_t count = node_points(rdram, at.section);
        if (t < count) return {at.section, t};
        distance = t - count;
        const std::uint32_t node = path_node_address(rdram, at.section);
        at = {mem_s8(rdram, node + path_node::kExitNode), mem_u16(rdram, node + path_node::kExitPoint)};
    }
    const std::int32_t count = path ? main_point_count(rdram) : route_entry_count(rdram, at.section);
    const std::int32_t loop_anchor = anchor_or_none(
        rdram, route_loop_back(rdram), path ? route_record::kMainSlot : route_record::kFirstRouteSlot + at.section);
    std::int32_t t = at.index + distance;
    if (t >= count && !(loop_anchor >= 0 && loop_anchor < count)) {
        std::printf("ROUTE_DATA_BOUNDED: the loop-back anchor %d does not lie below the %d points\n", loop_anchor,
                    count);
        return from;
    }
    while (t >= count) t = t + loop_anchor - count;
    return {at.section, t};
}

}  // namespace

void route_gap_compute(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool path = runtime::arg_s32(rdram, ctx, 0) != 0;
    const std::int32_t section = runtime::arg_s32(rdram, ctx, 1);
    if (!path && (section < 0 || section >= route_list::kRoutes)) {
        runtime::return_s32(ctx, 0);
        return;
    }
    runtime::return_s32(ctx,
                        gap(rdram, path, section, runtime::arg_s32(rdram, ctx, 2), runtime::arg_s32(rdram, ctx, 3)));
}

void path_offset_locate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool path = runtime::arg_s32(rdram, ctx, 0) != 0;
    const Position from{runtime::arg_s32(rdram, ctx, 1), runtime::arg_s32(rdram, ctx, 2)};
    const bool known = path || (from.section >= 0 && from.section < route_list::kRoutes);
    const Position to = known ? offset(rdram, path, from, runtime::arg_s32(rdram, ctx, 3)) : from;
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 4), static_cast<std::uint32_t>(to.section));
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 5), static_cast<std::uint32_t>(to.index));
}

void point_list_nearest(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const PathPosition p = read_path_position(rdram, runtime::arg_u32(rdram, ctx, 0));
    const std::int32_t route = runtime::arg_s32(rdram, ctx, 1);
    std::int32_t found = 0;
    if (route >= 0 && route < route_list::kRoutes) {
        float best = mem_f32(rdram, kNearestEntryStart);
        const std::int32_t count = route_entry_count(rdram, route);
        const std::uint32_t first = route_entry_address(rdram, route, 0);
        if (runtime::guest_ram_bytes_from(first) / route_list::kNodeSize < static_cast<std::uint32_t>(count)) {
            std::printf("ROUTE_DATA_BOUNDED: driving route %d's %d entries lie outside RAM\n", route, count);
        } else {
            for (std::int32_t k = 0; k < count; ++k) {
                const PathPosition e = read_path_position(rdram, route_entry_address(rdram, route, k));
                const auto dx = static_cast<float>(e.x - p.x);
                const auto dy = static_cast<float>(e.y - p.y);
                const auto dz = static_cast<float>(e.z - p.z);
                const float d = dx * dx + dy * dy + dz * dz;
                if (best > d) {
                    best = d;
                    found = k;
                }
            }
        }
    }
    runtime::return_s32(ctx, found);
}

namespace {

constexpr runtime::GuestFunctionRow kPlacementRouteSearchRows[] = {
    {routine::path_offset_locate, path_offset_locate, 0},
    {routine::route_gap_compute, route_gap_compute, 0},
    {routine::point_list_nearest, point_list_nearest, 0},
};

}  // namespace

runtime::GuestFunctionRows placement_route_search_rows() { return kPlacementRouteSearchRows; }

}  // namespace game
