#pragma once
// The scene-node tree: 600 fixed 68-byte records in guest memory, named by index (-1 =
// none), each with a flag word, a transform it points to, scale, kind, first-child and
// next-sibling links, lighting, four texture slots and two colours. Roots are chained from
// g_scene_root through their next-sibling links. The frame drawing walks the tree; the game's
// code creates, links, frees, shows and hides nodes through these routines.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSceneNodeCapacity = 600;
inline constexpr std::uint32_t kSceneNodeSize = 0x44;

namespace scene_node {
inline constexpr std::uint32_t kFlags = 0x00;
inline constexpr std::uint32_t kBounds = 0x04;
inline constexpr std::uint32_t kTransform = 0x08;  // NodeTransform: Mat3, then a Vec3 at +0x24
inline constexpr std::uint32_t kScale = 0x0C;      // float
inline constexpr std::uint32_t kWeight = 0x10;     // float
inline constexpr std::uint32_t kKind = 0x14;       // s16, -1 = free record
inline constexpr std::uint32_t kFirstChild = 0x16;
inline constexpr std::uint32_t kNextSibling = 0x18;
inline constexpr std::uint32_t kLighting = 0x1A;
inline constexpr std::uint32_t kLights = 0x1C;
inline constexpr std::uint32_t kTextures = 0x20;  // four words
inline constexpr std::uint32_t kOverride = 0x38;
inline constexpr std::uint32_t kColour = 0x3C;
inline constexpr std::uint32_t kColourB = 0x40;
// Flag bits.
inline constexpr std::uint32_t kNotDrawn = 1u << 31;
inline constexpr std::uint32_t kViewHideShift = 8;
}  // namespace scene_node

// NodeTransform: a Mat3 and the position.
inline constexpr std::uint32_t kTransformPosition = 0x24;
inline constexpr std::uint32_t kTransformBytes = 0x30;

inline constexpr std::int32_t kNoNode = -1;
inline constexpr std::uint32_t kAllViews = 15;

// Guest address of node `node`; only for indices inside the table.
inline constexpr std::uint32_t scene_node_address(std::int32_t node) {
    return g_scene_nodes.address + kSceneNodeSize * static_cast<std::uint32_t>(node);
}
inline constexpr bool is_scene_node(std::int32_t node) {
    return node >= 0 && node < static_cast<std::int32_t>(kSceneNodeCapacity);
}

// --- For resident code calling them directly ---
// The new node's index, or kNoNode when `kind` is -1 (refused, nothing linked).
std::int32_t guest_scene_node_create(std::uint8_t* rdram, std::uint16_t kind, std::uint32_t transform,
                                     std::int32_t parent, std::uint32_t flags);
void guest_scene_node_free(std::uint8_t* rdram, std::int32_t node, bool children, bool siblings);
void guest_scene_node_set_flags(std::uint8_t* rdram, std::int32_t node, std::uint32_t mode, std::uint32_t views);
void guest_scene_node_clear_flags(std::uint8_t* rdram, std::int32_t node, std::uint32_t mode, std::uint32_t views);
// The node of the object at `object` (its s16 +6) shown in every view, or hidden in every view.
void guest_object_node_show(std::uint8_t* rdram, std::uint32_t object, bool show);
// Shown or hidden in view `view` only; a negative view means every view.
void guest_object_node_show_in_view(std::uint8_t* rdram, std::uint32_t object, std::int32_t view, bool show);
void guest_scene_node_set_transform(std::uint8_t* rdram, std::int32_t node, std::uint32_t position,
                                    std::uint32_t matrix);
void guest_scene_node_set_texture(std::uint8_t* rdram, std::int32_t node, std::uint32_t texture, std::int32_t slot);
std::uint32_t guest_scene_node_transform(const std::uint8_t* rdram, std::int32_t node);
// Kind -1 is refused (the node keeps its kind), as a linked node of that kind would read as free.
void guest_scene_node_set_kind(std::uint8_t* rdram, std::int32_t node, std::uint16_t kind);
std::int16_t guest_scene_node_kind(const std::uint8_t* rdram, std::int32_t node);
void guest_scene_node_set_colour(std::uint8_t* rdram, std::int32_t node, std::uint32_t rgba);
void guest_scene_node_set_colour_b(std::uint8_t* rdram, std::int32_t node, std::uint32_t rgba);
std::uint32_t guest_scene_node_flags(const std::uint8_t* rdram, std::int32_t node);
void guest_scene_node_set_flag_word(std::uint8_t* rdram, std::int32_t node, std::uint32_t flags);
// True when the node's bit 31 (not drawn at all) is set.
bool guest_scene_node_not_drawn(const std::uint8_t* rdram, std::int32_t node);
// Ends a frame of a blinking node: with `blink`, bit 31 becomes the opposite of what it was when
// the frame began (`was_not_drawn`), so the node is drawn every other frame although the show
// calls of the frame clear the bit; without, bit 31 is cleared.
void guest_scene_node_blink(std::uint8_t* rdram, std::int32_t node, bool was_not_drawn, bool blink);

// --- Guest routines (node indices are the low 16 bits of their register, sign-extended) ---
// scene_node_create, scene_node_add: a0 kind, a1 transform, a2 parent, a3 flag word; v0 node,
// or -1 (nothing made or linked) for kind -1, which would read as a free record.
void scene_node_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_attach: a0 node, a1 parent (negative = the root chain).
void scene_node_attach(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_last_sibling, scene_node_find_prev_sibling, scene_node_find_parent: a0 node; v0.
void scene_node_last_sibling(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_find_prev_sibling(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_find_parent(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_free_recursive: a0 node, a1 with children, a2 with later siblings.
void scene_node_free_recursive(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_free: a0 node, a1 with children. scene_node_free_single: a0 node.
void scene_node_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_free_single(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_set_flags, scene_node_clear_flags: a0 node, a1 mode, a2 view mask.
void scene_node_set_flags(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_clear_flags(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_node_show: a3 game object, s0 show switch; v0 = s0.
void object_node_show(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_node_show_in_view: t0 game object, a3 view (negative = all), s0 show switch; v0 = s0.
void object_node_show_in_view(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_get_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_set_transform: a0 node, a1 position or 0, a2 matrix or 0.
void scene_node_set_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_set_texture: a0 node, a1 word, a2 slot (negative = all four).
void scene_node_set_texture(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_set_colour, scene_node_set_colour_b: a0 node, a1 address of a colour word.
void scene_node_set_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_set_colour_b(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_set_kind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The field accessors: a0 node (a1 the value to store).
void scene_node_get_next_sibling(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_get_first_child(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_set_flag_word(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void scene_node_get_flag_word(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scene_node_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_scene_nodes.width == kSceneNodeSize * kSceneNodeCapacity);

}  // namespace game
