// The sound sequence update. A sequence waits for its sound to end before it starts the next,
// and only the first sound is held to the time-out: once anything has played, the sequence
// runs to its end unless stop-everything marks it. A slot whose play found no free record or
// instance is not tried again; the sequence goes on with the next one at a later update.
//
// Guest threads run one at a time and switch only at blocking calls, so the list changes made
// here without the sound lock cannot meet a game thread's changes; the play and stop calls
// take the lock themselves.
#include "game/core_services/sound_sequences.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace si = sound_instance;
namespace ss = sound_sequence;

constexpr std::uint32_t kNoHandle = 0xFFFFFFFFu;

// The first sound did not start in time.
bool timed_out(const std::uint8_t* rdram, std::uint32_t sequence) {
    const float start = mem_f32(rdram, sequence + ss::kStartTime);
    const float clock = mem_f32(rdram, g_game_clock.address);
    float end = start + mem_f32(rdram, sequence + ss::kTimeout);
    if (start > clock) end -= kGameClockWrap;
    return end < clock;
}

// Whether the sequence's current sound is over (released if it just ended).
bool current_sound_over(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sequence) {
    const std::uint32_t instance = resolve_sound_handle(rdram, mem_u32(rdram, sequence + ss::kCurrent));
    if (instance == 0) return true;
    if (mem_s32(rdram, instance + si::kState) != kSoundVoiced || mem_u8(rdram, instance + si::kPending) != 0) {
        return false;
    }
    if (GuestCall(rdram, ctx).u32(mem_u32(rdram, instance + si::kChannel)).call(routine::sound_channel_is_playing) !=
        0) {
        return false;
    }
    release_sound_instance(rdram, instance);
    return true;
}

void start_next_sound(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sequence) {
    std::uint32_t slot = mem_u8(rdram, sequence + ss::kNextSlot);
    while (slot < ss::kSlots && mem_u32(rdram, sequence + ss::kSounds + 4 * slot) == kNoHandle) {
        ++slot;
        write_u8(rdram, sequence + ss::kNextSlot, static_cast<std::uint8_t>(slot));
    }
    if (slot >= ss::kSlots) {
        release_sound_sequence(rdram, sequence);
        return;
    }
    write_u8(rdram, sequence + ss::kNextSlot, static_cast<std::uint8_t>(slot + 1));
    const std::uint32_t handle = GuestCall(rdram, ctx)
                                     .u32(mem_u32(rdram, sequence + ss::kSounds + 4 * slot))
                                     .u32(mem_u32(rdram, sequence + ss::kOwner))
                                     .u32(mem_u32(rdram, sequence + ss::kMode))
                                     .u32(mem_u8(rdram, sequence + ss::kPriorityBase))
                                     .call(sound_play);
    write_u32(rdram, sequence + ss::kCurrent, handle);
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    if (instance != 0) write_u32(rdram, instance + si::kSource, sequence);
}

}  // namespace

void release_sound_sequence(std::uint8_t* rdram, std::uint32_t sequence) {
    write_u32(rdram, sequence + ss::kHandle,
              mem_u32(rdram, sequence + ss::kHandle) & mem_u32(rdram, g_sound_handle_mask.address));
    if (mem_u8(rdram, sequence + ss::kActive) != 0) {
        guest_list_remove(rdram, g_sound_sequence_list.address, sequence);
        write_u8(rdram, sequence + ss::kActive, 0);
    }
    guest_list_insert(rdram, g_sound_sequence_free_list.address, sequence,
                      mem_u32(rdram, g_sound_sequence_free_list.address + guest_list::kHead));
    write_u8(rdram, sequence + ss::kOnFreeList, 1);
}

void sound_sequences_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t sequence = mem_u32(rdram, g_sound_sequence_list.address + guest_list::kHead);
    // Six records: the bound only guards against a broken chain.
    for (std::uint32_t seen = 0; sequence != 0 && seen < ss::kCount; ++seen) {
        const std::uint32_t next = mem_u32(rdram, sequence + guest_list::kNext);
        if (mem_u8(rdram, sequence + ss::kStop) != 0) {
            GuestCall(rdram, ctx).u32(mem_u32(rdram, sequence + ss::kCurrent)).call(sound_stop);
            release_sound_sequence(rdram, sequence);
        } else if (mem_u32(rdram, sequence + ss::kCurrent) == kNoHandle && timed_out(rdram, sequence)) {
            release_sound_sequence(rdram, sequence);
        } else if (current_sound_over(rdram, ctx, sequence)) {
            start_next_sound(rdram, ctx, sequence);
        }
        sequence = next;
    }
}

void sound_sequence_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_sound_sequence(rdram, runtime::guest_address(ctx->r[runtime::kS0]));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundSequenceRows[] = {
    {routine::sound_sequence_release, sound_sequence_release, 0},
    {routine::sound_sequences_update, sound_sequences_update, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_sequence_rows() { return kSoundSequenceRows; }

}  // namespace game
