// The scene-node table. A record is free when its kind is -1 or its index is at or above the
// count; creation reuses the lowest free index first, freeing trims the count past free
// records at the top. There are no parent links: a parent is the node whose first-child link
// names the child, found by scanning. Nothing here blocks, so no other guest thread sees a
// half-changed tree.
//
// The table holds 600 records. A request for a 601st node cannot be answered (callers use the
// index without checking), so it ends the run with a record. Kind -1 (what a failed
// object-definition lookup hands on) marks a free record, so a node is neither made with it
// (creation answers -1) nor given it; each refusal leaves a record. Indices outside the table are
// ignored by every routine that would write through them, and the recursive walks stop at a
// depth no valid tree reaches, so damaged links cannot run away with the host.
#include "game/core_services/scene_nodes.h"

#include <algorithm>
#include <cstdio>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace sn = scene_node;

// A freeing walk recurses once per sibling as well as per child, so a valid tree of 600 nodes can
// nest up to depth 599. The limit of 601 therefore lets every undamaged tree through and stops
// only walks that go round in a loop.
constexpr std::uint32_t kDepthLimit = kSceneNodeCapacity + 1;

// Only the low 16 bits of the guest register count: 0x0001FFFF reads as -1, so garbage in the
// upper half cannot change the index.
std::int32_t node_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx, int index) {
    return static_cast<std::int16_t>(arg_u32(rdram, ctx, index));
}

// Reads one of the record's signed 16-bit fields. An index outside the table yields -1, the same
// answer as an absent link, so walks end on a bad index without a check of their own. Use it only
// for the 16-bit fields (kind, first child, next sibling, lighting).
std::int32_t link(const std::uint8_t* rdram, std::int32_t node, std::uint32_t field) {
    return is_scene_node(node) ? mem_s16(rdram, scene_node_address(node) + field) : kNoNode;
}

// The value is cut to 16 bits, so -1 is stored as 0xFFFF and link reads it back as -1. Writes to
// an index outside the table are dropped without a report.
void set_link(std::uint8_t* rdram, std::int32_t node, std::uint32_t field, std::int32_t value) {
    if (is_scene_node(node)) write_u16(rdram, scene_node_address(node) + field, static_cast<std::uint16_t>(value));
}

// The raw count, which may lie outside 0 to 600 if guest memory is damaged. Loops use scan_limit
// instead; take_record needs the raw value to tell a full or damaged table from one with room.
std::int32_t node_count(const std::uint8_t* rdram) { return mem_s32(rdram, g_scene_node_count.address); }

// Indices below the count, within the table.
std::int32_t scan_limit(const std::uint8_t* rdram) {
    return std::clamp(node_count(rdram), 0, static_cast<std::int32_t>(kSceneNodeCapacity));
}

// The root is a 16-bit index in a global of its own, not a link in a record, so find_linking
// cannot find it and free_node has to handle it as a separate case.
std::int32_t root(const std::uint8_t* rdram) { return mem_s16(rdram, g_scene_root.address); }
void set_root(std::uint8_t* rdram, std::int32_t node) {
    write_u16(rdram, g_scene_root.address, static_cast<std::uint16_t>(node));
}

// An index outside the table also reads as free here, because link answers -1 for it. The callers
// below only ask about indices inside the table.
bool is_free(const std::uint8_t* rdram, std::int32_t node) { return link(rdram, node, sn::kKind) == kNoNode; }

// Only reports. The caller then returns from that one level, leaving the branch below it as it is,
// while the outer levels carry on with their own work.
void report_runaway(const char* walk, std::int32_t node) {
    std::printf("SCENE_NODE_WALK_STOPPED: %s at node %d\n", walk, node);
}

// Follows next-sibling links from start and returns start itself when it has none. The walk ends
// on a negative link, on coming back round to start, or after 600 steps, which bounds a loop that
// does not pass through start.
std::int32_t last_sibling(const std::uint8_t* rdram, std::int32_t start) {
    std::int32_t node = start;
    for (std::uint32_t steps = kSceneNodeCapacity; steps > 0; --steps) {
        const std::int32_t next = link(rdram, node, sn::kNextSibling);
        if (next < 0 || next == start) break;
        node = next;
    }
    return node;
}

