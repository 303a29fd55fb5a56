// Nodes keep no parent link: a parent is found by walking every node's child chain. A node's
// world position here is the plain sum of the translations up its ancestors (rotations are not
// applied), which is what the placed course objects need for their distance tests. Every chain
// and every climb is bounded by the table's 600 records, so a damaged link ends a walk instead of
// looping.
#include "game/system_services/scene/scene_node_relations.h"

#include <algorithm>

#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace sn = scene_node;

// XORed over a view mask shifted up by 8, so a view whose mask bit is set ends with its flag bit
// clear. Mask 0x1 gives 0x100 ^ 0xF00 = 0xE00.
constexpr std::uint32_t kViewMaskFlip = 0xF00;

// Node indices are the low 16 bits of the argument read as signed, so 0xFFFF arrives as -1
// whatever the upper half holds.
std::int32_t node_arg(const std::uint8_t* rdram, const runtime::GuestCpuContext* ctx, int index) {
    return static_cast<std::int16_t>(arg_u32(rdram, ctx, index));
}

// An index outside the table reads as the end of a chain, so callers can follow links without
// checking each one.
std::int32_t link(const std::uint8_t* rdram, std::int32_t node, std::uint32_t field) {
    return is_scene_node(node) ? mem_s16(rdram, scene_node_address(node) + field) : kNoNode;
}

// The count comes from guest memory: a negative one scans nothing, and one of 700 scans the 600
// records the table has.
std::int32_t scan_limit(const std::uint8_t* rdram) {
    return std::clamp(runtime::mem_s32(rdram, g_scene_node_count.address), 0,
                      static_cast<std::int32_t>(kSceneNodeCapacity));
}

// The node's translation, or 0 when its transform does not lie in guest RAM.
std::uint32_t translation(const std::uint8_t* rdram, std::int32_t node) {
    // `node` must already be known to be a scene node, since its record is read unchecked. Only
    // the position address is tested, for the 12 bytes of three floats.
    const std::uint32_t position = mem_u32(rdram, scene_node_address(node) + sn::kTransform) + kTransformPosition;
    return runtime::guest_ram_bytes_from(position) >= 12 ? position : 0;
}

}  // namespace

// Tries each record as a possible parent and walks its whole sibling chain, so any child is found,
// not just the first. If several chains hold the node, the lowest index wins. A node in the root
// list is in no child chain and gives -1.
std::int32_t guest_scene_node_parent_of(const std::uint8_t* rdram, std::int32_t node) {
    const std::int32_t limit = scan_limit(rdram);
    for (std::int32_t i = 0; i < limit; ++i) {
        std::int32_t child = link(rdram, i, sn::kFirstChild);
        for (std::uint32_t steps = 0; child != kNoNode && steps < kSceneNodeCapacity; ++steps) {
            if (child == node) return i;
            child = link(rdram, child, sn::kNextSibling);
        }
    }
    return kNoNode;
}

// Starts from the node's own translation and adds one ancestor at a time: (1, 2, 3) under (10, 0,
// 0) under (0, 5, 0) gives (11, 7, 3). An invalid node, or one whose transform is outside guest
// RAM, gives three zeros.
void guest_scene_node_world_position(std::uint8_t* rdram, std::uint32_t out, std::int32_t node) {
    const std::uint32_t own = is_scene_node(node) ? translation(rdram, node) : 0;
    for (std::uint32_t k = 0; k < 3; ++k)
        runtime::write_u32(rdram, out + 4 * k, own != 0 ? mem_u32(rdram, own + 4 * k) : 0);
    if (own == 0) return;
    // The sum builds up in `out` itself, so `out` must not overlap an ancestor's translation that
    // is still to be read. Every step up costs another full parent search.
    std::int32_t ancestor = guest_scene_node_parent_of(rdram, node);
    for (std::uint32_t steps = 0; is_scene_node(ancestor) && steps < kSceneNodeCapacity; ++steps) {
        // An ancestor with no readable transform adds nothing, but the climb goes on past it.
        const std::uint32_t position = translation(rdram, ancestor);
        for (std::uint32_t k = 0; position != 0 && k < 3; ++k)
            runtime::write_f32(rdram, out + 4 * k,
                               runtime::mem_f32(rdram, out + 4 * k) + runtime::mem_f32(rdram, position + 4 * k));
        ancestor = guest_scene_node_parent_of(rdram, ancestor);
    }
}

