// A placement counts along the track in points. Where a path node ends before the gate asked
// for, the count goes on from where the node joins its exit path; a count past the end of the
// main path or a route goes round again from the loop-back record's anchor. Route data whose
// node chain never reaches the gate, or whose loop-back anchor would not bring the count back
// below the end, would make these walks endless: such a walk stops with one record, counting
// no further and leaving the position where it was.
//
// A restart on the paths takes the nearest point to where the vehicle was, kept inside its
// current route section so that a reset never skips a section nor sends it back one; in the
// free-roaming game type it is the main-path point farthest from the other vehicles, and in
// the farthest-point game type the farthest point reached. A restart that would come out
// before the main path's first point (the section search found nothing) starts at point 0.
#include "game/vehicle_simulation/placement_route_search.h"

#include <algorithm>
#include <cstdio>

#include "game/core_services/random_numbers.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/vehicle_simulation/path_projection.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// One step per path node and one for the main path.
constexpr std::int32_t kMaxChain = path_header::kMaxNodes + 1;

// Callers take a negative result as the record having no anchor there. Checking the record here
// lets them pass route numbers straight from guest memory.
std::int32_t anchor_or_none(const std::uint8_t* rdram, std::int32_t record, std::int32_t slot) {
    if (record < 0 || record >= route_table::kMaxRecords || record >= route_record_count(rdram)) return -1;
    return route_anchor(rdram, record, slot);
}

// A negative section means the main path and fails this test, so callers handle it first.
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
    // An anchor level with the position gives 0, not a full lap.
    if (anchor >= index) return anchor - index;
    const std::int32_t loop = route_loop_back(rdram);
    // A record from the loop-back record onward is reached by re-entering at that record's anchor,
    // so the points before it are not driven and are taken off. Example: 1000 points, index 950,
    // anchor 150 and loop anchor 100 give 50 + 150 - 100 = 100. For an earlier record the count
    // runs from point 0.
    const std::int32_t behind = record < loop ? 0 : anchor_or_none(rdram, loop, slot);
    return count - index + anchor - behind;
}

// Adds up the points from a position to a record's anchor. With path false the section is a
// driving route and is answered in the first pass, so the caller must have checked its range; with
// path true it is a node, or the main path when negative.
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
        // An anchor behind the position on a side path cannot be reached by going round that path,
        // so the count moves on to the exit instead.
        if (anchor >= 0 && anchor >= index) return total + anchor - index;
        const std::uint32_t node = path_node_address(rdram, section);
        // Example: index 30 of a 50-point node that exits to main point 200, with the anchor at
        // 260, counts 20 + 60 = 80.
        total += node_points(rdram, section) - index;
        index = mem_u16(rdram, node + path_node::kExitPoint);
        // The section is replaced last, since the node address and point count above belong to the
        // old one.
        section = mem_s8(rdram, node + path_node::kExitNode);
    }
    std::printf("ROUTE_DATA_BOUNDED: the path from node %d never reaches the anchor of record %d\n", section, record);
    return total;
}

// A place on the track: a section, which is a path node, the main path when negative, or a driving
// route, and a point index within it.
struct Position {
    std::int32_t section, index;
};

// Moves a position forward by a number of points, through exits and round the loop. When the data
// would not let the walk end, the starting position is returned.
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
        // What is left after this node is counted from its exit point. Example: 30 on from index
        // 40 of a 50-point node leaves 20, so an exit at main point 200 gives 220.
        distance = t - count;
        const std::uint32_t node = path_node_address(rdram, at.section);
        at = {mem_s8(rdram, node + path_node::kExitNode), mem_u16(rdram, node + path_node::kExitPoint)};
    }
    const std::int32_t count = path ? main_point_count(rdram) : route_entry_count(rdram, at.section);
    const std::int32_t loop_anchor = anchor_or_none(
        rdram, route_loop_back(rdram), path ? route_record::kMainSlot : route_record::kFirstRouteSlot + at.section);
    std::int32_t t = at.index + distance;
    // Each turn of the loop below takes off the count less the anchor, which must be above 0 for
    // it to end. With 1000 points and anchor 100, 1905 becomes 1005 and then 105. An index still
    // below the count needs no anchor and passes.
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
    // A route number indexes the route list directly, so one outside it is answered with a gap of
    // 0. Path sections are checked during the walk.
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
    // A route outside the list gets its own position back, so both outputs are written in either
    // case.
    const bool known = path || (from.section >= 0 && from.section < route_list::kRoutes);
    const Position to = known ? offset(rdram, path, from, runtime::arg_s32(rdram, ctx, 3)) : from;
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 4), static_cast<std::uint32_t>(to.section));
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 5), static_cast<std::uint32_t>(to.index));
}