// Finds the lowest-numbered record whose given link names the node: with kFirstChild that is the
// parent, with kNextSibling the previous sibling. A parent is found only from its first child; for
// a later sibling the answer is -1. Each call scans the whole used part of the table.
std::int32_t find_linking(const std::uint8_t* rdram, std::uint32_t field, std::int32_t node) {
    const std::int32_t limit = scan_limit(rdram);
    for (std::int32_t i = 0; i < limit; ++i) {
        if (link(rdram, i, field) == node) return i;
    }
    return kNoNode;
}

// Puts the node at the end of the parent's child chain, or of the root chain for a negative
// parent, so siblings keep the order in which they were attached. The node's own next-sibling link
// is not touched: any nodes chained behind it come along. It is not removed from an earlier place
// either, so the caller must pass a node that is not linked yet.
void attach(std::uint8_t* rdram, std::int32_t node, std::int32_t parent) {
    if (parent < 0) {
        if (root(rdram) < 0) {
            set_root(rdram, node);
        } else {
            set_link(rdram, last_sibling(rdram, root(rdram)), sn::kNextSibling, node);
        }
        return;
    }
    const std::int32_t first = link(rdram, parent, sn::kFirstChild);
    if (first == kNoNode) {
        set_link(rdram, parent, sn::kFirstChild, node);
    } else {
        set_link(rdram, last_sibling(rdram, first), sn::kNextSibling, node);
    }
}

// Does not return, so take_record has no failure value and its caller can use the index unchecked.
[[noreturn]] void report_table_full() {
    std::printf("SCENE_NODES_EXHAUSTED: all %u scene nodes are in use\n", kSceneNodeCapacity);
    runtime::end_process(1);
}

// Returns an index but does not mark it as taken: a reused record still reads as free until the
// caller writes its kind. That must happen before the next call, or the same index is handed out
// twice.
std::int32_t take_record(std::uint8_t* rdram) {
    const std::int32_t limit = scan_limit(rdram);
    for (std::int32_t i = 0; i < limit; ++i) {
        if (is_free(rdram, i)) return i;
    }
    const std::int32_t count = node_count(rdram);
    // Reached only when no record below the count is free. With count 600 there is no room left; a
    // negative count means a damaged global and ends the run in the same way.
    if (count < 0 || count >= static_cast<std::int32_t>(kSceneNodeCapacity)) report_table_full();
    // The new record lies directly above the used part: with a count of 12, index 12 is returned
    // and the count becomes 13.
    write_u32(rdram, g_scene_node_count.address, static_cast<std::uint32_t>(count + 1));
    return count;
}

