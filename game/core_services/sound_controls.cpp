// The game's sound calls. Every post follows one pattern: under the sound lock take a command
// record, fill it, raise the pending count of the instance it names, give the lock back, and
// send the record's address to the server's queue without blocking.
//
// Mend: when that send finds the queue full, the post would be lost with its record still in
// use and its instance's pending count raised, so the instance could never return to the free
// list and the layer's shut-down, which waits for every record to be free, would never end.
// The poster therefore gives the record back and lowers the count again under the lock; a
// play also releases its instance and returns -1.
#include "game/core_services/sound_controls.h"

#include <cstring>

#include "game/core_services/guest_lists.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_layer.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace si = sound_instance;

// Resolves sound handles to instances and turns requests into command records for the server
// thread, which makes the actual change later. post_sound_play takes the sound lock itself, while
// post_sound_params expects its caller to hold it; the guest routines read their register
// arguments and wrap these two or post a stop on their own. Moving a positional sound skips the
// queue and writes the emitter under the lock. The stop of all channels and the halt use neither
// the queue nor the lock.
constexpr std::uint32_t kNoHandle = 0xFFFFFFFFu;
// Sound numbers the persistent-flag table can hold.
constexpr std::uint32_t kSoundNumbers = 0x10000;

void take_lock(std::uint8_t* rdram, GuestCpuContext* ctx) { take_queue_lock(rdram, ctx, g_sound_lock.address); }
void give_lock(std::uint8_t* rdram, GuestCpuContext* ctx) { give_queue_lock(rdram, ctx, g_sound_lock.address); }

float float_of(std::uint32_t bits) {
    float value;
    static_assert(sizeof(value) == sizeof(bits));
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Out-of-range input is pulled to the nearer end: -0.2 gives 0 and 1.7 gives 1.
float clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// Changes a shared one-byte count by read and write, so the caller must hold the sound lock or an
// update from another thread could be lost.
void add_pending(std::uint8_t* rdram, std::uint32_t instance, int delta) {
    write_u8(rdram, instance + si::kPending, static_cast<std::uint8_t>(mem_u8(rdram, instance + si::kPending) + delta));
}

// Returns false when the queue is full. It never waits, so it may be called with the lock held; a
// waiting send could block for good while the server needs that same lock to empty the queue.
bool send_to_server(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t command) {
    const auto result = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(g_sound_cmd_queue.address).u32(command).s32(os::kNoBlock).call(os::kSendMesg));
    return result == 0;
}

// Gives back a record whose post was lost, and lowers the count of the instance it named; the
// caller holds the lock.
void undo_post(std::uint8_t* rdram, std::uint32_t command, std::uint32_t instance) {
    write_u8(rdram, command + kSoundCommandInUse, 0);
    if (instance != 0) add_pending(rdram, instance, -1);
}

}  // namespace

std::uint32_t post_sound_play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t number, std::uint32_t owner,
                              std::uint32_t mode, std::uint8_t priority, float volume, float balance_a,
                              float balance_b) {
    take_lock(rdram, ctx);
    // Tested before a command record is taken, so this failure has no record to give back. The
    // lock is kept from here on, so the instance taken further down is sure to exist.
    if (mem_u32(rdram, g_sound_free_list.address + guest_list::kHead) == 0) {
        give_lock(rdram, ctx);
        return kNoHandle;
    }
    const std::uint32_t command = take_sound_command(rdram);
    if (command == 0) {
        give_lock(rdram, ctx);
        return kNoHandle;
    }
    write_u8(rdram, command + kSoundCommandNumber, kSoundCmdPlay);
    write_u32(rdram, command + kSoundCommandArgument, mode);
    const std::uint32_t instance = take_sound_instance(rdram);
    write_u32(rdram, command + kSoundCommandInstance, instance);
    write_u32(rdram, instance + si::kKind, 0);
    write_u32(rdram, instance + si::kSound, number);
    write_u32(rdram, instance + si::kOwner, owner);
    write_u8(rdram, instance + si::kPriorityBase, priority);
    // From here until the server handles the play, the instance counts as asked for, and older_of
    // can find it as an equal sound.
    write_u32(rdram, instance + si::kState, kSoundAskedFor);
    write_u8(rdram, instance + si::kHeld, 0);
    // Set to 1 and not raised, because a fresh instance is named by this one command only.
    write_u8(rdram, instance + si::kPending, 1);
    // The flag table is indexed by sound number. Numbers from 0x10000 up lie past its end and
    // count as not persistent.
    write_u8(rdram, instance + si::kPersistent,
             number < kSoundNumbers ? mem_u8(rdram, kSoundPersistentFlags + number) : 0);
    // The server reads these three slots as volume, pan and balance; the argument slot already
    // holds the mode.
    write_f32(rdram, command + kSoundCommandSecond, volume);
    write_f32(rdram, command + kSoundCommandThird, balance_a);
    write_f32(rdram, command + kSoundCommandFourth, balance_b);
    // Read before the lock is given back: once the command is sent, the server may handle it and
    // release the instance at any moment.
    const std::uint32_t handle = mem_u32(rdram, instance + si::kHandle);
    give_lock(rdram, ctx);
    if (send_to_server(rdram, ctx, command)) return handle;
    take_lock(rdram, ctx);
    // The count has to drop to 0 before the release, since an instance that a command still names
    // does not go back to the free list.
    undo_post(rdram, command, instance);
    release_sound_instance(rdram, instance);
    give_lock(rdram, ctx);
    return kNoHandle;
}

