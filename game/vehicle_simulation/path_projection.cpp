// A side path is a detour: it leaves one path and joins another (or the same one further on).
// Its points are carried over to the main path by proportion: a point a third of the way along
// the detour lands a third of the way along what the detour bypasses. Where the detour ends on
// another side path, the two ways from the common start are compared on the main path and the
// position is walked back from the joining point by the same fraction. Each walk follows node
// links through the shared visited list, which refuses a node met twice; a chain longer than
// the list or links out of the node table end the walk as refused, so no data loops forever.
#include "game/vehicle_simulation/path_projection.h"

#include <algorithm>
#include <cstdio>

#include "game/race_support/path_links.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Limit on how many nested side paths one projection climbs through. The depth is checked against
// it before the visited word is written, so that list is used for depths 0 to 14.
constexpr std::int32_t kProjectDepths = 15;

// One node's links, copied from guest memory. A negative entry or exit node stands for the main
// path, and the point beside it is then a main-path index.
struct NodeLinks {
    std::int32_t kind, entry, entry_point, exit, exit_point, count;
};

// Negative nodes, which mean the main path, fail here too, so the walks test for them separately.
// The second upper bound holds even if the stored node count is larger than the table.
bool valid_node(const std::uint8_t* rdram, std::int32_t node) {
    return node >= 0 && node < path_node_count(rdram) && node < path_header::kMaxNodes;
}

// Reads the table unchecked, so the node must have passed valid_node. The entry and exit nodes are
// read as signed bytes so that -1 stays negative.
NodeLinks links_of(const std::uint8_t* rdram, std::int32_t node) {
    const std::uint32_t at = path_node_address(rdram, node);
    return {mem_u8(rdram, at + path_node::kKind),        mem_s8(rdram, at + path_node::kEntryNode),
            mem_u16(rdram, at + path_node::kEntryPoint), mem_s8(rdram, at + path_node::kExitNode),
            mem_u16(rdram, at + path_node::kExitPoint),  mem_u16(rdram, at + path_node::kPointCount)};
}

// The main-path point where the closed loop begins.
std::int32_t loop_start(const std::uint8_t* rdram) {
    // A loop-back record outside the table gives 0, which treats the whole main path as the loop.
    const std::int32_t record = route_loop_back(rdram);
    if (record < 0 || record >= route_table::kMaxRecords) return 0;
    return route_anchor(rdram, record, route_record::kMainSlot);
}

// Result of either trace; a trace that is refused leaves it untouched. The points are counted from
// the main path up to the position in an entry trace, and from the position to the end in an exit
// trace.
struct Trace {
    std::int32_t main_point;  // entry trace: where the chain leaves the main path
    PathStep end;             // exit trace: where the chain ends
    std::int32_t points;
};

// Back along entry links to the main path, adding up the point indices on the way.
bool trace_entry(std::uint8_t* rdram, std::int32_t node, std::int32_t point, std::int32_t depth, Trace& out) {
    std::int32_t k = 0;
    for (;;) {
        if (node >= 0 && !valid_node(rdram, node)) return false;
        // The visit comes before the end test, so the main path itself also takes a place in the
        // visited list.
        if (!visit_path_node(rdram, node, depth)) return false;
        if (node < 0) {
            out.main_point = point;
            out.points = k;
            return true;
        }
        // Example: point 10 on a node entered from point 30 of another, which leaves the main path
        // at 200, gives 10 + 30 = 40 points and main point 200.
        k += point;
        ++depth;
        const NodeLinks n = links_of(rdram, node);
        node = n.entry;
        point = n.entry_point;
    }
}