// Frees the chosen later siblings and children first, then closes the gap the node leaves in its
// chain, and finally marks the record free. Nested calls pass true for both switches, so whole
// subtrees go. Without children, the child records stay in use and keep their kind, but this
// node's link to them is cleared.
void free_node(std::uint8_t* rdram, std::int32_t node, bool children, bool siblings, std::uint32_t depth) {
    if (!is_scene_node(node)) return;
    if (depth > kDepthLimit) {
        report_runaway("free", node);
        return;
    }
    if (siblings) {
        const std::int32_t sibling = link(rdram, node, sn::kNextSibling);
        if (sibling >= 0) {
            free_node(rdram, sibling, true, true, depth + 1);
            // The nested call normally unlinks the sibling from this node already. Clearing the
            // link here also covers a call that stopped at the depth limit, so the next link read
            // below does not name a record meant to be gone.
            set_link(rdram, node, sn::kNextSibling, kNoNode);
        }
    }
    if (children) {
        const std::int32_t child = link(rdram, node, sn::kFirstChild);
        if (child >= 0) {
            free_node(rdram, child, true, true, depth + 1);
            set_link(rdram, node, sn::kFirstChild, kNoNode);
        }
    }
    // Read only after the sibling step: it is -1 if the siblings were freed, otherwise the sibling
    // that takes this node's place. Example: a parent's first child is 4 and 4 links to 7. Freeing
    // 4 makes 7 the first child; freeing 7 instead finds 4 as the previous sibling and sets its
    // link to -1.
    const std::int32_t next = link(rdram, node, sn::kNextSibling);
    const std::int32_t parent = find_linking(rdram, sn::kFirstChild, node);
    if (parent >= 0) {
        set_link(rdram, parent, sn::kFirstChild, next);
    } else if (root(rdram) == node) {
        set_root(rdram, next);
    } else {
        const std::int32_t previous = find_linking(rdram, sn::kNextSibling, node);
        if (previous >= 0) set_link(rdram, previous, sn::kNextSibling, next);
    }
    // Must come after the unlinking above, which still needs the node's place in the tree. From
    // here on the record can be handed out again.
    set_link(rdram, node, sn::kKind, kNoNode);
    set_link(rdram, node, sn::kFirstChild, kNoNode);
    set_link(rdram, node, sn::kNextSibling, kNoNode);
    std::int32_t count = node_count(rdram);
    // Only freeing the topmost used record lowers the count. Example: with count 10 and records 7
    // and 8 already free, freeing 9 lowers the count to 7, provided 6 is in use. Freeing 5 instead
    // leaves the count at 10, and index 5 becomes a gap for take_record to reuse.
    if (node + 1 == count) {
        --count;
        while (count > 0 && is_free(rdram, count - 1)) --count;
        write_u32(rdram, g_scene_node_count.address, static_cast<std::uint32_t>(count));
    }
}

// Does no range check, as the address is computed directly; the node must be inside the table. The
// callers check is_scene_node first, and so does apply_to_chain for each node it visits.
void or_flags(std::uint8_t* rdram, std::int32_t node, std::uint32_t bits) {
    const std::uint32_t address = scene_node_address(node) + sn::kFlags;
    write_u32(rdram, address, mem_u32(rdram, address) | bits);
}

// The second argument is the mask of bits to keep, not the bits to clear. The same precondition on
// the node holds as for or_flags.
void and_flags(std::uint8_t* rdram, std::int32_t node, std::uint32_t bits) {
    const std::uint32_t address = scene_node_address(node) + sn::kFlags;
    write_u32(rdram, address, mem_u32(rdram, address) & bits);
}

// `node`, each later sibling and all their subtrees get `change` applied.
template <typename Change>
void apply_to_chain(std::uint8_t* rdram, std::int32_t node, Change change, std::uint32_t depth) {
    // Depth counts child levels only, since siblings are handled by the loop below, which has its
    // own limit of 600 steps. Both limits are needed: one stops loops through child links, the
    // other loops through sibling links.
    if (depth > kDepthLimit) {
        report_runaway("flags", node);
        return;
    }
    for (std::uint32_t steps = kSceneNodeCapacity; is_scene_node(node) && steps > 0; --steps) {
        // The node is changed before its links are read, so a change passed in here must leave the
        // first-child and next-sibling fields alone. Those used below touch only the flag word.
        change(node);
        const std::int32_t child = link(rdram, node, sn::kFirstChild);
        if (child >= 0) apply_to_chain(rdram, child, change, depth + 1);
        node = link(rdram, node, sn::kNextSibling);
    }
}

// Moves a view mask to its place in the flag word, where a set bit means hidden in that view. Mask
// 4 (view 2) becomes 0x400, and kAllViews (15) becomes 0xF00.
std::uint32_t view_bits(std::uint32_t views) { return views << sn::kViewHideShift; }

}  // namespace

