#pragma once
// The walk of the scene-node tree for one view: for each node to be seen its matrix, lights,
// culling block, geometry and children, and the matching matrix pop; nodes of the two later
// passes are recorded in the main walk and drawn by walks of their own.
#include <cstdint>

#include "game/render/display_list.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// SceneNodeFlags the scene drawing acts on.
namespace node_flag {
inline constexpr std::uint32_t kFixedLodIndex = 0x3;
inline constexpr std::uint32_t kFixedLod = 0x4;
inline constexpr std::uint32_t kDistanceOwner = 0x8;
inline constexpr std::uint32_t kCullBoxA = 0x10;
inline constexpr std::uint32_t kCullBoxB = 0x20;
inline constexpr std::uint32_t kNoMatrix = 0x80;
inline constexpr std::uint32_t kHiddenInView0 = 0x100;
inline constexpr std::uint32_t kViewVertex = 0x1000;
inline constexpr std::uint32_t kPrimitiveColour = 0x2000;
inline constexpr std::uint32_t kEnvironmentColour = 0x4000;
inline constexpr std::uint32_t kFacesCameraY = 0x8000;
inline constexpr std::uint32_t kFacesCamera = 0x10000;
inline constexpr std::uint32_t kPassA = 0x40000;
inline constexpr std::uint32_t kReflection = 0x80000;
inline constexpr std::uint32_t kAlphaFade = 0x200000;
inline constexpr std::uint32_t kFar = 0x400000;
inline constexpr std::uint32_t kPassB = 0x800000;
inline constexpr std::uint32_t kSwitchedOff = 1u << 31;
inline constexpr std::uint32_t hidden_in_view(std::uint32_t view) { return kHiddenInView0 << view; }
}  // namespace node_flag

// The arguments of one walk over a sibling chain.
struct SceneWalk {
    std::uint32_t view;
    std::uint32_t depth;
    bool force_push;
    bool distance_owner;
    std::uint32_t palette;  // inherited PaletteAssetEntry, 0 none
};

// For resident code: walks the chain from `first` (under `parent`, 0 at the top) onto the
// cursor's list; the number of nodes drawn.
std::uint32_t draw_scene_chain(DisplayListCursor& list, runtime::GuestCpuContext* ctx, std::uint32_t parent,
                               std::uint32_t first, const SceneWalk& walk);
// scene_node_visible_in_view: the node lacks the view's hide bit, or something under it is seen.
bool node_visible_in_view(std::uint8_t* rdram, std::uint32_t node, std::uint32_t view);
bool subtree_visible_in_view(std::uint8_t* rdram, std::uint32_t first, std::uint32_t view);

// scene_tree_draw: a0 address of the list's pointer word, a1 parent node (0 at the top),
// a2 first node of the chain, a3 view, sp+16 depth, sp+20 force push, sp+24 distance owner,
// sp+28 inherited palette; v0 the number of nodes drawn.
void scene_tree_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_visible_in_view, scene_subtree_visible_in_view: a0 node, a1 view; v0 0 or 1.
void scene_node_visible_in_view(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_subtree_visible_in_view(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scene_tree_rows();

}  // namespace game
