// A point's cell is found by climbing from the node the caller knows until a node's bounds hold
// the point and descending from there by quadrants; a leaf quadrant is the cell. Midpoints
// truncate toward zero, so cells of negative ranges split where the game's own code splits them.
// The parent and child indices come from the track resource: each is checked against the
// header's node count, and neither walk takes more steps than there are nodes, so a link out of
// the tree or a loop ends as "no cell" with one fault record instead of a stray read or a hang.
#include "game/system_services/track/track_regions.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace tr = track_region;

std::int32_t middle(std::int32_t lo, std::int32_t hi) { return (lo + hi) / 2; }

bool holds(const std::uint8_t* rdram, std::uint32_t node, std::int16_t x, std::int16_t z) {
    return mem_s16(rdram, node + tr::kXMin) <= x && x < mem_s16(rdram, node + tr::kXMax) &&
           mem_s16(rdram, node + tr::kZMin) <= z && z < mem_s16(rdram, node + tr::kZMax);
}

std::uint32_t quadrant_of(const std::uint8_t* rdram, std::uint32_t node, std::int16_t x, std::int16_t z) {
    const std::int32_t mid_x = middle(mem_s16(rdram, node + tr::kXMin), mem_s16(rdram, node + tr::kXMax));
    const std::int32_t mid_z = middle(mem_s16(rdram, node + tr::kZMin), mem_s16(rdram, node + tr::kZMax));
    return (x >= mid_x ? 1u : 0u) + (z < mid_z ? 2u : 0u);
}

}  // namespace

TrackCellBounds track_cell_bounds(const std::uint8_t* rdram, const TrackCell& cell) {
    const std::int32_t x_min = mem_s16(rdram, cell.node + tr::kXMin);
    const std::int32_t x_max = mem_s16(rdram, cell.node + tr::kXMax);
    const std::int32_t z_min = mem_s16(rdram, cell.node + tr::kZMin);
    const std::int32_t z_max = mem_s16(rdram, cell.node + tr::kZMax);
    const std::int32_t mid_x = middle(x_min, x_max);
    const std::int32_t mid_z = middle(z_min, z_max);
    const bool right = (cell.quadrant & 1u) != 0;
    const bool low = (cell.quadrant & 2u) != 0;
    return {right ? mid_x : x_min, right ? x_max : mid_x, low ? z_min : mid_z, low ? mid_z : z_max};
}

TrackCell track_region_descend_from(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t node,
                                    std::int16_t x, std::int16_t z, TrackWalkFaults& faults) {
    for (std::uint32_t steps = 0; steps <= track.region_count; ++steps) {
        const std::uint32_t q = quadrant_of(rdram, node, x, z);
        if ((mem_u8(rdram, node + tr::kMask) >> q & 1u) == 0) return {node, q};
        const std::uint16_t child = mem_u16(rdram, node + tr::kQuadrants + 2 * q);
        if (child == 0) return {};
        const std::uint32_t next = track.region(child);
        if (next == 0) {
            faults.note("region child outside the tree", node);
            return {};
        }
        node = next;
    }
    faults.note("region children loop", node);
    return {};
}

TrackCell track_region_find(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t start, std::int16_t x,
                            std::int16_t z, TrackWalkFaults& faults) {
    std::uint32_t node = start == 0 ? track.regions : start;
    if (track.region_count == 0) return {};
    if (!track.is_region(node)) {
        faults.note("region walk starts outside the tree", node);
        return {};
    }
    for (std::uint32_t steps = 0; !holds(rdram, node, x, z); ++steps) {
        const std::int16_t parent = mem_s16(rdram, node + tr::kParent);
        if (parent == -1) return {};
        const std::uint32_t next = track.region(parent);
        if (next == 0 || steps >= track.region_count) {
            faults.note(next == 0 ? "region parent outside the tree" : "region parents loop", node);
            return {};
        }
        node = next;
    }
    return track_region_descend_from(rdram, track, node, x, z, faults);
}

namespace {

void answer(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const TrackCell& cell) {
    if (cell.node != 0)
        runtime::write_u16(rdram, runtime::arg_u32(rdram, ctx, 3), static_cast<std::uint16_t>(cell.quadrant));
    runtime::return_u32(ctx, cell.node);
}

std::int16_t coordinate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, int index) {
    return static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, index));
}

}  // namespace

void track_region_descend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const TrackLayout track = track_layout(rdram);
    const std::uint32_t node = runtime::arg_u32(rdram, ctx, 0);
    TrackWalkFaults faults;
    if (!track.is_region(node)) {
        faults.note("region walk starts outside the tree", node);
        answer(rdram, ctx, {});
        return;
    }
    answer(rdram, ctx,
           track_region_descend_from(rdram, track, node, coordinate(rdram, ctx, 1), coordinate(rdram, ctx, 2), faults));
}

void track_region_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const TrackLayout track = track_layout(rdram);
    TrackWalkFaults faults;
    answer(rdram, ctx,
           track_region_find(rdram, track, runtime::arg_u32(rdram, ctx, 0), coordinate(rdram, ctx, 1),
                             coordinate(rdram, ctx, 2), faults));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTrackRegionRows[] = {
    {routine::track_region_descend, track_region_descend, 0},
    {routine::track_region_lookup, track_region_lookup, 0},
};

}  // namespace

runtime::GuestFunctionRows track_region_rows() { return kTrackRegionRows; }

}  // namespace game