std::int32_t guest_scene_node_create(std::uint8_t* rdram, std::uint16_t kind, std::uint32_t transform,
                                     std::int32_t parent, std::uint32_t flags) {
    // The handle of a failed definition lookup is -1, the kind that marks a free record: such a
    // node would stay linked under its parent while the table hands its record out again, and the
    // next node made there would be linked to itself. It is refused; callers get no node (-1),
    // which every routine here ignores.
    if (static_cast<std::int16_t>(kind) == kNoNode) {
        std::printf("SCENE_NODE_REFUSED: kind -1 (no object definition) under parent %d\n", parent);
        std::fflush(stdout);
        return kNoNode;
    }
    const std::int32_t node = take_record(rdram);
    // Keeps the largest count reached so far. Freeing lowers the count but not this mark.
    if (mem_s32(rdram, g_scene_node_high_mark.address) < node_count(rdram)) {
        write_u32(rdram, g_scene_node_high_mark.address, static_cast<std::uint32_t>(node_count(rdram)));
    }
    const std::uint32_t record = scene_node_address(node);
    write_u32(rdram, record + sn::kFlags, flags);
    write_u32(rdram, record + sn::kBounds, 0);
    write_u32(rdram, record + sn::kTransform, transform);
    write_u16(rdram, record + sn::kKind, kind);
    // A reused record must have its links cleared before attach, or the new node would bring old
    // siblings or children into the tree.
    set_link(rdram, node, sn::kFirstChild, kNoNode);
    set_link(rdram, node, sn::kNextSibling, kNoNode);
    set_link(rdram, node, sn::kLighting, kNoNode);
    // Clears nine words, offsets 0x1C to 0x3C inclusive: the lights word, the four textures, the
    // two words after them, the override and the first colour.
    for (std::uint32_t field = sn::kLights; field <= sn::kColour; field += 4) write_u32(rdram, record + field, 0);
    runtime::write_f32(rdram, record + sn::kScale, 1.0f);
    runtime::write_f32(rdram, record + sn::kWeight, 1.0f);
    // Comes last, so the node enters the tree only with its kind, transform and links in place.
    attach(rdram, node, parent);
    return node;
}

void guest_scene_node_free(std::uint8_t* rdram, std::int32_t node, bool children, bool siblings) {
    free_node(rdram, node, children, siblings, 0);
}

// Hides nodes. Mode 0 sets bit 31 and ignores the view mask; the other modes set the view bits: 1
// on the node alone, 2 on the node and its subtree, 3 on the node, its later siblings and all
// their subtrees. Any other mode does nothing.
void guest_scene_node_set_flags(std::uint8_t* rdram, std::int32_t node, std::uint32_t mode, std::uint32_t views) {
    if (!is_scene_node(node)) return;
    const std::uint32_t bits = view_bits(views);
    auto set = [rdram, bits](std::int32_t n) { or_flags(rdram, n, bits); };
    switch (mode) {
        case 0:
            or_flags(rdram, node, sn::kNotDrawn);
            break;
        case 1:
            set(node);
            break;
        case 2:
            set(node);
            // Starts at the first child rather than at the node, because apply_to_chain would
            // otherwise go on to the node's own later siblings.
            if (link(rdram, node, sn::kFirstChild) >= 0)
                apply_to_chain(rdram, link(rdram, node, sn::kFirstChild), set, 1);
            break;
        case 3:
            apply_to_chain(rdram, node, set, 0);
            break;
        default:
            break;
    }
}

// Shows nodes. The modes are numbered one lower than in guest_scene_node_set_flags for the same
// reach: 0 is the node alone, 1 adds its subtree, 2 adds later siblings with theirs. Passing the
// same mode number to both routines does not undo a change.
void guest_scene_node_clear_flags(std::uint8_t* rdram, std::int32_t node, std::uint32_t mode, std::uint32_t views) {
    if (!is_scene_node(node)) return;
    // Bit 31 is cleared whatever the view mask is. For mask 1 the kept bits are 0x7FFFFEFF, so bit
    // 31 and the hide bit of view 0 go and the rest stays.
    const std::uint32_t keep = ~(sn::kNotDrawn | view_bits(views));
    auto clear = [rdram, keep](std::int32_t n) { and_flags(rdram, n, keep); };
    switch (mode) {
        case 0:
            clear(node);
            break;
        case 1:
            clear(node);
            if (link(rdram, node, sn::kFirstChild) >= 0) {
                apply_to_chain(rdram, link(rdram, node, sn::kFirstChild), clear, 1);
            }
            break;
        case 2:
            apply_to_chain(rdram, node, clear, 0);
            break;
        default:
            break;
    }
}

