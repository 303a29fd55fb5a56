// Listeners and emitters. Both lists are doubly linked through the records' first two words
// with new records in front. A listener keeps its world-to-listener transform, rebuilt from
// its position, forward axis and (negated) up axis whenever they change: x runs along the
// side axis (up x forward), y up, z forward. A registered emitter is started and steered by
// the per-frame update; a one-shot sound (no record) is evaluated once and started at once
// with the engine's own scratch record.
//
// The public calls read every argument before they take the sound lock: taking it is a call
// of its own, which leaves other values in the argument registers.
//
// Only registered emitters are unlinked, and a listener only while it is in its list, so a
// second removal changes nothing; registering a record that is already registered first
// removes it (its sound is stopped), and adding a listener that is already added first takes
// it out of its list.
#include "game/sound/positional_listeners.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_calls.h"
#include "game/sound/engine_handles.h"
#include "game/sound/engine_instances.h"
#include "game/sound/positional_evaluation.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_vector_math.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using E = SoundEmitterRecord;
using L = SoundListenerRecord;
using S = SoundEmitterState;

// Bounds every walk along a linked list here, so a chain that loops back on itself ends after 4096
// steps instead of hanging. A record further along than that is not found by listed and not
// reached by remove_all_emitters.
constexpr std::uint32_t kListLimit = 4096;
// The top bit of an emitter's group key marks a sound started by sound_emitter_play.
constexpr std::uint32_t kEmitterGroupKeyBit = 1u << 31;

// Just the low byte counts, scaled so that 127 is full gain: 127 gives 1.0, 64 gives about 0.504,
// and 0x17F is cut to 0x7F and also gives 1.0. Bytes above 127 are not capped, so 255 gives about
// 2.008.
float gain_of(std::uint32_t byte) { return static_cast<float>(byte & 0xFFu) / 127.0f; }

// Serves both lists, because listeners and emitters share the position of the two link words. The
// record must not be in the list yet: linking the current head again would make it its own
// successor.
void link_front(std::uint8_t* rdram, std::uint32_t list, std::uint32_t record) {
    const std::uint32_t head = mem_u32(rdram, list);
    write_u32(rdram, record + E::kNext, head);
    write_u32(rdram, record + E::kPrevious, 0);
    // An empty list has no old head to point back at the new record, and address 0 is never
    // written through.
    if (head != 0) write_u32(rdram, head + E::kPrevious, record);
    write_u32(rdram, list, record);
}

// Trusts the record's own link words, so it may run only on a record that is in this list. The
// links stay in the record afterwards; a second call would write those old neighbours into the
// list again, which is why callers test the registered bit or listed first.
void unlink_record(std::uint8_t* rdram, std::uint32_t list, std::uint32_t record) {
    const std::uint32_t next = mem_u32(rdram, record + E::kNext);
    const std::uint32_t previous = mem_u32(rdram, record + E::kPrevious);
    // No previous record means this one is the head, so the list word itself moves on to the next
    // record, or to 0 when it was the only one.
    if (previous == 0) {
        write_u32(rdram, list, next);
    } else {
        write_u32(rdram, previous + E::kNext, next);
    }
    if (next != 0) write_u32(rdram, next + E::kPrevious, previous);
}

// Listeners carry no registered bit as emitters do, so membership is found by walking the list and
// comparing addresses. The record itself is not read unless it is reached through the list.
bool listed(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t record) {
    std::uint32_t at = mem_u32(rdram, list);
    for (std::uint32_t n = 0; at != 0 && n < kListLimit; ++n) {
        if (at == record) return true;
        at = mem_u32(rdram, at + E::kNext);
    }
    return false;
}

// Copies the three words as raw bits, so the floats arrive unchanged whatever they hold.
void copy_vec3(std::uint8_t* rdram, std::uint32_t to, std::uint32_t from) {
    for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram, to + 4 * i, mem_u32(rdram, from + 4 * i));
}

