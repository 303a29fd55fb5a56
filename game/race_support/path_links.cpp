// Path nodes are stored as bare point lists; the race code needs to know where each one leaves
// and joins the rest of the network and which route section it starts in. The links are the
// nearest points of other paths (the main path first, ties keeping the earlier candidate); two
// nodes are kept from linking to each other's ends. The section search follows a node back
// along its entry links until a path with an anchor before the position is found, refusing
// closed nodes and cycles through the visited list.
#include "game/race_support/path_links.h"

#include <array>

#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The visited list holds 16 depths: the lap clock digits begin 64 bytes after its start, and a
// search over at most 15 nodes and the main path never goes deeper.
constexpr std::int32_t kVisitedDepths = 16;

// Left squared, since the callers only compare distances. The starting limit in find_path_link is
// therefore a squared distance too.
float distance_squared(PathPosition a, PathPosition b) {
    const auto dx = static_cast<float>(a.x - b.x);
    const auto dy = static_cast<float>(a.y - b.y);
    const auto dz = static_cast<float>(a.z - b.z);
    return dx * dx + dy * dy + dz * dz;
}

std::uint8_t node_kind(const std::uint8_t* rdram, std::int32_t node) {
    return mem_u8(rdram, path_node_address(rdram, node) + path_node::kKind);
}

// The range test must come first: links use negative numbers for the main path, which has no node
// record to read.
bool is_plain(const std::uint8_t* rdram, std::int32_t node) {
    return node >= 0 && node < path_node_count(rdram) && node_kind(rdram, node) == 0;
}

}  // namespace

// Compares the point with every main path point and then with the points of the other nodes,
// keeping the nearest. The result's node is -1 for the main path. The entry flag only decides
// which already linked nodes are passed over.
PathLink find_path_link(const std::uint8_t* rdram, std::uint32_t point_address, std::int32_t node, bool entry) {
    const PathPosition point = read_path_position(rdram, point_address);
    PathLink link{-1, 0};
    // If no candidate is nearer than this limit, the link stays at main path point 0.
    float best = runtime::mem_f32(rdram, kPathLinkStartDistance);
    const std::int32_t main_count = main_point_count(rdram);
    for (std::int32_t i = 0; i < main_count; ++i) {
        const float d = distance_squared(point, main_point(rdram, i));
        // The strict comparison keeps the first of equally near points, so the main path wins a
        // tie with a node, and a lower node wins over a higher one.
        if (d < best) {
            best = d;
            link.point = i;
        }
    }
    const std::int32_t own_count =
        node >= 0 ? mem_u16(rdram, path_node_address(rdram, node) + path_node::kPointCount) : 0;
    const std::int32_t nodes = path_node_count(rdram);
    for (std::int32_t m = 0; m < nodes; ++m) {
        if (m == node) continue;
        const std::uint32_t other = path_node_address(rdram, m);
        // Only lower-numbered nodes are tested, because link_path_nodes works upward and has
        // written just their links so far in this pass.
        if (m < node) {
            // Node m already enters at this node's first point, so an entry link back to m would
            // make the two lead into each other. The whole of m is passed over, not just its first
            // point.
            if (entry && mem_s8(rdram, other + path_node::kEntryNode) == node &&
                mem_u16(rdram, other + path_node::kEntryPoint) == 0) {
                continue;
            }
            // The same for exits: if this node has 10 points and m leaves to its point 9, then 9 +
            // 1 equals own_count and m is no candidate.
            if (!entry && mem_s8(rdram, other + path_node::kExitNode) == node &&
                mem_u16(rdram, other + path_node::kExitPoint) + 1 == own_count) {
                continue;
            }
        }
        const std::int32_t count = mem_u16(rdram, other + path_node::kPointCount);
        for (std::int32_t j = 0; j < count; ++j) {
            const float d = distance_squared(point, node_point(rdram, m, j));
            if (d < best) {
                best = d;
                link = {m, j};
            }
        }
    }
    return link;
}