void guest_object_node_show(std::uint8_t* rdram, std::uint32_t object, bool show) {
    const std::int32_t node = mem_s16(rdram, object + 6);
    if (show) {
        guest_scene_node_clear_flags(rdram, node, 0, kAllViews);
    } else {
        // Hiding sets the four view bits and leaves bit 31 alone, while showing clears both kinds.
        // Showing an object therefore also undoes an earlier mode 0 hide of its node.
        guest_scene_node_set_flags(rdram, node, 1, kAllViews);
    }
}

void guest_object_node_show_in_view(std::uint8_t* rdram, std::uint32_t object, std::int32_t view, bool show) {
    if (view < 0) {
        guest_object_node_show(rdram, object, show);
        return;
    }
    const std::int32_t node = mem_s16(rdram, object + 6);
    // The shift count is kept to 0 to 31, because shifting a 32-bit value by more is undefined in
    // C++. View 3 gives mask 8, which lands in the flag word as 0x800.
    const std::uint32_t mask = 1u << (static_cast<std::uint32_t>(view) & 31u);
    if (show) {
        guest_scene_node_clear_flags(rdram, node, 0, mask);
    } else {
        guest_scene_node_set_flags(rdram, node, 1, mask);
    }
}

// The result is a guest address, with 0 for an index outside the table.
// guest_scene_node_set_transform relies on that 0 to skip its writes.
std::uint32_t guest_scene_node_transform(const std::uint8_t* rdram, std::int32_t node) {
    return is_scene_node(node) ? mem_u32(rdram, scene_node_address(node) + sn::kTransform) : 0;
}

// Writes into the block the node points to, not into the node record, so anything else using that
// block sees the change. A zero position or matrix address leaves that part unchanged. Values are
// copied as raw words: the matrix fills offsets 0x00 to 0x20 and the position 0x24 to 0x2C, 0x30
// bytes in all.
void guest_scene_node_set_transform(std::uint8_t* rdram, std::int32_t node, std::uint32_t position,
                                    std::uint32_t matrix) {
    const std::uint32_t transform = guest_scene_node_transform(rdram, node);
    if (transform == 0) return;
    if (position != 0) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            write_u32(rdram, transform + kTransformPosition + 4 * i, mem_u32(rdram, position + 4 * i));
        }
    }
    if (matrix != 0) {
        for (std::uint32_t i = 0; i < 9; ++i) write_u32(rdram, transform + 4 * i, mem_u32(rdram, matrix + 4 * i));
    }
}

void guest_scene_node_set_texture(std::uint8_t* rdram, std::int32_t node, std::uint32_t texture, std::int32_t slot) {
    // Slots above 3 are refused, as the word written would fall outside the four texture slots.
    // Negative slots pass and reach the loop that fills all four.
    if (!is_scene_node(node) || slot > 3) return;
    const std::uint32_t textures = scene_node_address(node) + sn::kTextures;
    if (slot >= 0) {
        write_u32(rdram, textures + 4u * static_cast<std::uint32_t>(slot), texture);
        return;
    }
    for (std::uint32_t i = 0; i < 4; ++i) write_u32(rdram, textures + 4 * i, texture);
}

void guest_scene_node_set_kind(std::uint8_t* rdram, std::int32_t node, std::uint16_t kind) {
    if (!is_scene_node(node)) return;
    // Kind -1 would make a linked node read as free (see creation); the node keeps its kind.
    if (static_cast<std::int16_t>(kind) == kNoNode) {
        std::printf("SCENE_NODE_REFUSED: kind -1 (no object definition) for node %d, which keeps kind %d\n", node,
                    link(rdram, node, sn::kKind));
        std::fflush(stdout);
        return;
    }
    write_u16(rdram, scene_node_address(node) + sn::kKind, kind);
}