// Works only from the vectors stored in the listener, so position, forward and up have to be
// written before it runs. Nothing is normalised here: the lengths and angles of the given axes go
// straight into the matrix.
void build_matrix(std::uint8_t* rdram, std::uint32_t listener) {
    const SoundVec3 up = read_vec3(rdram, listener + L::kUp);
    const SoundVec3 forward = read_vec3(rdram, listener + L::kForward);
    const SoundVec3 position = read_vec3(rdram, listener + L::kPosition);
    // With a stored up of (0, 1, 0) and forward of (0, 0, 1) the side axis is (1, 0, 0). Swapping
    // the operands would turn its sign and exchange left and right.
    const SoundVec3 side = cross_product(up, forward);
    write_vec3(rdram, listener + L::kSide, side);
    // The first nine values are three rows with side, up and forward as their columns, followed by
    // the position. That maps listener space to world space, so it is the inverse that gets
    // stored.
    const SoundMat34 to_world{side[0], up[0], forward[0], side[1],     up[1],       forward[1],
                              side[2], up[2], forward[2], position[0], position[1], position[2]};
    write_mat34(rdram, listener + L::kTransform, invert_transform(to_world));
}

// The addresses of a listener's position, velocity, forward and up vectors (a1..a3, sp+16).
struct ListenerAxes {
    std::uint32_t position, velocity, forward, up;
};

ListenerAxes listener_axes(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return {arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4)};
}

// Takes addresses, not vectors, so the caller's memory is read at this point, under the lock in
// the two public calls that use it. The matrix is rebuilt last because it depends on everything
// stored above.
void set_listener_axes(std::uint8_t* rdram, std::uint32_t listener, const ListenerAxes& axes) {
    copy_vec3(rdram, listener + L::kPosition, axes.position);
    copy_vec3(rdram, listener + L::kVelocity, axes.velocity);
    copy_vec3(rdram, listener + L::kForward, axes.forward);
    const SoundVec3 given = read_vec3(rdram, axes.up);
    // The stored up is the opposite of the caller's: a given (0, -1, 0) is kept as (0, 1, 0). Code
    // that reads the field back must not negate it a second time.
    write_vec3(rdram, listener + L::kUp, {-given[0], -given[1], -given[2]});
    build_matrix(rdram, listener);
}

// Gathers one start's arguments so that they are all out of the registers before the lock is
// taken. A record of 0 asks for a one-shot sound; position and velocity are addresses of vectors,
// not values.
struct EmitterStart {
    std::uint32_t record;
    std::uint32_t position;
    std::uint32_t velocity;
    float range;
    float curve;
    std::uint32_t mode;
    std::uint16_t sound_id;
    std::uint32_t group_key;
    std::uint32_t near_byte;
    std::uint32_t far_byte;
};

