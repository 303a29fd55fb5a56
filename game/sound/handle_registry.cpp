// The handle registry. A sound the game starts gets a handle from a serial counter that
// skips -1 and every handle still in use; the handle's node, kept in a list sorted by
// handle, names the handle word of its first instance, and the instances of one handle
// are chained through their next and previous links. A handle lives while its node is in
// the active list, that is until its last instance is unlinked.
//
// The lists hold at most the 32 nodes there are, so every walk stops after that many steps.
// An instance gives its node back only while the node still names that instance.
#include "game/sound/handle_registry.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/engine_instances.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using I = SoundEngineInstance;
using N = SoundHandleNode;

// One step more than there are nodes, so a full list is walked to its end while a damaged,
// circular one still terminates.
constexpr std::uint32_t kListStepLimit = N::kCount + 1;

std::uint32_t node_address(std::uint32_t index) { return g_sound_handle_nodes.address + N::kSize * index; }

// Accepts only the exact start of a node inside the pool. Links come from guest memory, so every
// one is tested here before it is followed; an address 4 bytes into a node fails the remainder
// test.
bool is_node(std::uint32_t address) {
    return address >= g_sound_handle_nodes.address && address < g_sound_handle_nodes.end() &&
           (address - g_sound_handle_nodes.address) % N::kSize == 0;
}

// The node following `node` in a list, or 0; a link that names no node ends the list.
std::uint32_t next_node(const std::uint8_t* rdram, std::uint32_t node) {
    const std::uint32_t next = mem_u32(rdram, node + N::kNext);
    return is_node(next) ? next : 0;
}

// Puts the node at the head, so the node freed last is the next one handed out. Its old handle and
// first word stay in it until it is assigned again.
void push_free(std::uint8_t* rdram, std::uint32_t node) {
    const std::uint32_t head = mem_u32(rdram, g_sound_handle_free.address);
    write_u32(rdram, node + N::kNext, head);
    write_u32(rdram, node + N::kPrevious, 0);
    if (is_node(head)) write_u32(rdram, head + N::kPrevious, node);
    write_u32(rdram, g_sound_handle_free.address, node);
}

// Compares addresses, not handles, because a freed node still holds its last handle.
bool in_active_list(const std::uint8_t* rdram, std::uint32_t wanted) {
    std::uint32_t node = mem_u32(rdram, g_sound_handle_active.address);
    for (std::uint32_t step = 0; is_node(node) && step < kListStepLimit; ++step) {
        if (node == wanted) return true;
        node = next_node(rdram, node);
    }
    return false;
}

// Takes the node out by its own links, with no check that it is in the active list; the caller
// must know that. The node's links remain as they were until push_free overwrites them.
void remove_active(std::uint8_t* rdram, std::uint32_t node) {
    const std::uint32_t next = mem_u32(rdram, node + N::kNext);
    const std::uint32_t previous = mem_u32(rdram, node + N::kPrevious);
    if (is_node(previous)) {
        write_u32(rdram, previous + N::kNext, next);
    } else {
        // No previous node means this one was the head, so the list now begins at its successor,
        // or is empty when that is 0.
        write_u32(rdram, g_sound_handle_active.address, next);
    }
    if (is_node(next)) write_u32(rdram, next + N::kPrevious, previous);
}

}  // namespace

// Chains all nodes into the free list in address order and empties the active list, so every
// handle given out earlier stops resolving. The serial restarts at 0.
void init_handle_pool(std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < N::kCount; ++i) {
        const std::uint32_t node = node_address(i);
        write_u32(rdram, node + N::kNext, i + 1 < N::kCount ? node_address(i + 1) : 0);
        write_u32(rdram, node + N::kPrevious, i > 0 ? node_address(i - 1) : 0);
    }
    write_u32(rdram, g_sound_handle_free.address, node_address(0));
    write_u32(rdram, g_sound_handle_active.address, 0);
    write_u32(rdram, g_sound_engine_handle_serial.address, 0);
}

// Returns the counter's value and stores the next one. After 0xFFFFFFFE has been returned the
// counter holds -1, so the following call returns 0 instead and stores 1.
std::uint32_t next_handle_serial(std::uint8_t* rdram) {
    std::uint32_t serial = mem_u32(rdram, g_sound_engine_handle_serial.address);
    if (serial == kNoHandle) serial = 0;
    write_u32(rdram, g_sound_engine_handle_serial.address, serial + 1);
    return serial;
}