// Plays at full volume and centre pan. The balance is passed as unchanged, which the server turns
// into 0 for a new sound.
void sound_play(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, post_sound_play(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                             static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3)), 1.0f, 0.0f, kSoundUnchanged));
}

void sound_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    take_lock(rdram, ctx);
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    // A record is taken only for a handle that resolves, so a command other than 0 also means a
    // valid instance in the rest of this routine.
    const std::uint32_t command = instance != 0 ? take_sound_command(rdram) : 0;
    if (command != 0) {
        write_u8(rdram, command + kSoundCommandNumber, kSoundCmdStop);
        // The stop handler gets its instance from the argument slot, not from the instance slot
        // that play and set-params use.
        write_u32(rdram, command + kSoundCommandArgument, instance);
        // The raised count keeps the instance from being reused for another sound before the stop
        // arrives.
        add_pending(rdram, instance, 1);
    }
    give_lock(rdram, ctx);
    // Without a record there is nothing to undo. When the send fails, only the post is taken back
    // and the sound goes on.
    if (command == 0 || send_to_server(rdram, ctx, command)) return;
    take_lock(rdram, ctx);
    undo_post(rdram, command, instance);
    give_lock(rdram, ctx);
}

void sound_stop_if_valid(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    take_lock(rdram, ctx);
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    // Given back before the call because sound_stop takes the lock itself. It also resolves the
    // handle again, so a sound that ends in between is simply not stopped.
    give_lock(rdram, ctx);
    if (instance != 0) GuestCall(rdram, ctx).u32(handle).call(sound_stop);
}

// Posts one command for up to four values and drops those that would change nothing. With stored
// volume 0.5 and pitch 1.0, a request for volume 0.5 and pitch 1.2 posts -2, -2, -2 and 1.2. An
// unknown handle or a lack of free records ends the call without a post.
void post_sound_params(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle, float volume, float pan,
                       float balance, float pitch) {
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    if (instance == 0) return;
    float values[4] = {volume, pan, balance, pitch};
    const std::uint32_t fields[4] = {si::kVolume, si::kPan, si::kBalance, si::kPitch};
    bool changed = false;
    for (int k = 0; k < 4; ++k) {
        if (values[k] == mem_f32(rdram, instance + fields[k])) values[k] = kSoundUnchanged;
        changed = changed || values[k] != kSoundUnchanged;
    }
    if (!changed) return;
    const std::uint32_t command = take_sound_command(rdram);
    if (command == 0) return;
    write_u8(rdram, command + kSoundCommandNumber, kSoundCmdSetParams);
    write_u32(rdram, command + kSoundCommandInstance, instance);
    add_pending(rdram, instance, 1);
    // Same order as the parameter table in the server's set_params: volume, pan, balance, pitch.
    const std::uint32_t slots[4] = {kSoundCommandArgument, kSoundCommandSecond, kSoundCommandThird,
                                    kSoundCommandFourth};
    for (int k = 0; k < 4; ++k) write_f32(rdram, command + slots[k], values[k]);
    // Sent with the lock still held. The server may receive the record at once but waits for the
    // lock before it handles it, and the undo after a failed send needs no second locking.
    if (!send_to_server(rdram, ctx, command)) undo_post(rdram, command, instance);
}

// Takes no lock, unlike the volume and pitch routines below, so the guest caller must already hold
// it.
void sound_set_params(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_sound_params(rdram, ctx, arg_u32(rdram, ctx, 0), runtime::fpr_float(*ctx, 22), runtime::fpr_float(*ctx, 24),
                      runtime::fpr_float(*ctx, 26), runtime::fpr_float(*ctx, 28));
}