// Forward along exit links to the main path (or, with `stop`, the first node of non-zero
// kind), adding up the points still to go.
bool trace_exit(std::uint8_t* rdram, std::int32_t node, std::int32_t point, bool stop, std::int32_t depth, Trace& out) {
    std::int32_t k = 0;
    for (;;) {
        if (node >= 0 && !valid_node(rdram, node)) return false;
        if (!visit_path_node(rdram, node, depth)) return false;
        // The negative test must come first, since links_of may not be given the main path. With
        // the stop flag, a starting node of non-zero kind ends the trace at once with 0 points.
        if (node < 0 || (stop && links_of(rdram, node).kind != 0)) {
            out.end = {node, point};
            out.points = k;
            return true;
        }
        const NodeLinks n = links_of(rdram, node);
        // Example: point 10 of a 50-point node that exits to point 60 of an 80-point node gives 40
        // + 20 = 60 points still to go.
        k += n.count - point;
        ++depth;
        node = n.exit;
        point = n.exit_point;
    }
}

// Projects one level and calls itself on the parent until the main path, or with the stop flag a
// node of non-zero kind, is reached. A path that leaves and rejoins the same path is scaled
// directly; one that joins a different path is settled in a single step by the three traces.
bool project_step(std::uint8_t* rdram, std::int32_t node, std::int32_t point, bool stop, std::int32_t depth,
                  PathStep& out) {
    if (depth == 0) out = {node, point};
    if (depth < 0 || depth >= kProjectDepths || !valid_node(rdram, node)) return false;
    runtime::write_u32(rdram, g_project_visited.address + 4 * static_cast<std::uint32_t>(depth),
                       static_cast<std::uint32_t>(node));
    // The node is compared with the levels above it, so a chain of parents that comes back to
    // itself is refused instead of recursing on.
    for (std::int32_t d = 0; d < depth; ++d) {
        if (mem_s32(rdram, g_project_visited.address + 4 * static_cast<std::uint32_t>(d)) == node) return false;
    }
    const NodeLinks n = links_of(rdram, node);
    // The count is the divisor below.
    if (n.count == 0) return false;
    const std::int32_t c_main = main_point_count(rdram);
    const std::int32_t l_main = loop_start(rdram);
    if (n.entry == n.exit) {
        std::int32_t projected = 0;
        if (n.entry_point < n.exit_point) {
            // Example: a 60-point detour from 100 to 129 bypasses 30 points, both ends counted.
            // Point 20 lands on 100 + 30 * 20 / 60 = 110, and the last point, 59, on 129.
            projected = n.entry_point + ((n.exit_point - n.entry_point + 1) * point) / n.count;
        } else {
            // An exit at or before the entry makes sense where the path runs round past its end,
            // which is done for the main path alone.
            if (n.entry != -1) return false;
            // The span runs from the entry to the end of the main path and on from the loop start
            // to the exit. With 1000 points, loop start 100, entry 980 and exit 109 it is 30;
            // point 50 of 60 gives 1005, which wraps to 105.
            projected = n.entry_point + (((n.exit_point - l_main) + c_main - n.entry_point + 1) * point) / n.count;
            if (projected >= c_main) projected = projected - c_main + l_main;
        }
        // Written before the checks that follow, so a failure further up still leaves the caller
        // this level's position.
        out = {n.entry, projected};
        if (n.entry < 0) return true;
        if (!valid_node(rdram, n.entry)) return false;
        if (stop && links_of(rdram, n.entry).kind != 0) return true;
        return project_step(rdram, n.entry, projected, stop, depth + 1, out);
    }
    Trace in{}, ahead{}, joined{};
    if (!trace_entry(rdram, node, point, 0, in)) return false;
    if (!trace_exit(rdram, node, point, stop, 0, ahead)) return false;
    // Traces the joining point back to the main path, giving the other way to reach it. If the
    // chain ended on the main path, this yields that same point and 0 points.
    if (!trace_entry(rdram, ahead.end.node, ahead.end.point, 0, joined)) return false;
    std::int32_t ki = in.points;
    std::int32_t kx = joined.points;
    const std::int32_t mi = in.main_point;
    const std::int32_t mx = joined.main_point;
    // The two ways may leave the main path at different points. The stretch between them is added
    // to one way's count so that both are measured from one common start. Leaving at 100 and 140
    // of 1000, the second way gains 40.
    if (mx >= mi) {
        const std::int32_t s = mx - mi;
        const std::int32_t w = mi + c_main - mx;
        if (w < s) {
            ki += w;
        } else {
            kx += s;
        }
    } else {
        const std::int32_t s = mi - mx;
        // Distance from the first leaving point forward round the loop to the second. With 1000
        // points, loop start 100, leaving points 990 and 110, it is 20 against 880 straight back,
        // so the 20 goes to the second way.
        const std::int32_t f = c_main + mx - mi - l_main;
        if (s < f) {
            ki += s;
        } else {
            kx += f;
        }
    }
    const std::int32_t whole = ki + ahead.points;
    if (whole <= 0) return false;
    // Example: 20 points done, 30 to go and 50 points on the other way give 20 * 50 / 50 = 20, so
    // the walk goes back 30 from the joining point. If that lies 10 points into a path that left
    // the main path at 140, the result is main point 120.
    const std::int32_t q = (ki * kx) / whole;
    out = walk_path_back(rdram, ahead.end.node, ahead.end.point, kx - q);
    return true;
}

}  // namespace