// Works in two passes. The first stores the entry and exit links of every node; the second finds
// each node's starting section by following those entry links, which may lead to higher-numbered
// nodes, so the passes can't be merged.
void link_path_nodes(std::uint8_t* rdram) {
    const std::int32_t nodes = path_node_count(rdram);
    for (std::int32_t n = 0; n < nodes; ++n) {
        const std::uint32_t record = path_node_address(rdram, n);
        const std::int32_t count = mem_u16(rdram, record + path_node::kPointCount);
        // These defaults are stored as they stand for detached nodes and for nodes without points:
        // entry at main path point 0, exit at main path point 1.
        PathLink in{-1, 0};
        PathLink out{-1, 1};
        // A node without points has no ends to link.
        if (node_kind(rdram, n) != path_node::kKindDetached && count > 0) {
            const std::uint32_t points = runtime::mem_u32(rdram, record + path_node::kPoints);
            in = find_path_link(rdram, points, n, true);
            // The exit is measured from the node's last point, as the entry was from its first.
            out = find_path_link(rdram, points + kPathPointSize * static_cast<std::uint32_t>(count - 1), n, false);
        }
        // The node is kept as one byte: -1 is stored as 255 and reads back as -1 through mem_s8.
        runtime::write_u8(rdram, record + path_node::kEntryNode, static_cast<std::uint8_t>(in.node));
        write_s16(rdram, record + path_node::kEntryPoint, in.point);
        runtime::write_u8(rdram, record + path_node::kExitNode, static_cast<std::uint8_t>(out.node));
        write_s16(rdram, record + path_node::kExitPoint, out.point);
    }
    for (std::int32_t n = 0; n < nodes; ++n) {
        const std::uint32_t record = path_node_address(rdram, n);
        // The search starts at the node's first point with depth 0, which begins a new visited
        // list. A detached node, or a search that fails, stores -1.
        const std::int32_t section =
            node_kind(rdram, n) == path_node::kKindDetached ? -1 : find_path_section(rdram, n, 0, 0);
        runtime::write_u8(rdram, record + path_node::kStartSection, static_cast<std::uint8_t>(section));
    }
}

// Enters a node in the visited list at the given depth and tells whether the search may go on
// through it. The caller must have filled the lower depths in the same search, since the list is
// never cleared.
bool visit_path_node(std::uint8_t* rdram, std::int32_t node, std::int32_t depth) {
    if (depth < 0 || depth >= kVisitedDepths) return false;
    // A node whose kind is not 0 is refused when either of its links leads to a kind 0 node. This
    // returns before the list is written.
    if (node >= 0 && node_kind(rdram, node) != 0) {
        const std::uint32_t record = path_node_address(rdram, node);
        if (is_plain(rdram, mem_s8(rdram, record + path_node::kEntryNode)) ||
            is_plain(rdram, mem_s8(rdram, record + path_node::kExitNode))) {
            return false;
        }
    }
    runtime::write_u32(rdram, g_path_visited.address + 4 * static_cast<std::uint32_t>(depth),
                       static_cast<std::uint32_t>(node));
    // Only lower depths are compared; later entries may remain from an earlier search. Going 3, 5,
    // 3 finds node 3 again at depth 0 and is refused, though it has already been written at depth
    // 2.
    for (std::int32_t d = 0; d < depth; ++d) {
        if (runtime::mem_s32(rdram, g_path_visited.address + 4 * static_cast<std::uint32_t>(d)) == node) return false;
    }
    return true;
}

// Returns the index of the route record that covers the position, or -1 when the search is
// refused. It ends because each step back goes one deeper, and visit_path_node refuses both
// repeats and depths past the list.
std::int32_t find_path_section(std::uint8_t* rdram, std::int32_t node, std::int32_t point, std::int32_t depth) {
    const std::int32_t records = route_record_count(rdram);
    for (;;) {
        // The upper bound is tested first, because visit_path_node reads the record of a
        // nonnegative node.
        if (node >= path_node_count(rdram) || !visit_path_node(rdram, node, depth)) return -1;
        if (node < 0) {
            // Counts forward while the anchors are not past the point, which relies on main path
            // anchors rising with the record number. With anchors 0, 40 and 90, point 50 gives
            // section 1; a point before the second anchor gives 0.
            std::int32_t i = 1;
            while (i < records && point >= route_anchor(rdram, i, route_record::kMainSlot)) ++i;
            return i - 1;
        }
        std::int32_t found = -1;
        std::int32_t found_anchor = -1;
        for (std::int32_t r = 0; r < records; ++r) {
            const std::int32_t anchor = route_anchor(rdram, r, route_record::kFirstNodeSlot + node);
            // Node anchors may come in any order, so the greatest one not past the point is
            // sought, and negative ones are ignored. With 12, -1 and 4, point 10 gives record 2.
            // Equal anchors keep the earlier record.
            if (anchor >= 0 && anchor <= point && anchor > found_anchor) {
                found = r;
                found_anchor = anchor;
            }
        }
        if (found >= 0) return found;
        const std::uint32_t record = path_node_address(rdram, node);
        // No anchor lies before the point here, so the search goes on from where this node is
        // entered: the linked path and the point on it. A negative node leads to the main path
        // case above.
        node = mem_s8(rdram, record + path_node::kEntryNode);
        point = mem_u16(rdram, record + path_node::kEntryPoint);
        ++depth;
    }
}

