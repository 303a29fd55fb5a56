#pragma once
// Scene-node routines over the tree's links: moving a node under another parent, creating a node
// visible in chosen views, finding a node's parent, and summing a node's translations up to the
// root.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// For resident code: the node whose child chain holds `node`, -1 when none.
std::int32_t guest_scene_node_parent_of(const std::uint8_t* rdram, std::int32_t node);
// For resident code: the sum of the translations of `node` and its ancestors into `out`.
void guest_scene_node_world_position(std::uint8_t* rdram, std::uint32_t out, std::int32_t node);

// scene_node_reparent: a0 node, a1 new parent (negative = the root list).
void scene_node_reparent(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_create_masked: a0 handle, a1 transform, a2 view mask, a3 parent, sp+16 flag word; v0 node.
void scene_node_create_masked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_parent_of: a0 node; v0 its parent, -1 when none.
void scene_node_parent_of(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_world_position: a0 output (three floats), a1 node.
void scene_node_world_position(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scene_node_relation_rows();

}  // namespace game