// The walks and searches read points without checking addresses, so this has to hold before they
// run over the whole path data.
bool path_points_in_ram(const std::uint8_t* rdram) {
    const std::int32_t count = main_point_count(rdram);
    const std::uint32_t points = mem_u32(rdram, g_path_header_data.address + path_header::kMainPoints);
    // Dividing the bytes left in RAM by the point size avoids a multiplication that a huge count
    // could overflow.
    if (count > 0 && runtime::guest_ram_bytes_from(points) / kPathPointSize < static_cast<std::uint32_t>(count)) {
        return false;
    }
    const std::int32_t nodes = std::min(path_node_count(rdram), path_header::kMaxNodes);
    // The node table is checked before the loop below reads point counts and addresses out of it.
    if (nodes > 0 && runtime::guest_ram_bytes_from(path_node_address(rdram, 0)) / path_node::kSize <
                         static_cast<std::uint32_t>(nodes)) {
        return false;
    }
    for (std::int32_t n = 0; n < nodes; ++n) {
        const std::uint32_t at = path_node_address(rdram, n);
        const std::uint32_t n_points = mem_u16(rdram, at + path_node::kPointCount);
        if (n_points > 0 &&
            runtime::guest_ram_bytes_from(mem_u32(rdram, at + path_node::kPoints)) / kPathPointSize < n_points) {
            return false;
        }
    }
    return true;
}

// Uses up the distance node by node, then finishes on the main path. If the links or the loop
// start are unusable, the starting position is returned unchanged.
PathStep walk_path_back(const std::uint8_t* rdram, std::int32_t node, std::int32_t point, std::int32_t back) {
    const PathStep from{node, point};
    for (std::int32_t steps = 0; node >= 0; ++steps) {
        // The step limit ends entry links that form a ring, as no visited list is used here.
        if (!valid_node(rdram, node) || steps > path_header::kMaxNodes) {
            std::printf("ROUTE_DATA_BOUNDED: the path from node %d does not lead back to the main path\n", from.node);
            return from;
        }
        // Example: 30 back from point 10 of a node entered at main point 140 leaves 20 to go, and
        // the walk ends at main point 120.
        if (point >= back) return {node, point - back};
        back -= point;
        const NodeLinks n = links_of(rdram, node);
        node = n.entry;
        point = n.entry_point;
    }
    const std::int32_t c_main = main_point_count(rdram);
    const std::int32_t l_main = loop_start(rdram);
    std::int32_t x = point - back;
    if (point >= l_main) {
        // The wrap below adds the loop length until the index is inside the loop, so a length of 0
        // or less would never finish. For 1000 points and loop start 100, 50 back from 120 is 70,
        // which becomes 970.
        if (x < l_main && c_main <= l_main) {
            std::printf("ROUTE_DATA_BOUNDED: the loop start %d does not lie below the %d points\n", l_main, c_main);
            return from;
        }
        while (x < l_main) x += c_main - l_main;
    } else if (x < 0) {
        // A point before the loop start was reached from the path's beginning, so there is nothing
        // to wrap to and the walk stops at point 0.
        x = 0;
    }
    return {node, x};
}