void sound_set_volume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    // The clamp also means that -2.0 passed as a volume becomes 0 and silences the sound; it does
    // not act as the unchanged mark.
    const float volume = clamp01(float_of(arg_u32(rdram, ctx, 1)));
    take_lock(rdram, ctx);
    post_sound_params(rdram, ctx, handle, volume, kSoundUnchanged, kSoundUnchanged, kSoundUnchanged);
    give_lock(rdram, ctx);
}

void sound_set_pitch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    // Not clamped, so factors above 1 get through, and -2.0 means unchanged and posts nothing.
    const float pitch = float_of(arg_u32(rdram, ctx, 1));
    take_lock(rdram, ctx);
    post_sound_params(rdram, ctx, handle, kSoundUnchanged, kSoundUnchanged, kSoundUnchanged, pitch);
    give_lock(rdram, ctx);
}

// Writes position, near gain and pitch straight into the emitter record, with no command and no
// change to the instance's own pitch field. Handles that do not resolve, instances without an
// emitter and kinds other than 1 are ignored.
void sound_set_position(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    const std::uint32_t position = arg_u32(rdram, ctx, 1);
    const float near_gain = clamp01(float_of(arg_u32(rdram, ctx, 3)));
    float pitch = float_of(arg_u32(rdram, ctx, 4));
    take_lock(rdram, ctx);
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    const std::uint32_t emitter = instance != 0 ? mem_u32(rdram, instance + si::kSource) : 0;
    if (emitter != 0 && static_cast<std::int32_t>(mem_u32(rdram, instance + si::kKind)) == 1) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            // The three floats are copied as raw words, which keeps their bits exact.
            write_u32(rdram, emitter + sound_emitter::kPosition + 4 * k, mem_u32(rdram, position + 4 * k));
        }
        write_f32(rdram, emitter + sound_emitter::kNearGain, near_gain);
        // For this one sound number, a factor of 0.8 becomes 0.4 while 1.2 stays as it is.
        if (static_cast<std::int32_t>(mem_u32(rdram, instance + si::kSound)) == kHalvedPitchSound && pitch >= 0.0f &&
            pitch <= 1.0f) {
            pitch *= 0.5f;
        }
        write_f32(rdram, emitter + sound_emitter::kPitch, pitch);
    }
    give_lock(rdram, ctx);
}

void sound_is_playing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    take_lock(rdram, ctx);
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    give_lock(rdram, ctx);
    // The query runs after the lock is given back and gets the handle, not the instance found
    // above. A handle that no longer resolves counts as not playing.
    runtime::return_u32(ctx, instance != 0 ? GuestCall(rdram, ctx).u32(handle).call(routine::sound_state_query) : 0);
}

// Only sets marks and stops nothing itself. Inactive channels are left alone, and when there is no
// channel table yet just the global mark is written.
void sound_channels_stop_all(std::uint8_t* rdram, GuestCpuContext*) {
    const std::uint32_t channels = mem_u32(rdram, g_sound_channels.address);
    const std::uint32_t count = mem_u32(rdram, g_sound_channel_count.address);
    for (std::uint32_t i = 0; channels != 0 && i < count; ++i) {
        // Channel records lie side by side, 24 bytes each, so channel 2 starts 48 bytes after the
        // base.
        const std::uint32_t channel = channels + sound_channel::kSize * i;
        if (mem_u8(rdram, channel + sound_channel::kActive) != 0) write_u8(rdram, channel + sound_channel::kStopAll, 1);
    }
    write_u8(rdram, g_sound_stop_all.address, 1);
}

void sound_halt(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::sound_engine_set_halt_flag);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundControlRows[] = {
    {routine::sound_halt, sound_halt, 0},
    {routine::sound_stop, sound_stop, 0},
    {routine::sound_set_params, sound_set_params, 0},
    {routine::sound_set_volume, sound_set_volume, 0},
    {routine::sound_set_pitch, sound_set_pitch, 0},
    {routine::sound_play, sound_play, 0},
    {routine::sound_channels_stop_all, sound_channels_stop_all, 0},
    {routine::sound_stop_if_valid, sound_stop_if_valid, 0},
    {routine::sound_set_position, sound_set_position, 0},
    {routine::sound_is_playing, sound_is_playing, 0},
};

}  // namespace

// Holds the routines that have a guest address; post_sound_play and post_sound_params are left out
// because resident code calls them directly.
runtime::GuestFunctionRows sound_control_rows() { return kSoundControlRows; }

}  // namespace game
