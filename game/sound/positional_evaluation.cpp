// Positional evaluation. Every listener within an emitter's range hears it: the distance
// gain runs from the near gain at distance 0 to the far gain at the range along a curve
// (weight c between linear and quadratic), times the listener's gain, and the volumes of the
// listeners add up. The direction comes from the emitter's position in each listener's frame
// (x along its side axis, y up, z forward): its unit x and y components and a front/back
// value are averaged over all listeners, hearing or not. The Doppler ratio compares the
// distance now with the distance a look-ahead time later.
//
// The values become controller values of the emitter's sound: volume (7), pan (10), the
// front/back balance (131) and the pitch pair (132/133, 8192 = unchanged).
#include "game/sound/positional_evaluation.h"

#include <cmath>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/controller_table.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_vector_math.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using E = SoundEmitterRecord;
using L = SoundListenerRecord;
using S = SoundEmitterState;

// Listeners come from the caller's records; no real list is longer than this.
constexpr std::uint32_t kListenerLimit = 256;

// Works in two stages that share an EmitterValues: evaluate_emitter walks the guest's linked list
// of listeners and fills it, and apply_emitter scales it to controller values for the emitter's
// handle. Volume and Doppler start afresh on each evaluation, while the three direction values
// keep what the caller put in when the list is empty. The guest entries wrap one stage each, so
// the guest carries the values from the first to the second. The height value is computed and
// handed on, but no controller is written from it.
float distance(const SoundVec3& a, const SoundVec3& b) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return guest_sqrtf((dx * dx + dy * dy) + dz * dz);
}

// Assumes constant velocity over the given time. The Doppler step moves both emitter and listener
// this way before it compares distances.
SoundVec3 ahead(const SoundVec3& position, const SoundVec3& velocity, float time) {
    return {position[0] + time * velocity[0], position[1] + time * velocity[1], position[2] + time * velocity[2]};
}

// Maps depth to -1..1 with a separate range on each side: z = 5 with front 10 gives 0.5, and z =
// -5 with back 10 gives -0.5. At or beyond the range the result is 1 or -1, and a range of 0 takes
// that path too, so it is never divided by.
float front_back(float z, float front, float back) {
    if (z >= 0.0f) return front > z ? z / front : 1.0f;
    return z > -back ? z / back : -1.0f;
}

}  // namespace

