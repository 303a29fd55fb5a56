// A positional sound needs three records under the sound lock: the record the retrace mix reads
// (place, range, levels), a sound instance whose handle the caller keeps, and a play command for
// the sound-command thread. The lock is given back while the command is posted so that thread,
// which takes the same lock, can serve it; the record joins the active list after the lock is
// taken again. Sound 14 is played at half its volume when the volume is in range.
//
// The game writes through the command and the instance without checking that a pool had one
// left; here an empty pool ends the start as "no sound" (-1) and what was already taken goes
// back where it came from, so a busy race loses a sound rather than memory.
#include "game/system_services/sound_start/positional_sound_start.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/sound_layer.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace si = sound_instance;
namespace se = sound_emitter;

constexpr std::uint32_t kNoSound = 0xFFFFFFFFu;
constexpr std::int32_t kHalvedSound = 14;

std::uint32_t take_record(std::uint8_t* rdram) {
    const std::uint32_t first = runtime::mem_u32(rdram, g_sound_emitter_free_list.address + guest_list::kHead);
    if (first == 0) return 0;
    guest_list_remove(rdram, g_sound_emitter_free_list.address, first);
    write_u8(rdram, first + se::kOnFreeList, 0);
    return first;
}

float unit_clamp(float v) {
    if (v < 0.0f) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

void post_command(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t command) {
    runtime::GuestCall(rdram, ctx).u32(g_sound_cmd_queue.address).u32(command).s32(os::kNoBlock).call(os::kSendMesg);
}

}  // namespace

void sound_play_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Every argument first: the lock calls below reuse the argument registers.
    const std::uint32_t position = arg_u32(rdram, ctx, 0);
    const float range = runtime::arg_f32_bits(rdram, ctx, 2);
    float volume = runtime::arg_f32_bits(rdram, ctx, 4);
    const float level = runtime::arg_f32_bits(rdram, ctx, 5);
    const std::int32_t sound = runtime::arg_s32(rdram, ctx, 6);
    const std::uint32_t owner = arg_u32(rdram, ctx, 7);
    const std::uint32_t command_word = arg_u32(rdram, ctx, 8);
    const std::uint32_t priority = arg_u32(rdram, ctx, 9);
    if (runtime::mem_u32(rdram, g_sound_emitters.address) == 0) {
        runtime::return_u32(ctx, kNoSound);
        return;
    }
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    const std::uint32_t r = take_record(rdram);
    const std::uint32_t c = r != 0 ? take_sound_command(rdram) : 0;
    const std::uint32_t i = c != 0 ? take_sound_instance(rdram) : 0;
    if (i == 0) {
        if (c != 0) write_u8(rdram, c + kSoundCommandInUse, 0);
        if (r != 0) {
            guest_list_insert(rdram, g_sound_emitter_free_list.address, r,
                              runtime::mem_u32(rdram, g_sound_emitter_free_list.address + guest_list::kHead));
            write_u8(rdram, r + se::kOnFreeList, 1);
        }
        give_queue_lock(rdram, ctx, g_sound_lock.address);
        runtime::return_u32(ctx, kNoSound);
        return;
    }
    if (sound == kHalvedSound && volume >= 0.0f && volume <= 1.0f) volume *= 0.5f;
    for (std::uint32_t k = 0; k < 3; ++k)
        write_u32(rdram, r + se::kPosition + 4 * k, runtime::mem_u32(rdram, position + 4 * k));
    write_f32(rdram, r + se::kRange, range);
    write_f32(rdram, r + se::kNearGain, unit_clamp(volume));
    write_f32(rdram, r + se::kFarGain, unit_clamp(level));
    write_f32(rdram, r + se::kPitch, 1.0f);

    write_u8(rdram, c + kSoundCommandNumber, kSoundCmdPlay);
    write_u32(rdram, c + kSoundCommandArgument, command_word);
    write_f32(rdram, c + kSoundCommandSecond, 0.0f);
    write_f32(rdram, c + kSoundCommandThird, 0.0f);
    write_f32(rdram, c + kSoundCommandFourth, -2.0f);
    write_u32(rdram, c + kSoundCommandInstance, i);

    write_u32(rdram, i + si::kState, 1);
    write_u32(rdram, i + si::kKind, 1);
    write_u8(rdram, i + si::kHeld, 0);
    write_u8(rdram, i + si::kPersistent,
             runtime::mem_u8(rdram, kSoundPersistentFlags + static_cast<std::uint32_t>(sound)));
    write_u8(rdram, i + si::kPending, 1);
    write_u8(rdram, i + si::kPriorityBase, static_cast<std::uint8_t>(priority));
    write_u32(rdram, i + si::kSound, static_cast<std::uint32_t>(sound));
    write_u32(rdram, i + si::kOwner, owner);
    write_u32(rdram, i + si::kSource, r);
    const std::uint32_t handle = runtime::mem_u32(rdram, i + si::kHandle);
    write_u32(rdram, r + se::kHandle, handle);

    give_queue_lock(rdram, ctx, g_sound_lock.address);
    post_command(rdram, ctx, c);
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    if (runtime::mem_u8(rdram, r + se::kOnFreeList) == 0) {
        guest_list_insert(rdram, g_sound_emitter_list.address, r,
                          runtime::mem_u32(rdram, g_sound_emitter_list.address + guest_list::kHead));
        write_u8(rdram, r + se::kOnList, 1);
    }
    give_queue_lock(rdram, ctx, g_sound_lock.address);
    runtime::return_u32(ctx, handle);
}

void sound_play_from_record(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_sound_effects_enabled.address) == 0 || runtime::arg_s32(rdram, ctx, 6) == -1) {
        runtime::return_u32(ctx, kNoSound);
        return;
    }
    sound_play_at(rdram, ctx);
}

void sound_record_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, take_record(rdram));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kPositionalSoundStartRows[] = {
    {routine::sound_record_take, sound_record_take, 0},
    {routine::sound_play_at, sound_play_at, 0},
    {routine::sound_play_from_record, sound_play_from_record, 0},
};

}  // namespace

runtime::GuestFunctionRows positional_sound_start_rows() { return kPositionalSoundStartRows; }

}  // namespace game
