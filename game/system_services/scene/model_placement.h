#pragma once
// A model set's placement tree turned into scene nodes (or, for names of known part kinds, into
// model instances), the nodes' bounding boxes, and the look-ups over placements and nodes by
// position and by name.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// ModelPlacement (104 bytes; placement i at the word g_model_placements + 104 i).
namespace placement {
inline constexpr std::uint32_t kName = 0x00;  // 16 bytes, NUL-terminated
inline constexpr std::uint32_t kTransform = 0x10;
inline constexpr std::uint32_t kMatrix = 0x10;
inline constexpr std::uint32_t kPosition = 0x34;
inline constexpr std::uint32_t kNodeFlags = 0x40;
inline constexpr std::uint32_t kNext = 0x44;        // s16, -1 = last of its level
inline constexpr std::uint32_t kFirstChild = 0x46;  // s16, -1 = none
inline constexpr std::uint32_t kHandle = 0x4C;
inline constexpr std::uint32_t kBoxMin = 0x50;
inline constexpr std::uint32_t kBoxMax = 0x5C;
inline constexpr std::uint32_t kSize = 104;
}  // namespace placement

inline constexpr std::uint32_t kBoxVertexSize = 16;
inline constexpr std::uint32_t kBoxVertices = 8;

// The address of the ObjectDef a handle names, or 0 when its slot is not loaded or the entry lies
// past the slot's table.
std::uint32_t loaded_object_def(const std::uint8_t* rdram, std::int32_t handle);

// model_tree_build: a0 first placement of a level (0 = nothing), a1 parent node.
void model_tree_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// node_bbox_build: a0 box minimum, a1 box maximum, a2 node.
void node_bbox_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// placement_region_find: a0 point; v0 the node named like the first placement whose box holds it, or -1.
void placement_region_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_find_by_name: a0 name; v0 the first node whose definition has that name, or -1.
void scene_node_find_by_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_def_radius: a0 handle; f0 the definition's radius, 0.0 for a handle of nothing loaded.
void object_def_radius(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// model_set_load_by_name: a0 set name, a1 parent node; v0 the set's first node (-1 = none).
void model_set_load_by_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// model_set_pointers_clear: the set table and the placement array forgotten.
void model_set_pointers_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows model_placement_rows();

}  // namespace game