// Answers -1 both for a free record and for an index outside the table.
std::int16_t guest_scene_node_kind(const std::uint8_t* rdram, std::int32_t node) {
    return static_cast<std::int16_t>(link(rdram, node, sn::kKind));
}

void guest_scene_node_set_colour(std::uint8_t* rdram, std::int32_t node, std::uint32_t rgba) {
    if (is_scene_node(node)) write_u32(rdram, scene_node_address(node) + sn::kColour, rgba);
}

void guest_scene_node_set_colour_b(std::uint8_t* rdram, std::int32_t node, std::uint32_t rgba) {
    if (is_scene_node(node)) write_u32(rdram, scene_node_address(node) + sn::kColourB, rgba);
}

std::uint32_t guest_scene_node_flags(const std::uint8_t* rdram, std::int32_t node) {
    return is_scene_node(node) ? mem_u32(rdram, scene_node_address(node) + sn::kFlags) : 0;
}

// Replaces the whole word, view bits included. To change single bits, start from
// guest_scene_node_flags, as guest_scene_node_blink does.
void guest_scene_node_set_flag_word(std::uint8_t* rdram, std::int32_t node, std::uint32_t flags) {
    if (is_scene_node(node)) write_u32(rdram, scene_node_address(node) + sn::kFlags, flags);
}

bool guest_scene_node_not_drawn(const std::uint8_t* rdram, std::int32_t node) {
    return (guest_scene_node_flags(rdram, node) & sn::kNotDrawn) != 0;
}

void guest_scene_node_blink(std::uint8_t* rdram, std::int32_t node, bool was_not_drawn, bool blink) {
    // Keeps the view bits and every other flag, so only bit 31 changes. With blink set, a node
    // that was drawn gets the bit and one that was not loses it. For an index outside the table
    // the flags read as 0 and the write is dropped.
    const std::uint32_t others = guest_scene_node_flags(rdram, node) & ~sn::kNotDrawn;
    guest_scene_node_set_flag_word(rdram, node, blink && !was_not_drawn ? others | sn::kNotDrawn : others);
}

void scene_node_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The kind is cut to 16 bits, so a guest value of 0xFFFFFFFF arrives as 0xFFFF and is refused
    // as kind -1.
    runtime::return_s32(
        ctx, guest_scene_node_create(rdram, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1),
                                     node_arg(rdram, ctx, 2), arg_u32(rdram, ctx, 3)));
}

void scene_node_add(std::uint8_t* rdram, GuestCpuContext* ctx) { scene_node_create(rdram, ctx); }

void scene_node_attach(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t node = node_arg(rdram, ctx, 0);
    // The check is needed here because attach would store an index outside the table as a link or
    // as the root.
    if (is_scene_node(node)) attach(rdram, node, node_arg(rdram, ctx, 1));
}

void scene_node_last_sibling(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, last_sibling(rdram, node_arg(rdram, ctx, 0)));
}

void scene_node_find_prev_sibling(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, find_linking(rdram, sn::kNextSibling, node_arg(rdram, ctx, 0)));
}

void scene_node_find_parent(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, find_linking(rdram, sn::kFirstChild, node_arg(rdram, ctx, 0)));
}

void scene_node_free_recursive(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_free(rdram, node_arg(rdram, ctx, 0), arg_u32(rdram, ctx, 1) != 0, arg_u32(rdram, ctx, 2) != 0);
}

void scene_node_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Later siblings are kept: the next one moves up into the freed node's place in the chain.
    guest_scene_node_free(rdram, node_arg(rdram, ctx, 0), arg_u32(rdram, ctx, 1) != 0, false);
}

void scene_node_free_single(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_free(rdram, node_arg(rdram, ctx, 0), false, false);
}

