// The positional sound update. Each listener hears an emitter with a gain that falls in a
// straight line from the near gain at distance 0 to the far gain at the range; the gains add
// up to the volume, and the direction is the gain-weighted mean of what each listener hears,
// so the listener that hears a sound best decides where it comes from. A close sound (gain
// near 1) loses its side component, so it is heard from everywhere rather than jumping from
// one ear to the other as the listener passes through it.
//
// The float steps are single precision in the order the mix is defined in (no fused
// multiply-adds). The parameter post leaves out values equal to the stored ones, so a still
// emitter costs no command after its first update.
#include "game/core_services/sound_positional.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/vector_math.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace si = sound_instance;
namespace se = sound_emitter;
namespace sl = sound_listener;

struct Vec {
    float x, y, z;
};

Vec read_vec(const std::uint8_t* rdram, std::uint32_t address) {
    return {mem_f32(rdram, address), mem_f32(rdram, address + 4), mem_f32(rdram, address + 8)};
}

float dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// The voice of a voiced instance with nothing pending has ended for good.
bool voice_ended(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance) {
    if (mem_s32(rdram, instance + si::kState) != kSoundVoiced) return false;
    if (mem_u8(rdram, instance + si::kPending) != 0 || mem_u8(rdram, instance + si::kPersistent) != 0) return false;
    return GuestCall(rdram, ctx).u32(mem_u32(rdram, instance + si::kChannel)).call(routine::sound_channel_is_playing) ==
           0;
}

}  // namespace

SoundMix mix_sound_emitter(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t emitter) {
    const Vec position = read_vec(rdram, emitter + se::kPosition);
    const float range = mem_f32(rdram, emitter + se::kRange);
    const float near_gain = mem_f32(rdram, emitter + se::kNearGain);
    const float far_gain = mem_f32(rdram, emitter + se::kFarGain);
    float sides[kSoundListenersMixed];
    float fronts[kSoundListenersMixed];
    float gains[kSoundListenersMixed];
    std::uint32_t heard = 0;
    float total = 0.0f;
    runtime::GuestStackFrame frame(ctx, kVec3Bytes);
    const std::uint32_t direction = frame.address();
    std::uint32_t listener = mem_u32(rdram, g_sound_listener_list.address + guest_list::kHead);
    for (; listener != 0 && heard < kSoundListenersMixed; listener = mem_u32(rdram, listener + guest_list::kNext)) {
        const Vec at = read_vec(rdram, listener + sl::kPosition);
        write_f32(rdram, direction, position.x - at.x);
        write_f32(rdram, direction + 4, position.y - at.y);
        write_f32(rdram, direction + 8, position.z - at.z);
        GuestCall call(rdram, ctx);
        call.u32(direction).call(vec3_normalize_safe);
        const float length = call.result_f32();
        const Vec d = read_vec(rdram, direction);
        const Vec a = read_vec(rdram, listener + sl::kAxisA);
        const Vec b = read_vec(rdram, listener + sl::kAxisB);
        const Vec side_axis{b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
        float gain = near_gain;
        if (range > 0.0f) {
            gain = near_gain - (near_gain - far_gain) * length / range;
            if (gain < 0.0f) gain = 0.0f;
        }
        sides[heard] = dot(d, side_axis) * (1.0f - gain);
        fronts[heard] = dot(d, a);
        gains[heard] = gain;
        total += gain;
        ++heard;
    }
    SoundMix mix{clamp(total, 0.0f, 1.0f), 0.0f, 0.0f};
    if (total != 0.0f) {
        float pan = 0.0f;
        float balance = 0.0f;
        for (std::uint32_t i = 0; i < heard; ++i) {
            pan += sides[i] * gains[i];
            balance += fronts[i] * gains[i];
        }
        mix.pan = clamp(pan / total, -1.0f, 1.0f);
        mix.balance = clamp(balance / total, -1.0f, 1.0f);
    }
    return mix;
}

void sound_positional_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    // Every emitter is on the list at most once; the bound only guards against a broken chain.
    const std::uint32_t most = mem_u32(rdram, g_sound_emitter_count.address);
    std::uint32_t emitter = mem_u32(rdram, g_sound_emitter_list.address + guest_list::kHead);
    for (std::uint32_t seen = 0; emitter != 0 && seen < most; ++seen) {
        const std::uint32_t next = mem_u32(rdram, emitter + guest_list::kNext);
        const std::uint32_t handle = mem_u32(rdram, emitter + se::kHandle);
        const std::uint32_t instance = resolve_sound_handle(rdram, handle);
        if (instance != 0) {
            if (voice_ended(rdram, ctx, instance)) {
                release_sound_instance(rdram, instance);
            } else if (mem_u8(rdram, instance + si::kHeld) == 0) {
                const SoundMix mix = mix_sound_emitter(rdram, ctx, emitter);
                post_sound_params(rdram, ctx, handle, mix.volume, mix.pan, mix.balance,
                                  mem_f32(rdram, emitter + se::kPitch));
            }
        }
        emitter = next;
    }
    give_queue_lock(rdram, ctx, g_sound_lock.address);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundPositionalRows[] = {
    {routine::sound_positional_update, sound_positional_update, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_positional_rows() { return kSoundPositionalRows; }

}  // namespace game