// The instance must already carry its handle word, because the node copies it as the first word of
// the chain. If no node is free the result is -1 and the instance is left untouched, though a
// serial has been used up.
std::uint32_t assign_instance_handle(std::uint8_t* rdram, std::uint32_t instance) {
    std::uint32_t handle = next_handle_serial(rdram);
    // The sorted place: after the last node whose handle is at most the new one.
    std::uint32_t before = 0;
    std::uint32_t node = mem_u32(rdram, g_sound_handle_active.address);
    for (std::uint32_t step = 0; is_node(node) && step < kListStepLimit; ++step) {
        const std::uint32_t carried = mem_u32(rdram, node + N::kHandle);
        if (carried > handle) break;
        // The serial is in use, so take the next and keep walking; the sorted order puts any
        // further clash ahead. With 5, 6 and 9 active and the serial at 5, the handle becomes 6,
        // then 7, and the walk ends at 9 with the place after 6.
        if (carried == handle) handle = next_handle_serial(rdram);
        before = node;
        node = next_node(rdram, node);
    }
    const std::uint32_t taken = mem_u32(rdram, g_sound_handle_free.address);
    if (!is_node(taken)) return kNoHandle;
    const std::uint32_t next_free = mem_u32(rdram, taken + N::kNext);
    write_u32(rdram, g_sound_handle_free.address, is_node(next_free) ? next_free : 0);
    if (is_node(next_free)) write_u32(rdram, next_free + N::kPrevious, 0);
    // The successor is read before any link is changed, since the writes below overwrite the very
    // links it comes from.
    const std::uint32_t after = before == 0 ? mem_u32(rdram, g_sound_handle_active.address) : next_node(rdram, before);
    write_u32(rdram, taken + N::kPrevious, before);
    write_u32(rdram, taken + N::kNext, is_node(after) ? after : 0);
    if (before == 0) {
        write_u32(rdram, g_sound_handle_active.address, taken);
    } else {
        write_u32(rdram, before + N::kNext, taken);
    }
    if (is_node(after)) write_u32(rdram, after + N::kPrevious, taken);
    write_u32(rdram, taken + N::kHandle, handle);
    // From here a lookup of the handle leads to this instance, and the instance can find its node
    // again when it is unlinked.
    write_u32(rdram, taken + N::kFirstWord, mem_u32(rdram, instance + I::kHandle));
    write_u32(rdram, instance + I::kHandleNode, taken);
    return handle;
}

// The list is sorted, so the first larger handle proves the wanted one absent and ends the search.
// Returns the node's address, or 0.
std::uint32_t find_handle_node(const std::uint8_t* rdram, std::uint32_t handle) {
    std::uint32_t node = mem_u32(rdram, g_sound_handle_active.address);
    for (std::uint32_t step = 0; is_node(node) && step < kListStepLimit; ++step) {
        const std::uint32_t carried = mem_u32(rdram, node + N::kHandle);
        if (carried == handle) return node;
        if (carried > handle) return 0;
        node = next_node(rdram, node);
    }
    return 0;
}

// Takes an instance out of its handle's chain. The first instance has no previous link and answers
// for the node: it frees the node when it is alone, or passes it to its successor. Any other
// instance just joins its neighbours. The instance's own handle and links are not cleared here.
void unlink_instance_handle(std::uint8_t* rdram, std::uint32_t instance) {
    // This comes before the early return, so the channel is released even for an instance without
    // a handle.
    release_channel(rdram, instance);
    const std::uint32_t word = mem_u32(rdram, instance + I::kHandle);
    if (word == kNoHandle) return;
    const std::uint32_t next = mem_u32(rdram, instance + I::kNextLink);
    const std::uint32_t previous = mem_u32(rdram, instance + I::kPreviousLink);
    const std::uint32_t next_instance = next == kNoHandle ? 0 : instance_of_word(next);
    if (previous == kNoHandle) {
        const std::uint32_t node = mem_u32(rdram, instance + I::kHandleNode);
        // The node may have been freed and assigned to another sound since. Its first word then
        // differs, and this instance must leave it alone.
        const bool owns_node = is_node(node) && mem_u32(rdram, node + N::kFirstWord) == word;
        if (next == kNoHandle) {
            // A node that is already free must not be pushed again: at the head of the free list
            // it would end up linked to itself.
            if (owns_node && in_active_list(rdram, node)) {
                remove_active(rdram, node);
                push_free(rdram, node);
            }
        } else if (next_instance != 0) {
            // The handle outlives its first instance. In a chain A, B, C, unlinking A makes the
            // node name B, so a lookup now finds B, and B inherits the duty of freeing the node.
            if (owns_node) write_u32(rdram, node + N::kFirstWord, next);
            write_u32(rdram, next_instance + I::kPreviousLink, kNoHandle);
            write_u32(rdram, next_instance + I::kHandleNode, node);
        }
        return;
    }
    const std::uint32_t previous_instance = instance_of_word(previous);
    // When the last instance leaves, next is -1, and storing it makes the previous instance the
    // new end of the chain. The node is not involved, as the first instance stays.
    if (previous_instance != 0) write_u32(rdram, previous_instance + I::kNextLink, next);
    if (next_instance != 0) write_u32(rdram, next_instance + I::kPreviousLink, previous);
}

void sound_handle_pool_init(std::uint8_t* rdram, GuestCpuContext*) { init_handle_pool(rdram); }

void sound_handle_serial_next(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, next_handle_serial(rdram));
}

void sound_instance_assign_handle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, assign_instance_handle(rdram, arg_u32(rdram, ctx, 0)));
}

// Hands the guest the node's address, not the handle word of the first instance, and 0 when the
// handle is not active.
void sound_handle_node_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, find_handle_node(rdram, arg_u32(rdram, ctx, 0)));
}

void sound_instance_unlink_handle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    unlink_instance_handle(rdram, arg_u32(rdram, ctx, 0));
}

namespace {

constexpr runtime::GuestFunctionRow kHandleRegistryRows[] = {
    {routine::sound_handle_pool_init, sound_handle_pool_init, 0},
    {routine::sound_handle_node_find, sound_handle_node_find, 0},
    {routine::sound_handle_serial_next, sound_handle_serial_next, 0},
    {routine::sound_instance_unlink_handle, sound_instance_unlink_handle, 0},
    {routine::sound_instance_assign_handle, sound_instance_assign_handle, 0},
};

}  // namespace

runtime::GuestFunctionRows handle_registry_rows() { return kHandleRegistryRows; }

}  // namespace game