bool project_path_position(std::uint8_t* rdram, std::int32_t node, std::int32_t point, bool stop, PathStep& out) {
    out = {node, point};
    // A starting node of non-zero kind is already where the stop flag would end, so its position
    // is the answer.
    if (stop && valid_node(rdram, node) && links_of(rdram, node).kind != 0) return true;
    return project_step(rdram, node, point, stop, 0, out);
}

namespace {

// Takes the argument numbers that hold the two output addresses, because they differ between the
// routines below.
void write_position(std::uint8_t* rdram, GuestCpuContext* ctx, int node_arg, int point_arg, PathStep at) {
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, node_arg), static_cast<std::uint32_t>(at.node));
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, point_arg), static_cast<std::uint32_t>(at.point));
}

}  // namespace

// The outputs are written even on failure and then hold the last position reached, which may be
// the input itself.
void path_position_project(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PathStep out{};
    const bool done = project_path_position(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                                            runtime::arg_s32(rdram, ctx, 4) != 0, out);
    write_position(rdram, ctx, 2, 3, out);
    runtime::return_u32(ctx, done ? 1 : 0);
}

void path_position_project_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t depth = runtime::arg_s32(rdram, ctx, 5);
    // Below depth 0 the output already holds the previous level's position.
    PathStep out{runtime::mem_s32(rdram, runtime::arg_u32(rdram, ctx, 2)),
                 runtime::mem_s32(rdram, runtime::arg_u32(rdram, ctx, 3))};
    const bool done = project_step(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                                   runtime::arg_s32(rdram, ctx, 4) != 0, depth, out);
    write_position(rdram, ctx, 2, 3, out);
    runtime::return_u32(ctx, done ? 1 : 0);
}

// Unlike the projection routines, the outputs are left as they were when a node is refused;
// path_exit_trace does the same.
void path_entry_trace(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Trace t{};
    const bool done = trace_entry(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                                  runtime::arg_s32(rdram, ctx, 4), t);
    if (done) {
        runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 2), static_cast<std::uint32_t>(t.main_point));
        runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 3), static_cast<std::uint32_t>(t.points));
    }
    runtime::return_u32(ctx, done ? 1 : 0);
}

void path_exit_trace(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Trace t{};
    const bool done = trace_exit(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                                 runtime::arg_s32(rdram, ctx, 5) != 0, runtime::arg_s32(rdram, ctx, 6), t);
    if (done) {
        write_position(rdram, ctx, 2, 3, t.end);
        runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 4), static_cast<std::uint32_t>(t.points));
    }
    runtime::return_u32(ctx, done ? 1 : 0);
}

// Sets no return value, so a walk that was given up shows only as the starting position in the
// outputs.
void path_walk_back(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const PathStep at = walk_path_back(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                                       runtime::arg_s32(rdram, ctx, 2));
    write_position(rdram, ctx, 3, 4, at);
}

namespace {

// Ties the guest routines to the handlers above; a handler without a row here is not part of what
// path_projection_rows hands out.
constexpr runtime::GuestFunctionRow kPathProjectionRows[] = {
    {routine::path_walk_back, path_walk_back, 0},
    {routine::path_entry_trace, path_entry_trace, 0},
    {routine::path_exit_trace, path_exit_trace, 0},
    {routine::path_position_project_step, path_position_project_step, 0},
    {routine::path_position_project, path_position_project, 0},
};

}  // namespace

runtime::GuestFunctionRows path_projection_rows() { return kPathProjectionRows; }

}  // namespace game