// Fills the record in the same way for both kinds of sound, then splits. A one-shot is evaluated
// and played here and returns its handle; a registered emitter is only queued for the update and
// returns kNoHandle even though it was accepted. It takes the lock itself, so callers must not
// hold it for it.
std::uint32_t start_emitter(std::uint8_t* rdram, GuestCpuContext* ctx, const EmitterStart& s) {
    take_sound_lock(rdram, ctx);
    // All one-shots share the single scratch record, so it may be filled and used only while the
    // lock is held.
    const std::uint32_t e = s.record != 0 ? s.record : g_sound_emitter_scratch.address;
    // Has to come before the state word is overwritten, since the registered bit and the old
    // handle are what unlink_emitter needs. The test reads whatever the record holds, so a record
    // used for the first time must arrive with that bit clear.
    if (s.record != 0 && (mem_u32(rdram, e + E::kState) & S::kRegistered) != 0) unlink_emitter(rdram, e);
    write_u32(rdram, e + E::kState, s.mode);
    copy_vec3(rdram, e + E::kPosition, s.position);
    copy_vec3(rdram, e + E::kVelocity, s.velocity);
    write_f32(rdram, e + E::kRange, s.range);
    runtime::write_u16(rdram, e + E::kSoundId, s.sound_id);
    write_f32(rdram, e + E::kNearGain, gain_of(s.near_byte));
    write_f32(rdram, e + E::kFarGain, gain_of(s.far_byte));
    write_f32(rdram, e + E::kCurve, s.curve);
    write_u32(rdram, e + E::kGroupKey, s.group_key);
    std::uint32_t result = kNoHandle;
    if (s.record == 0) {
        EmitterValues values;
        evaluate_emitter(rdram, e, values);
        // A one-shot gets no second chance: if it is inaudible at this moment no sound is started
        // and the result stays kNoHandle.
        if (values.volume != 0.0f) {
            const std::uint32_t handle = engine_play(rdram, ctx, s.sound_id, 127, 64);
            // The handle goes into the record before apply_emitter, which is given the record and
            // not the handle.
            write_u32(rdram, e + E::kHandle, handle);
            if (handle != kNoHandle) {
                apply_emitter(rdram, e, values);
                result = handle;
            }
        }
    } else {
        link_front(rdram, g_sound_engine_emitters.address, e);
        write_u32(rdram, e + E::kHandle, kNoHandle);
        runtime::write_u16(rdram, e + E::kPersistence, 0);
        // The state is written whole again, now with the registered and start-pending bits. The
        // next update sees the pending bit and decides whether the sound can start.
        write_u32(rdram, e + E::kState, s.mode | S::kRegistered | S::kStartPending);
    }
    give_sound_lock(rdram, ctx);
    return result;
}

// Reads the seven arguments the three start calls have in common. The group key and gain bytes
// stay 0 here because their argument positions differ between the calls, so each caller fills them
// in.
EmitterStart start_arguments(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    EmitterStart s{};
    s.record = arg_u32(rdram, ctx, 0);
    s.position = arg_u32(rdram, ctx, 1);
    s.velocity = arg_u32(rdram, ctx, 2);
    s.range = arg_f32_bits(rdram, ctx, 3);
    s.curve = arg_f32_bits(rdram, ctx, 4);
    s.mode = arg_u32(rdram, ctx, 5);
    // The id is cut to 16 bits: 0x10005 becomes 5.
    s.sound_id = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 6));
    return s;
}

// The public calls' frame: `not_started` while the engine is stopped, else the body.
template <typename Body>
void public_call(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t not_started, bool locked, Body body) {
    if (!sound_engine_started(rdram)) {
        runtime::return_s32(ctx, not_started);
        return;
    }
    if (locked) take_sound_lock(rdram, ctx);
    const std::int32_t result = body();
    if (locked) give_sound_lock(rdram, ctx);
    runtime::return_s32(ctx, result);
}

}  // namespace

// Takes no lock, and expects an emitter that is in the list. The sound is only marked to stop, and
// the handle stays in the record.
void unlink_emitter(std::uint8_t* rdram, std::uint32_t emitter) {
    unlink_record(rdram, g_sound_engine_emitters.address, emitter);
    // Keeping just the caller's bits clears the registered bit together with the update's own
    // marks, so a later removal finds nothing to do.
    write_u32(rdram, emitter + E::kState, mem_u32(rdram, emitter + E::kState) & S::kCallerBits);
    const std::uint32_t handle = mem_u32(rdram, emitter + E::kHandle);
    if (handle != kNoHandle) mark_handle_stop(rdram, handle);
}

void remove_all_emitters(std::uint8_t* rdram) {
    std::uint32_t emitter = mem_u32(rdram, g_sound_engine_emitters.address);
    for (std::uint32_t n = 0; emitter != 0 && n < kListLimit; ++n) {
        // Fetched before the emitter is unlinked, so the walk does not depend on a record that has
        // already left the list.
        const std::uint32_t next = mem_u32(rdram, emitter + E::kNext);
        if ((mem_u32(rdram, emitter + E::kState) & S::kRegistered) != 0) unlink_emitter(rdram, emitter);
        emitter = next;
    }
}