// Index of the route entry nearest to a position, by squared distance. An unknown route, an empty
// one, or entries outside RAM give 0.
void point_list_nearest(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const PathPosition p = read_path_position(rdram, runtime::arg_u32(rdram, ctx, 0));
    const std::int32_t route = runtime::arg_s32(rdram, ctx, 1);
    std::int32_t found = 0;
    if (route >= 0 && route < route_list::kRoutes) {
        float best = mem_f32(rdram, kNearestEntryStart);
        const std::int32_t count = route_entry_count(rdram, route);
        const std::uint32_t first = route_entry_address(rdram, route, 0);
        // Checked once for the whole list, so the loop can read entries without further tests.
        if (runtime::guest_ram_bytes_from(first) / route_list::kNodeSize < static_cast<std::uint32_t>(count)) {
            std::printf("ROUTE_DATA_BOUNDED: driving route %d's %d entries lie outside RAM\n", route, count);
        } else {
            for (std::int32_t k = 0; k < count; ++k) {
                const PathPosition e = read_path_position(rdram, route_entry_address(rdram, route, k));
                const auto dx = static_cast<float>(e.x - p.x);
                const auto dy = static_cast<float>(e.y - p.y);
                const auto dz = static_cast<float>(e.z - p.z);
                const float d = dx * dx + dy * dy + dz * dz;
                // The strict comparison keeps the first of several equally near entries.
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

// Compared with squared distances, so it stands for 40 units.
constexpr float kNodeSearchDistance = 1600.0f;
constexpr std::uint32_t kFreeRoamGameType = 6;
constexpr std::uint32_t kFarthestPointGameType = 5;

// Height is left out when distances between vehicles are compared.
struct Flat {
    float x, z;
};

// Squared distance in all three axes; leaving out the root does not change which point is nearest.
float squared_to(PathPosition p, const float* at) {
    const float dx = static_cast<float>(p.x) - at[0];
    const float dy = static_cast<float>(p.y) - at[1];
    const float dz = static_cast<float>(p.z) - at[2];
    return dx * dx + dy * dy + dz * dz;
}

// The main-path point farthest from every other vehicle, scanned from a random start.
std::int32_t farthest_from_others(std::uint8_t* rdram, std::uint32_t r) {
    const std::int32_t n = main_point_count(rdram);
    if (n <= 0) return 0;
    // The clamp keeps the start a valid index even if the random value comes out equal to the
    // point count.
    const std::int32_t start = std::clamp(runtime::guest_convert_to_s32(guest_rand_float(rdram, static_cast<float>(n)),
                                                                        runtime::GuestRoundingMode::TowardZero),
                                          0, n - 1);
    const std::int32_t own = mem_s16(rdram, r + race::kVehicleNumber);
    // Clamped so that the loop cannot run past the array of other vehicles.
    const std::int32_t players = std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kVehicleCount);
    Flat others[kVehicleCount];
    std::int32_t count = 0;
    for (std::int32_t v = 0; v < players; ++v) {
        if (v == own) continue;
        const std::uint32_t other = vehicle_race_record(static_cast<std::uint32_t>(v));
        // A respawn state of 0 or more means the target position is the one to keep away from; a
        // negative state uses the live one.
        const std::uint32_t at = mem_s16(rdram, other + race::kRespawnState) < 0 ? other + race::kLivePosition
                                                                                 : other + race::kTargetPosition;
        // Offset 8 is the third float of the position, skipping the height.
        others[count++] = {mem_f32(rdram, at), mem_f32(rdram, at + 8)};
    }
    const float nearest_start = mem_f32(rdram, kNearestPointStart);
    float best = 0.0f;
    std::int32_t found = start;
    for (std::int32_t k = 0; k < n; ++k) {
        // Scans once round from the random start. With 100 points and start 90, step 15 looks at
        // point 5.
        const std::int32_t p = start + k >= n ? start + k - n : start + k;
        const PathPosition q = main_point(rdram, p);
        // With no other vehicles every point keeps this same value, no later point beats the
        // first, and the random start is the result.
        float m = nearest_start;
        for (std::int32_t o = 0; o < count; ++o) {
            const float dx = static_cast<float>(q.x) - others[o].x;
            const float dz = static_cast<float>(q.z) - others[o].z;
            const float d = dx * dx + dz * dz;
            if (d < m) m = d;
        }
        if (m > best) {
            best = m;
            found = p;
        }
    }
    return found;
}

// Chooses where a vehicle restarts: two game types have their own answer, and the others search
// for the nearest point and then limit it to the current route section. It reads all path points,
// so path_points_in_ram must have held.
Position restart_position(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    const std::uint32_t game_type = runtime::mem_u32(rdram, g_game_type.address);
    if (game_type == kFreeRoamGameType) {
        // The reset runs before the point is chosen, so the search sees the records as the reset
        // leaves them.
        runtime::GuestCall(rdram, ctx)
            .s32(mem_s16(rdram, r + race::kVehicleNumber))
            .call(routine::overlay_b_vehicle_reset);
        return {-1, farthest_from_others(rdram, r)};
    }
    if (game_type == kFarthestPointGameType) return {-1, mem_s16(rdram, r + race::kFarthestMainPoint)};

    float reference[3];
    for (std::uint32_t k = 0; k < 3; ++k) reference[k] = mem_f32(rdram, r + race::kReferencePosition + 4 * k);
    const std::int32_t main_count = main_point_count(rdram);
    const std::int32_t nodes = std::min(path_node_count(rdram), path_header::kMaxNodes);
    Position at{-1, 0};
    float best = mem_f32(rdram, kNearestPointStart);
    for (std::int32_t k = 0; k < main_count; ++k) {
        const float e = squared_to(main_point(rdram, k), reference);
        if (best > e) {
            best = e;
            at.index = k;
        }
    }
    // These two game types take the nearest main-path point as it is, without side paths or
    // section limits.
    if (game_type == 1 || game_type == 4) return at;
    // Side paths are searched when the main path is more than 40 units away. The best distance
    // carries over, so a side-path point has to be nearer than the main-path one to replace it.
    if (best > kNodeSearchDistance) {
        for (std::int32_t n = 0; n < nodes; ++n) {
            const std::int32_t count = node_points(rdram, n);
            for (std::int32_t k = 0; k < count; ++k) {
                const float e = squared_to(node_point(rdram, n, k), reference);
                if (best > e) {
                    best = e;
                    at = {n, k};
                }
            }
        }
    }
    const auto kind_of = [&](std::int32_t n) { return mem_u8(rdram, path_node_address(rdram, n) + path_node::kKind); };
    // A node of kind 0 is not kept as a restart place; the position is carried to its parent,
    // stopping at the first node of another kind.
    if (at.section >= 0 && kind_of(at.section) == 0) {
        PathStep projected{};
        // The result flag is not needed, because the output starts as the given position and is
        // usable after a failure as well.
        project_path_position(rdram, at.section, at.index, true, projected);
        at = {projected.node, projected.point};
        if (at.section >= 0 && !valid_node(rdram, at.section)) return {-1, 0};
    }
    const std::int32_t current = mem_s16(rdram, r + race::kCurrentRoute);
    const std::int32_t next = mem_s16(rdram, r + race::kNextRoute);
    // A detached node is returned before the section limits, so they do not apply to it.
    if (at.section >= 0 && kind_of(at.section) == path_node::kKindDetached) return at;
    if (at.section >= 0) {
        const std::int32_t slot = route_record::kFirstNodeSlot + at.section;
        // Anchors of the current and next records on this node bound the section there. Either may
        // be missing when the section starts or ends elsewhere.
        const std::int32_t c = anchor_or_none(rdram, current, slot);
        const std::int32_t x = anchor_or_none(rdram, next, slot);
        if (c < 0 && x < 0) {
            const std::int32_t start_section =
                mem_s8(rdram, path_node_address(rdram, at.section) + path_node::kStartSection);
            // Without anchors the node counts as part of the section it starts in. For another
            // section the vehicle goes back to the main path, and index -1 marks that no point
            // there has been chosen yet.
            if (start_section != current) at = {-1, -1};
        } else if (c >= 0 && x < 0) {
            // The section begins on this node and ends beyond it, so there is a lower limit and no
            // upper one.
            if (at.index < c) at.index = c;
        } else if (c >= 0 && (at.index < c || at.index > x) && x >= c) {
            float nearest = mem_f32(rdram, kNearestPointStart);
            // Searches again from the current anchor to the next, both included, and stays within
            // the node's own points if the next anchor lies past them.
            for (std::int32_t k = c; k <= x && k < node_points(rdram, at.section); ++k) {
                const float e = squared_to(node_point(rdram, at.section, k), reference);
                if (nearest > e) {
                    nearest = e;
                    at.index = k;
                }
            }
        }
        if (at.section >= 0) return at;
    }
    const std::int32_t a = anchor_or_none(rdram, current, route_record::kMainSlot);
    // A next record lower than the current one means the route goes round, so the section runs to
    // the end of the main path.
    const std::int32_t b =
        next < current ? main_count : std::min(anchor_or_none(rdram, next, route_record::kMainSlot), main_count);
    // The main-path section includes its first anchor but not the next one. With anchors 300 and
    // 400, index 450 is replaced by the nearest of points 300 to 399. If the anchors leave no
    // range between them, the index stays.
    if ((at.index < a || at.index >= b) && a < b) {
        float nearest = mem_f32(rdram, kNearestPointStart);
        for (std::int32_t k = std::max(a, 0); k < b; ++k) {
            const float e = squared_to(main_point(rdram, k), reference);
            if (nearest > e) {
                nearest = e;
                at.index = k;
            }
        }
    }
    // The -1 marker can get this far when the current record has no main-path anchor, as -1 is
    // then not below the lower limit and no search is made.
    if (at.index < 0) at.index = 0;
    return at;
}

}  // namespace

// Takes its inputs from saved registers, not arguments: s0 holds the race record, s2 and s3 the
// addresses for the section and the index.
void vehicle_route_restart(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::guest_address(ctx->r[runtime::kS0]);
    Position at{-1, 0};
    // The searches read points unchecked, so data reaching outside RAM skips them and the vehicle
    // gets the main path's point 0.
    if (path_points_in_ram(rdram)) {
        at = restart_position(rdram, ctx, r);
    } else {
        std::printf("ROUTE_DATA_BOUNDED: the path's points lie outside RAM; the restart is the main path's start\n");
    }
    runtime::write_u32(rdram, runtime::guest_address(ctx->r[runtime::kS2]), static_cast<std::uint32_t>(at.section));
    runtime::write_u32(rdram, runtime::guest_address(ctx->r[runtime::kS3]), static_cast<std::uint32_t>(at.index));
}

namespace {

// Ties the guest routines to the four handlers above, for placement_route_search_rows to hand out.
constexpr runtime::GuestFunctionRow kPlacementRouteSearchRows[] = {
    {routine::path_offset_locate, path_offset_locate, 0},
    {routine::route_gap_compute, route_gap_compute, 0},
    {routine::point_list_nearest, point_list_nearest, 0},
    {routine::vehicle_route_restart, vehicle_route_restart, 0},
};

}  // namespace

runtime::GuestFunctionRows placement_route_search_rows() { return kPlacementRouteSearchRows; }

}  // namespace game
