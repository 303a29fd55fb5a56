#pragma once
// The region tree over the track's ground plane: finding the cell (a leaf node's quadrant)
// that holds a ground position, climbing from any node and descending to the leaf.
#include <cstdint>

#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// A cell: the leaf node and its quadrant (bit 0: x at or above the middle, bit 1: z below it).
struct TrackCell {
    std::uint32_t node = 0;  // 0 = none
    std::uint32_t quadrant = 0;
};

// The cell's ground bounds, half-open: [x_lo, x_hi) by [z_lo, z_hi).
struct TrackCellBounds {
    std::int32_t x_lo, x_hi, z_lo, z_hi;
};

TrackCellBounds track_cell_bounds(const std::uint8_t* rdram, const TrackCell& cell);

// From `node`, which holds the point, down to the leaf; node 0 when a set child bit names
// child 0 or the walk meets an index outside the tree or a loop (noted in `faults`).
TrackCell track_region_descend_from(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t node,
                                    std::int16_t x, std::int16_t z, TrackWalkFaults& faults);
// From `start` (0 = the root) up through the parents until a node holds the point, then down.
TrackCell track_region_find(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t start, std::int16_t x,
                            std::int16_t z, TrackWalkFaults& faults);

// track_region_descend / track_region_lookup: a0 node (lookup: 0 = the root), a1 x, a2 z (s16),
// a3 halfword that receives the quadrant; v0 the leaf node or 0.
void track_region_descend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void track_region_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_region_rows();

}  // namespace game