// Takes the node out of its present chain, then has the attach routine link it under the new
// parent. Its first-child link is left alone here, so its subtree moves with it.
void scene_node_reparent(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t node = node_arg(rdram, ctx, 0);
    const std::int32_t parent = node_arg(rdram, ctx, 1);
    if (!is_scene_node(node)) return;
    const std::uint32_t address = scene_node_address(node);
    // Read before the link is cleared below: this is the sibling that closes the gap the node
    // leaves.
    const std::int32_t next = mem_s16(rdram, address + sn::kNextSibling);
    const auto p = static_cast<std::int16_t>(GuestCall(rdram, ctx).s32(node).call(routine::scene_node_find_parent));
    if (p != kNoNode) {
        if (p == parent) return;
        // Treats the node as the head of p's child chain; siblings ahead of it would be lost by
        // this write. A node with no parent reported is handled below as the head of the root list
        // or as a later member of some chain.
        runtime::write_u16(rdram, scene_node_address(p) + sn::kFirstChild, static_cast<std::uint16_t>(next));
    } else if (mem_s16(rdram, g_scene_root.address) == node) {
        runtime::write_u16(rdram, g_scene_root.address, static_cast<std::uint16_t>(next));
    } else {
        const auto before =
            static_cast<std::int16_t>(GuestCall(rdram, ctx).s32(node).call(routine::scene_node_find_prev_sibling));
        if (is_scene_node(before))
            runtime::write_u16(rdram, scene_node_address(before) + sn::kNextSibling, static_cast<std::uint16_t>(next));
    }
    // Without this the node would still point at its former siblings when it is attached.
    runtime::write_u16(rdram, address + sn::kNextSibling, static_cast<std::uint16_t>(kNoNode));
    GuestCall(rdram, ctx).s32(node).s32(parent).call(routine::scene_node_attach);
}

void scene_node_create_masked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    const std::uint32_t transform = arg_u32(rdram, ctx, 1);
    const auto mask = static_cast<std::int16_t>(arg_u32(rdram, ctx, 2));
    const std::int32_t parent = node_arg(rdram, ctx, 3);
    // The caller's flags are ORed in, so a bit from 8 to 11 already set there stays set whatever
    // the mask says. Mask bits above the low four are not flipped and land in bit 12 and up.
    const std::uint32_t flags = arg_u32(rdram, ctx, 4) | ((static_cast<std::uint32_t>(mask) << 8) ^ kViewMaskFlip);
    runtime::return_u32(
        ctx, GuestCall(rdram, ctx).u32(handle).u32(transform).s32(parent).u32(flags).call(routine::scene_node_create));
}

void scene_node_parent_of(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_s32(ctx, guest_scene_node_parent_of(rdram, node_arg(rdram, ctx, 0)));
}

void scene_node_world_position(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_scene_node_world_position(rdram, arg_u32(rdram, ctx, 0), node_arg(rdram, ctx, 1));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSceneNodeRelationRows[] = {
    {routine::scene_node_reparent, scene_node_reparent, 0},
    {routine::scene_node_parent_of, scene_node_parent_of, 0},
    {routine::scene_node_create_masked, scene_node_create_masked, 0},
    {routine::scene_node_world_position, scene_node_world_position, 0},
};

}  // namespace

runtime::GuestFunctionRows scene_node_relation_rows() { return kSceneNodeRelationRows; }

}  // namespace game
