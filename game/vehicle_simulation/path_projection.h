#pragma once
// Carries a position on a side path over to the stretch of the main path (or of the parent
// path) that the side path bypasses, in proportion to how far along the side path it lies, so
// that vehicles on different branches can be measured on one scale and put back on their route.
#include <cstdint>

#include "game/race_support/path_walking.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// True when the main path's points, the node table and every node's points lie in guest RAM.
bool path_points_in_ram(const std::uint8_t* rdram);
// The main-path equivalent of (node, point) for a node of 0 or more; with `stop` the projection
// ends at the first node whose kind is not 0. `out` starts as the given position and holds the
// last position written; false when a walk met a refused node or the data would not end.
bool project_path_position(std::uint8_t* rdram, std::int32_t node, std::int32_t point, bool stop, PathStep& out);
// The position `back` points behind (node, point), following entry links back to the main path.
PathStep walk_path_back(const std::uint8_t* rdram, std::int32_t node, std::int32_t point, std::int32_t back);

// path_position_project: a0 node, a1 point, a2 out node (s32 address), a3 out point (s32
// address), stack +0x10 stop flag; v0 1 done, 0 failed.
void path_position_project(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_position_project_step: as above, stack +0x14 the depth.
void path_position_project_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_entry_trace: a0 node, a1 point, a2 out main point, a3 out points (s32 addresses),
// stack +0x10 depth; v0 1, 0 when a node is refused.
void path_entry_trace(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_exit_trace: a0 node, a1 point, a2 out node, a3 out point, stack +0x10 out points (s32
// addresses), +0x14 stop flag, +0x18 depth; v0 1, 0 when a node is refused.
void path_exit_trace(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// path_walk_back: a0 node, a1 point, a2 points back, a3 out node, stack +0x10 out point.
void path_walk_back(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows path_projection_rows();

}  // namespace game