void sound_emitter_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    EmitterStart s = start_arguments(rdram, ctx);
    s.group_key = arg_u32(rdram, ctx, 7);
    s.near_byte = arg_u32(rdram, ctx, 8);
    s.far_byte = arg_u32(rdram, ctx, 9);
    runtime::return_u32(ctx, start_emitter(rdram, ctx, s));
}

void sound_emitter_play(std::uint8_t* rdram, GuestCpuContext* ctx) {
    EmitterStart s = start_arguments(rdram, ctx);
    // Sounds with the same id share a limiter group: id 5 gives the key 0x80000005. The top bit
    // keeps these keys apart from those of sound_emitter_play_in_group, which are cut to 16 bits.
    s.group_key = s.sound_id | kEmitterGroupKeyBit;
    s.near_byte = arg_u32(rdram, ctx, 7);
    s.far_byte = arg_u32(rdram, ctx, 8);
    // Passes false for the lock because start_emitter takes it; the arguments were read above,
    // before that happens.
    public_call(rdram, ctx, -1, false, [&] { return static_cast<std::int32_t>(start_emitter(rdram, ctx, s)); });
}

void sound_emitter_play_in_group(std::uint8_t* rdram, GuestCpuContext* ctx) {
    EmitterStart s = start_arguments(rdram, ctx);
    s.group_key = arg_u32(rdram, ctx, 7) & 0xFFFFu;
    s.near_byte = arg_u32(rdram, ctx, 8);
    s.far_byte = arg_u32(rdram, ctx, 9);
    public_call(rdram, ctx, -1, false, [&] { return static_cast<std::int32_t>(start_emitter(rdram, ctx, s)); });
}

// Changes position, velocity and near gain only; range, curve, mode and sound id stay as they were
// at the start. The new values reach the sound at the next emitter update.
void sound_emitter_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t e = arg_u32(rdram, ctx, 0);
    const std::uint32_t position = arg_u32(rdram, ctx, 1);
    const std::uint32_t velocity = arg_u32(rdram, ctx, 2);
    const float near = gain_of(arg_u32(rdram, ctx, 3));
    public_call(rdram, ctx, 0, true, [&] {
        copy_vec3(rdram, e + E::kPosition, position);
        copy_vec3(rdram, e + E::kVelocity, velocity);
        write_f32(rdram, e + E::kNearGain, near);
        // Holds the far gain at or below the near gain. With far at 1.0 and a near byte of 64,
        // both become about 0.504; a later, larger near byte raises only the near gain.
        if (mem_f32(rdram, e + E::kFarGain) > near) write_f32(rdram, e + E::kFarGain, near);
        return 1;
    });
}

void sound_emitter_is_registered(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t e = arg_u32(rdram, ctx, 0);
    public_call(rdram, ctx, 0, false, [&] { return (mem_u32(rdram, e + E::kState) & S::kRegistered) != 0 ? 1 : 0; });
}

void sound_emitter_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t e = arg_u32(rdram, ctx, 0);
    public_call(rdram, ctx, 0, true, [&] {
        if ((mem_u32(rdram, e + E::kState) & S::kRegistered) != 0) unlink_emitter(rdram, e);
        return 1;
    });
}

// Gives -1 for an unregistered emitter without looking at its handle field, which may still hold
// the handle of a stopped sound. A registered emitter whose sound has not started also gives -1.
void sound_emitter_handle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t e = arg_u32(rdram, ctx, 0);
    public_call(rdram, ctx, -1, true, [&] {
        const bool registered = (mem_u32(rdram, e + E::kState) & S::kRegistered) != 0;
        return registered ? static_cast<std::int32_t>(mem_u32(rdram, e + E::kHandle)) : -1;
    });
}