// Finds the smallest and largest x, y and z over the main path and the nodes of the bounded kind.
// With no points at all the starting values are stored, leaving the minimum above the maximum.
void compute_path_bounds(std::uint8_t* rdram) {
    std::array<std::int16_t, 3> low{32767, 32767, 32767};
    std::array<std::int16_t, 3> high{-32767, -32767, -32767};
    const std::uint32_t first = runtime::mem_u32(rdram, g_path_points_source.address);
    const std::int32_t total = mem_u16(rdram, g_path_point_total.address);
    const std::int32_t main_count = main_point_count(rdram);
    const std::int32_t nodes = path_node_count(rdram);
    // Tells whether a point belongs to a bounded node by checking its address against each such
    // node's range. The end is exclusive, so a node with no points contains nothing.
    const auto bounded = [&](std::uint32_t address) {
        for (std::int32_t n = 0; n < nodes; ++n) {
            const std::uint32_t record = path_node_address(rdram, n);
            if (mem_u8(rdram, record + path_node::kKind) != path_node::kKindBounded) continue;
            const std::uint32_t begin = runtime::mem_u32(rdram, record + path_node::kPoints);
            const std::uint32_t end = begin + kPathPointSize * mem_u16(rdram, record + path_node::kPointCount);
            if (address >= begin && address < end) return true;
        }
        return false;
    };
    for (std::int32_t q = 0; q < total; ++q) {
        const std::uint32_t address = first + kPathPointSize * static_cast<std::uint32_t>(q);
        // The first main_count points of the array count without a test; the ones after them
        // belong in the bounds only through a bounded node.
        if (q >= main_count && !bounded(address)) continue;
        const PathPosition p = read_path_position(rdram, address);
        const std::array<std::int16_t, 3> c{p.x, p.y, p.z};
        for (std::size_t a = 0; a < 3; ++a) {
            if (c[a] < low[a]) low[a] = c[a];
            if (c[a] > high[a]) high[a] = c[a];
        }
    }
    for (std::uint32_t a = 0; a < 3; ++a) {
        write_s16(rdram, g_path_bounds_min.address + 2 * a, low[a]);
        write_s16(rdram, g_path_bounds_max.address + 2 * a, high[a]);
    }
}

void path_nodes_link(std::uint8_t* rdram, runtime::GuestCpuContext*) { link_path_nodes(rdram); }

// Takes the point's address in a3, the node in t1 and the entry flag in t2, and writes the linked
// node to the address in a0 and the point to the one in t0. Both are full words, so the main path
// is written as a 32-bit -1.
void path_link_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const PathLink link = find_path_link(rdram, runtime::guest_address(ctx->r[runtime::kA3]),
                                         static_cast<std::int32_t>(ctx->r[runtime::kT1]), ctx->r[runtime::kT2] != 0);
    runtime::write_u32(rdram, runtime::guest_address(ctx->r[runtime::kA0]), static_cast<std::uint32_t>(link.node));
    runtime::write_u32(rdram, runtime::guest_address(ctx->r[runtime::kT0]), static_cast<std::uint32_t>(link.point));
}

void path_section_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t section = find_path_section(rdram, runtime::arg_s32(rdram, ctx, 0),
                                                   runtime::arg_s32(rdram, ctx, 1), runtime::arg_s32(rdram, ctx, 3));
    // On failure the caller's output word is left as it was, so it means something only when the
    // result is 1.
    if (section < 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 2), static_cast<std::uint32_t>(section));
    runtime::return_u32(ctx, 1);
}

void path_visit_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, visit_path_node(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1)) ? 1 : 0);
}

void path_bounds_compute(std::uint8_t* rdram, runtime::GuestCpuContext*) { compute_path_bounds(rdram); }

namespace {

constexpr std::array<runtime::GuestFunctionRow, 5> kPathLinkRows{{
    {routine::path_bounds_compute, path_bounds_compute, 0x198},
    {routine::path_visit_node, path_visit_node, 0x134},
    {routine::path_section_find, path_section_find, 0x158},
    {routine::path_link_find, path_link_find, 0x204},
    {routine::path_nodes_link, path_nodes_link, 0x1F8},
}};

}  // namespace

runtime::GuestFunctionRows path_link_rows() { return kPathLinkRows; }

}  // namespace game
