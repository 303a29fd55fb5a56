// The six sequence nodes are shared with the sound command thread, which plays and frees them,
// so a node is taken and linked under the sound lock. With all six pending nothing is posted:
// an announcement is dropped rather than a pending sequence taken over.
#include "game/vehicle_simulation/sound_sequence_posting.h"

#include <algorithm>

#include "game/core_services/queue_lock.h"
#include "game/core_services/sound_sequences.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Takes a node from the free list, gives it a fresh handle, fills it in and links it into the list
// of pending sequences. sound_sequence_post holds the sound lock from before the allocation until
// the node is linked and marked active, because the allocator itself takes no lock. The free list,
// the pending list and the serial number for handles all live in guest memory and depend on that
// lock.
constexpr std::uint32_t kListFirst = 0x08;  // word of a list header: its first element
// A 32-bit shift by 32 or more is undefined in C++, so only the low five bits of the stored shift
// are used.
constexpr std::uint32_t kShiftBits = 0x1F;
constexpr std::int32_t kEmptySlot = -1;
constexpr int kCountArgument = 4;  // sp+16
// Arguments count in words from a0, so number 5 is the one at sp+20.
constexpr int kFirstSoundArgument = 5;

}  // namespace

void sound_sequence_node_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t node = mem_u32(rdram, g_sound_sequence_free_list.address + kListFirst);
    // An empty free list leaves everything untouched, the serial included.
    if (node == 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    GuestCall(rdram, ctx).u32(g_sound_sequence_free_list.address).u32(node).call(routine::list_remove);
    runtime::write_u8(rdram, node + sound_sequence::kOnFreeList, 0);
    const std::uint32_t mask = mem_u32(rdram, g_sound_handle_mask.address);
    const std::uint32_t shift = mem_u32(rdram, g_sound_handle_shift.address) & kShiftBits;
    const std::uint32_t serial = mem_u32(rdram, g_sound_sequence_serial.address);
    // The bits under the mask stay with the node and the serial replaces those above. With mask
    // 0xFF and shift 8, an old handle 0x0302 and serial 5 give 0x0502, so a handle kept from the
    // node's earlier use no longer matches.
    const std::uint32_t handle = (mem_u32(rdram, node + sound_sequence::kHandle) & mask) | (serial << shift);
    runtime::write_u32(rdram, node + sound_sequence::kHandle, handle);
    // The serial restarts at 1 once it fills the bits outside the mask, so the wrap does not bring
    // back serial 0. With mask 0xFF and shift 8 the largest is 0xFFFFFF.
    runtime::write_u32(rdram, g_sound_sequence_serial.address, serial >= (~mask >> shift) ? 1 : serial + 1);
    runtime::return_u32(ctx, node);
}

void sound_sequence_post(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t priority = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t timeout = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t mode = runtime::arg_u32(rdram, ctx, 2);
    const std::uint32_t owner = runtime::arg_u32(rdram, ctx, 3);
    // The clamp bounds the local array below: a negative count posts no sounds and a larger one is
    // cut to the slots a node has.
    const std::int32_t count =
        std::clamp<std::int32_t>(runtime::arg_s32(rdram, ctx, kCountArgument), 0, sound_sequence::kSlots);
    std::int32_t sounds[sound_sequence::kSlots];
    for (std::int32_t k = 0; k < count; ++k) {
        // Copied out before the first nested call, since nested calls pass their own arguments
        // through the same context.
        sounds[k] = runtime::arg_s32(rdram, ctx, kFirstSoundArgument + k);
    }

    take_queue_lock(rdram, ctx, g_sound_lock.address);
    const std::uint32_t node = GuestCall(rdram, ctx).call(routine::sound_sequence_node_alloc);
    if (node == 0) {
        // This early exit must give the lock back as well, or the sound thread would wait on it
        // for good.
        give_queue_lock(rdram, ctx, g_sound_lock.address);
        runtime::return_s32(ctx, kNoSoundSequence);
        return;
    }
    runtime::write_u8(rdram, node + sound_sequence::kPriorityBase, static_cast<std::uint8_t>(priority));
    // The start time is the game clock at posting, not at the moment a sound begins.
    runtime::write_f32(rdram, node + sound_sequence::kStartTime, runtime::mem_f32(rdram, g_game_clock.address));
    runtime::write_u32(rdram, node + sound_sequence::kTimeout, timeout);
    runtime::write_u32(rdram, node + sound_sequence::kMode, mode);
    runtime::write_u8(rdram, node + sound_sequence::kStop, 0);
    runtime::write_u8(rdram, node + sound_sequence::kNextSlot, 0);
    runtime::write_u32(rdram, node + sound_sequence::kOwner, owner);
    // Every slot is written, not just those in use, because the node may hold sounds from its last
    // sequence. Two sounds a and b are stored as a, b, -1, -1.
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(sound_sequence::kSlots); ++k) {
        runtime::write_u32(rdram, node + sound_sequence::kSounds + 4 * static_cast<std::uint32_t>(k),
                           static_cast<std::uint32_t>(k < count ? sounds[k] : kEmptySlot));
    }
    runtime::write_u32(rdram, node + sound_sequence::kCurrent, static_cast<std::uint32_t>(kEmptySlot));
    // Read under the lock, so it is still the first element when the node is linked in.
    const std::uint32_t first = mem_u32(rdram, g_sound_sequence_list.address + kListFirst);
    GuestCall(rdram, ctx).u32(g_sound_sequence_list.address).u32(node).u32(first).call(routine::list_insert);
    // Set last, when all fields are filled and the node is in the list.
    runtime::write_u8(rdram, node + sound_sequence::kActive, 1);
    give_queue_lock(rdram, ctx, g_sound_lock.address);
    runtime::return_u32(ctx, mem_u32(rdram, node + sound_sequence::kHandle));
}

namespace {

// sound_sequence_post reaches the allocator through its guest address as well, not by a direct
// call.
constexpr runtime::GuestFunctionRow kSoundSequencePostingRows[] = {
    {routine::sound_sequence_node_alloc, sound_sequence_node_alloc, 0},
    {routine::sound_sequence_post, sound_sequence_post, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_sequence_posting_rows() { return kSoundSequencePostingRows; }

}  // namespace game