void sound_listener_add(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t l = arg_u32(rdram, ctx, 0);
    const ListenerAxes axes = listener_axes(rdram, ctx);
    const float front = arg_f32_bits(rdram, ctx, 5);
    const float back = arg_f32_bits(rdram, ctx, 6);
    const float speed = arg_f32_bits(rdram, ctx, 7);
    const std::uint32_t flags = arg_u32(rdram, ctx, 8);
    const float gain = gain_of(arg_u32(rdram, ctx, 9));
    public_call(rdram, ctx, 0, true, [&] {
        // Linking a record that is already in the list would damage the chain, so it is taken out
        // first and then goes to the front like a new one.
        if (listed(rdram, g_sound_engine_listeners.address, l))
            unlink_record(rdram, g_sound_engine_listeners.address, l);
        link_front(rdram, g_sound_engine_listeners.address, l);
        write_f32(rdram, l + L::kFrontRange, front);
        write_f32(rdram, l + L::kBackRange, back);
        write_f32(rdram, l + L::kSpeedOfSound, speed);
        set_listener_axes(rdram, l, axes);
        write_u32(rdram, l + L::kFlags, flags);
        write_f32(rdram, l + L::kGain, gain);
        return 1;
    });
}

// Ranges, speed of sound and flags keep the values given to sound_listener_add. The list is not
// consulted, so the record is written whether or not it has been added.
void sound_listener_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t l = arg_u32(rdram, ctx, 0);
    const ListenerAxes axes = listener_axes(rdram, ctx);
    const float gain = gain_of(arg_u32(rdram, ctx, 5));
    public_call(rdram, ctx, 0, true, [&] {
        set_listener_axes(rdram, l, axes);
        write_f32(rdram, l + L::kGain, gain);
        return 1;
    });
}

void sound_listener_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t l = arg_u32(rdram, ctx, 0);
    public_call(rdram, ctx, 0, true, [&] {
        if (listed(rdram, g_sound_engine_listeners.address, l))
            unlink_record(rdram, g_sound_engine_listeners.address, l);
        return 1;
    });
}

void sound_listener_build_matrix(std::uint8_t* rdram, GuestCpuContext* ctx) {
    build_matrix(rdram, arg_u32(rdram, ctx, 0));
}

void sound_emitter_unlink(std::uint8_t* rdram, GuestCpuContext* ctx) { unlink_emitter(rdram, arg_u32(rdram, ctx, 0)); }

// Unlike the public calls it does not ask whether the engine is started. Engine code that already
// holds the lock uses remove_all_emitters directly.
void sound_emitters_remove_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    take_sound_lock(rdram, ctx);
    remove_all_emitters(rdram);
    give_sound_lock(rdram, ctx);
}

namespace {

// A guest routine added to this file also needs a row here, since this table is all that
// positional_listener_rows hands out.
constexpr runtime::GuestFunctionRow kPositionalListenerRows[] = {
    {routine::sound_emitter_unlink, sound_emitter_unlink, 0},
    {routine::sound_emitter_update, sound_emitter_update, 0},
    {routine::sound_emitter_is_registered, sound_emitter_is_registered, 0},
    {routine::sound_emitter_start, sound_emitter_start, 0},
    {routine::sound_emitter_play, sound_emitter_play, 0},
    {routine::sound_emitter_play_in_group, sound_emitter_play_in_group, 0},
    {routine::sound_emitter_remove, sound_emitter_remove, 0},
    {routine::sound_emitter_handle, sound_emitter_handle, 0},
    {routine::sound_emitters_remove_all, sound_emitters_remove_all, 0},
    {routine::sound_listener_build_matrix, sound_listener_build_matrix, 0},
    {routine::sound_listener_update, sound_listener_update, 0},
    {routine::sound_listener_add, sound_listener_add, 0},
    {routine::sound_listener_remove, sound_listener_remove, 0},
};

}  // namespace

runtime::GuestFunctionRows positional_listener_rows() { return kPositionalListenerRows; }

}  // namespace game
