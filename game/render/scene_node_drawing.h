#pragma once
// One scene node's geometry for one view: the level of detail by distance (or a fixed one),
// reflection mapping, palette, material or texture window, primitive and environment colours
// with a fade by distance, the level's display list, and what undoes the node's own state.
#include <cstdint>

#include "game/render/display_list.h"
#include "game/render/trigonometry.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// ObjectDef and its ObjectLod entries.
namespace object_def {
inline constexpr std::uint32_t kLodCount = 0x16;  // s16, 1..4
inline constexpr std::uint32_t kLods = 0x18;      // 16-byte entries
inline constexpr std::uint32_t kLodBytes = 16;
inline constexpr std::uint32_t kMaxLods = 4;
inline constexpr std::uint32_t kLodTexture = 0x0;   // u16 ResourceHandle
inline constexpr std::uint32_t kLodFlags = 0x2;     // u16 LodFlags
inline constexpr std::uint32_t kLodDistance = 0x4;  // float
inline constexpr std::uint32_t kLodList = 0x8;
}  // namespace object_def

namespace lod_flag {
inline constexpr std::uint16_t kMaterial = 0x1;
inline constexpr std::uint16_t kReloadPalette = 0x2;
inline constexpr std::uint16_t kPrimitiveColour = 0x4;
inline constexpr std::uint16_t kLighting = 0x10;
inline constexpr std::uint16_t kMaterialFromEntry = 0x8000;
}  // namespace lod_flag

// What the tree walk hands one node's drawing.
struct NodeDraw {
    std::uint32_t node;
    std::uint32_t view;
    std::uint32_t parent;  // 0 at the top
    std::uint32_t depth;
    bool distance_owner_above;
    std::uint32_t palette;  // inherited PaletteAssetEntry, 0 none
    Vec3f parent_world;     // the parent's position summed along its ancestors (depth 2 and more)
};

// For resident code: true when the node's level was drawn (nothing is appended otherwise).
bool draw_scene_node(DisplayListCursor& list, runtime::GuestCpuContext* ctx, const NodeDraw& draw);

// scene_node_draw: s7 node, t0 view, a1 parent node, a2 depth, a3 distance owner above; the
// caller's stack word at sp+0 the address of the list's pointer word, at sp+0x18 the inherited
// palette. v0 1 when drawn, else 0.
void scene_node_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scene_node_drawing_rows();

}  // namespace game
