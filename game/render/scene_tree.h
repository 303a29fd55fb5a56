#pragma once
// The walk of the scene-node tree for one view: for each node to be seen its matrix, lights,
// culling block, geometry and children, and the matching matrix pop; nodes of the two later
// passes are recorded in the main walk and drawn by walks of their own.
#include <cstdint>

#include "game/render/display_list.h"
#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_scene_pass_a{0x80124FC4u, 2, "g_scene_pass_a"};
inline constexpr GuestGlobal g_scene_deferred_a{0x80124FCCu, 2, "g_scene_deferred_a"};  // s16 node, -1 none
inline constexpr GuestGlobal g_scene_pass_b{0x80124FE0u, 2, "g_scene_pass_b"};
inline constexpr GuestGlobal g_scene_deferred_b{0x80124FE2u, 2, "g_scene_deferred_b"};
inline constexpr GuestGlobal g_inline_list{0x80161430u, 4, "g_inline_list"};  // open culling block, 0 none
inline constexpr GuestGlobal g_node_pos{0x80124F78u, 12, "g_node_pos"};
inline constexpr GuestGlobal g_bound_vertices{0x80157248u, 16 * 1024, "g_bound_vertices"};
inline constexpr GuestGlobal g_cull_box_a{0x8011EF10u, 8 * 16, "g_cull_box_a"};
inline constexpr GuestGlobal g_cull_box_b{0x8011EF90u, 8 * 16, "g_cull_box_b"};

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
GuestGlobals scene_tree_globals();

}  // namespace game