std::uint32_t truncate_or_all_ones(float value) {
    // The first test is negated so that NaN is caught along with negative numbers. Both tests must
    // precede the cast, which C++ leaves undefined for values outside the target type.
    if (!(value >= 0.0f) || value >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(value);
}

// Looks at the low byte alone: 200 becomes 127, but 300 is 44 in its low byte and stays 44. All
// ones becomes 127.
std::uint32_t clamp_7bit(std::uint32_t value) { return (value & 0xFFu) < 128 ? value & 0xFFu : 127; }
// Compares the whole word, so 0x4000 and all ones both become 0x3FFF.
std::uint32_t clamp_14bit(std::uint32_t value) { return value < 0x4000u ? value & 0xFFFFu : 0x3FFF; }

void evaluate_emitter(const std::uint8_t* rdram, std::uint32_t emitter, EmitterValues& values) {
    values.volume = 0.0f;
    values.doppler = 1.0f;
    float sum_x = 0.0f;
    float sum_y = 0.0f;
    float sum_front = 0.0f;
    std::uint32_t heard_by = 0;
    const std::uint32_t state = mem_u32(rdram, emitter + E::kState);
    const SoundVec3 position = read_vec3(rdram, emitter + E::kPosition);
    const SoundVec3 velocity = read_vec3(rdram, emitter + E::kVelocity);
    const float range = mem_f32(rdram, emitter + E::kRange);
    const float near = mem_f32(rdram, emitter + E::kNearGain);
    const float far = mem_f32(rdram, emitter + E::kFarGain);
    const float curve = mem_f32(rdram, emitter + E::kCurve);
    const float look_ahead = mem_f32(rdram, kSoundDopplerTime);
    std::uint32_t listener = mem_u32(rdram, g_sound_engine_listeners.address);
    // The walk ends at the first pointer that does not lie in RAM with room for a whole record.
    // The count stops a list that loops back on itself.
    for (std::uint32_t n = 0; sound_ram_holds(listener, L::kSize) && n < kListenerLimit; ++n) {
        const SoundVec3 ear = read_vec3(rdram, listener + L::kPosition);
        const float d = distance(position, ear);
        if (d <= range) {
            const float r = d / range;
            // With curve 0.5 at half the range, t is 0.5 * 0.25 + 0.5 * 0.5 = 0.375; near gain 1
            // and far gain 0 then give a gain of 0.625.
            const float t = curve * r * r + (1.0f - curve) * r;
            const float gain = far + (near - far) * (1.0f - t);
            // Added before the silenced test, so a silenced emitter still gets its volume but no
            // direction or Doppler from this listener.
            values.volume += mem_f32(rdram, listener + L::kGain) * gain;
            if ((state & S::kSilenced) == 0) {
                const SoundVec3 ear_velocity = read_vec3(rdram, listener + L::kVelocity);
                if ((state & S::kDoppler) != 0 || (mem_u32(rdram, listener + L::kFlags) & 1u) != 0) {
                    // This is the size of the relative velocity, whatever its direction. Whether
                    // the two approach is decided below, by comparing distances.
                    const float v = distance(ear_velocity, velocity);
                    if (v > 0.0f) {
                        const float later =
                            distance(ahead(position, velocity, look_ahead), ahead(ear, ear_velocity, look_ahead));
                        const float sound_speed = mem_f32(rdram, listener + L::kSpeedOfSound);
                        // At a sound speed of 340 and v = 34, approaching gives 340 / 306, about
                        // 1.11, and receding 340 / 374, about 0.91. An unchanged distance counts
                        // as receding. The value is assigned, not averaged, so the last listener
                        // that gets here decides it.
                        values.doppler = later < d ? sound_speed / (sound_speed - v) : sound_speed / (sound_speed + v);
                    }
                }
                // An emitter exactly at the listener has no direction and adds nothing to the
                // three sums.
                if (d != 0.0f) {
                    SoundVec3 q = transform_point(read_mat34(rdram, listener + L::kTransform), position);
                    // Must come before the normalization, because the front and back ranges are
                    // compared with the real depth and not with a unit component.
                    const float p = front_back(q[2], mem_f32(rdram, listener + L::kFrontRange),
                                               mem_f32(rdram, listener + L::kBackRange));
                    sum_front = static_cast<float>(static_cast<double>(sum_front) + static_cast<double>(p));
                    // A zero vector has no length to divide by; it is left as it is and adds 0.
                    if (q[0] != 0.0f || q[1] != 0.0f || q[2] != 0.0f) normalize_vector(q);
                    sum_x += q[0];
                    sum_y += q[1];
                }
            }
        }
        // Also counts listeners out of range, which draws the averages towards 0: one heard
        // listener with x = 1 and one out of range give a side of 0.5.
        ++heard_by;
        listener = mem_u32(rdram, listener + L::kNext);
    }
    if (heard_by > 0) {
        const auto count = static_cast<float>(heard_by);
        values.side = sum_x / count;
        values.height = sum_y / count;
        values.front_back = sum_front / count;
    }
}

void apply_emitter(std::uint8_t* rdram, std::uint32_t emitter, const EmitterValues& values) {
    const std::uint32_t handle = mem_u32(rdram, emitter + E::kHandle);
    // Volumes of several listeners can add up to more than 1: a sum of 1.5 gives 190, which the
    // clamp brings down to 127.
    float volume = 127.0f * values.volume;
    if ((mem_u32(rdram, emitter + E::kState) & S::kFadingIn) != 0) {
        volume = 127.0f * (mem_f32(rdram, emitter + E::kFadeIn) * values.volume);
    }
    // The float is truncated first and clamped as an integer afterwards, as in the three writes
    // below.
    write_handle_control(rdram, handle, kVolumeControl, clamp_7bit(truncate_or_all_ones(volume) & 0xFFu));
    // Side -1 gives 0, 0 gives 64, and 1 gives 128, which the clamp lowers to 127.
    write_handle_control(rdram, handle, kPanControl,
                         clamp_7bit(truncate_or_all_ones((values.side + 1.0f) * 64.0f) & 0xFFu));
    // The sign is turned round, so fully in front gives 0 and fully behind gives 127.
    write_handle_control(rdram, handle, kControl131,
                         clamp_7bit(truncate_or_all_ones((1.0f - values.front_back) * 64.0f) & 0xFFu));
    // A ratio of 1 gives 8192, and a ratio of 2 would give 16384 and is held at 16383.
    write_handle_control(rdram, handle, kControl132, clamp_14bit(truncate_or_all_ones(8192.0f * values.doppler)));
}

void sound_emitter_evaluate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t volume = arg_u32(rdram, ctx, 1);
    const std::uint32_t doppler = arg_u32(rdram, ctx, 2);
    const std::uint32_t side = arg_u32(rdram, ctx, 3);
    const std::uint32_t height = arg_u32(rdram, ctx, 4);
    const std::uint32_t front = arg_u32(rdram, ctx, 5);
    EmitterValues values;
    // The current contents of the three outputs are loaded first, because evaluate_emitter leaves
    // them alone when there is no listener. The write-back below then stores the old values again.
    values.side = mem_f32(rdram, side);
    values.height = mem_f32(rdram, height);
    values.front_back = mem_f32(rdram, front);
    evaluate_emitter(rdram, arg_u32(rdram, ctx, 0), values);
    runtime::write_f32(rdram, volume, values.volume);
    runtime::write_f32(rdram, doppler, values.doppler);
    runtime::write_f32(rdram, side, values.side);
    runtime::write_f32(rdram, height, values.height);
    runtime::write_f32(rdram, front, values.front_back);
}

void sound_emitter_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    EmitterValues values;
    // The floats arrive as raw bits in integer arguments. Their order differs from
    // sound_emitter_evaluate: Doppler comes last here but directly after volume there.
    values.volume = arg_f32_bits(rdram, ctx, 1);
    values.side = arg_f32_bits(rdram, ctx, 2);
    values.height = arg_f32_bits(rdram, ctx, 3);
    values.front_back = arg_f32_bits(rdram, ctx, 4);
    values.doppler = arg_f32_bits(rdram, ctx, 5);
    apply_emitter(rdram, arg_u32(rdram, ctx, 0), values);
}

void sound_clamp_7bit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, clamp_7bit(arg_u32(rdram, ctx, 0)));
}

void sound_clamp_14bit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, clamp_14bit(arg_u32(rdram, ctx, 0)));
}

namespace {

constexpr runtime::GuestFunctionRow kPositionalEvaluationRows[] = {
    {routine::sound_emitter_evaluate, sound_emitter_evaluate, 0},
    {routine::sound_clamp_7bit, sound_clamp_7bit, 0},
    {routine::sound_clamp_14bit, sound_clamp_14bit, 0},
    {routine::sound_emitter_apply, sound_emitter_apply, 0},
};

}  // namespace

// The table has static storage, so rows that refer to it remain valid after the call.
runtime::GuestFunctionRows positional_evaluation_rows() { return kPositionalEvaluationRows; }

}  // namespace game