void scene_node_set_flags(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_set_flags(rdram, node_arg(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void scene_node_clear_flags(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_clear_flags(rdram, node_arg(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void object_node_show(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // s0 is not an argument register in the MIPS calling convention, so this routine reads its
    // inputs straight from the register file instead of through arg_u32.
    const auto show = static_cast<std::uint32_t>(ctx->r[runtime::kS0]);
    guest_object_node_show(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kA3]), show != 0);
    runtime::return_u32(ctx, show);
}

void object_node_show_in_view(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto show = static_cast<std::uint32_t>(ctx->r[runtime::kS0]);
    guest_object_node_show_in_view(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kT0]),
                                   static_cast<std::int32_t>(ctx->r[runtime::kA3]), show != 0);
    runtime::return_u32(ctx, show);
}

void scene_node_get_transform(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_scene_node_transform(rdram, node_arg(rdram, ctx, 0)));
}

void scene_node_set_transform(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_set_transform(rdram, node_arg(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void scene_node_set_texture(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_set_texture(rdram, node_arg(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                 runtime::arg_s32(rdram, ctx, 2));
}

void scene_node_set_colour(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The colour is read from guest memory before the node index is checked, so a1 must be a
    // readable address even when the node will be ignored.
    guest_scene_node_set_colour(rdram, node_arg(rdram, ctx, 0), mem_u32(rdram, arg_u32(rdram, ctx, 1)));
}

void scene_node_set_colour_b(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_set_colour_b(rdram, node_arg(rdram, ctx, 0), mem_u32(rdram, arg_u32(rdram, ctx, 1)));
}

void scene_node_set_kind(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_set_kind(rdram, node_arg(rdram, ctx, 0), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
}

void scene_node_get_next_sibling(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, link(rdram, node_arg(rdram, ctx, 0), sn::kNextSibling));
}

void scene_node_get_first_child(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, link(rdram, node_arg(rdram, ctx, 0), sn::kFirstChild));
}

void scene_node_set_flag_word(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_scene_node_set_flag_word(rdram, node_arg(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void scene_node_get_flag_word(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_scene_node_flags(rdram, node_arg(rdram, ctx, 0)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSceneNodeRows[] = {
    {routine::scene_node_get_next_sibling, scene_node_get_next_sibling, 0},
    {routine::scene_node_get_first_child, scene_node_get_first_child, 0},
    {routine::scene_node_set_flag_word, scene_node_set_flag_word, 0},
    {routine::scene_node_get_flag_word, scene_node_get_flag_word, 0},
    {routine::scene_node_set_flags, scene_node_set_flags, 0},
    {routine::scene_node_clear_flags, scene_node_clear_flags, 0},
    {routine::object_node_show, object_node_show, 0},
    {routine::scene_node_get_transform, scene_node_get_transform, 0},
    {routine::scene_node_set_transform, scene_node_set_transform, 0},
    {routine::scene_node_set_texture, scene_node_set_texture, 0},
    {routine::object_node_show_in_view, object_node_show_in_view, 0},
    {routine::scene_node_set_colour, scene_node_set_colour, 0},
    {routine::scene_node_last_sibling, scene_node_last_sibling, 0},
    {routine::scene_node_attach, scene_node_attach, 0},
    {routine::scene_node_create, scene_node_create, 0},
    {routine::scene_node_add, scene_node_add, 0},
    {routine::scene_node_find_prev_sibling, scene_node_find_prev_sibling, 0},
    {routine::scene_node_find_parent, scene_node_find_parent, 0},
    {routine::scene_node_free_recursive, scene_node_free_recursive, 0},
    {routine::scene_node_free, scene_node_free, 0},
    {routine::scene_node_free_single, scene_node_free_single, 0},
    {routine::scene_node_set_kind, scene_node_set_kind, 0},
    {routine::scene_node_set_colour_b, scene_node_set_colour_b, 0},
};

}  // namespace

// Hands out the table that pairs each guest routine with the function here that stands for it. A
// new routine needs a row in it as well as its declaration.
runtime::GuestFunctionRows scene_node_rows() { return kSceneNodeRows; }

}  // namespace game
