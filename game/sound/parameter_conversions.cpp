// Parameter conversions of the engine, in single precision as the engine computes them. The
// volume curve has 129 points over volumes 0..128 (16.16); the balance curve has three points
// over 0..0x800000. Pan and balance values above 0x800000 (mix bytes above 128) would read
// past the balance curve's third point: they read that point.
#include "game/sound/parameter_conversions.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/audio_frame.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Turns raw guest sound parameters into the numbers a mixer needs, reading each curve and ratio
// from guest memory on every call. Small helpers interpolate a table and store a gain;
// compute_mix_gains, pitch_increment and the others build on them without touching guest
// registers. The sound_ entries only unpack guest arguments, call those functions and put the
// result in the return register. Nothing is kept between calls, so the functions can run in any
// order once the tables are in guest memory.
constexpr std::uint32_t kVolumeMax = 0x7F0000u;
constexpr std::uint32_t kBalanceFull = 0x800000u;
// Key in the top byte, rate in the low 24 bits: key 0x40 = 64, rate 0x5622 = 22050.
constexpr std::uint32_t kDefaultKeyRate = 0x40005622u;

// The top half of the value picks a point and the low half blends towards the next one, so
// 0x408000 is halfway between points 64 and 65. Point i + 1 is read even when f is 0, so callers
// cap the value at 0x7F0000, which reads points 127 and 128.
float volume_curve(const std::uint8_t* rdram, std::uint32_t value) {
    const std::uint32_t i = value >> 16;
    const float f = static_cast<float>(value & 0xFFFFu) / 65536.0f;
    return mem_f32(rdram, kSoundVolumeCurve + 4u * i) * (1.0f - f) +
           mem_f32(rdram, kSoundVolumeCurve + 4u * (i + 1)) * f;
}

float balance_curve(const std::uint8_t* rdram, std::uint32_t value) {
    // Without this exit, 0x800000 would give i = 2 and the blend below would read a fourth point.
    if (value >= kBalanceFull) return mem_f32(rdram, kSoundBalanceCurve + 8u);
    // The two segments are 0x400000 wide: 0x600000 gives i = 1 and f = 0.5, the middle between the
    // second and third points.
    const std::uint32_t i = value >> 22;
    const float f = static_cast<float>(value & 0x3FFFFFu) / 4194304.0f;
    return mem_f32(rdram, kSoundBalanceCurve + 4u * i) * (1.0f - f) +
           mem_f32(rdram, kSoundBalanceCurve + 4u * (i + 1)) * f;
}

// 0x800000 - value, or 0x7F0000 where that is not below 0x800000.
std::uint32_t complement(std::uint32_t value) {
    // The subtraction is unsigned. Value 0 leaves 0x800000 and a value above 0x800000 wraps to a
    // huge number, so one comparison catches both.
    const std::uint32_t rest = kBalanceFull - value;
    return rest >= kBalanceFull ? kVolumeMax : rest;
}

void store_gain(std::uint8_t* rdram, std::uint32_t address, float value) {
    runtime::write_u16(
        rdram, address,
        static_cast<std::uint16_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero)));
}

}  // namespace

void compute_mix_gains(std::uint8_t* rdram, GainTargets targets, std::uint32_t volume, std::uint32_t pan,
                       std::uint32_t balance, std::uint32_t aux) {
    const float overall = mem_f32(rdram, kSoundGainOverall);
    float level = volume_curve(rdram, volume < kVolumeMax ? volume : kVolumeMax);
    // Gain C must be taken here, while level still holds the volume alone. The next step scales
    // level by the complement of balance, and gains A and B use that reduced level.
    store_gain(rdram, targets.c, overall * mem_f32(rdram, kSoundGainEffect) * level * balance_curve(rdram, balance));
    level = level * balance_curve(rdram, complement(balance));
    // A pan of exactly 0x800000 takes two gains of its own from memory in place of the curve. For
    // any other value A reads the curve at pan and B at its complement: pan 0x200000 gives A the
    // curve at 0x200000 and B the curve at 0x600000.
    if (pan == kBalanceFull) {
        store_gain(rdram, targets.a, overall * mem_f32(rdram, kSoundGainPanCentreA) * level);
        store_gain(rdram, targets.b, overall * mem_f32(rdram, kSoundGainPanCentreB) * level);
    } else {
        store_gain(rdram, targets.a, overall * level * balance_curve(rdram, pan));
        store_gain(rdram, targets.b, overall * level * balance_curve(rdram, complement(pan)));
    }
    // Gain D depends on aux and the overall gain only; volume, pan and balance do not reach it.
    const float aux_level = volume_curve(rdram, aux < kVolumeMax ? aux : kVolumeMax);
    store_gain(rdram, targets.d, overall * mem_f32(rdram, kSoundGainAux) * aux_level);
}

// Scales the recorded rate by the distance between note and key, then divides by the output rate,
// with 4096 standing for one input sample per output sample. With the default word, note 64 and an
// output rate of 22050 the result is 4096; at 44100 it is 2048.
std::uint32_t pitch_increment(const std::uint8_t* rdram, std::uint8_t note, std::uint32_t key_rate) {
    if (key_rate == 0xFFFFFFFFu) key_rate = kDefaultKeyRate;
    const std::uint32_t key = key_rate >> 24;
    float rate = static_cast<float>(key_rate & 0xFFFFFFu);
    // The tables hold one float per semitone of distance. A note equal to the key passes both
    // tests and keeps the rate unscaled, so entry 0 of either table is not read here.
    if (note > key) rate = rate * mem_f32(rdram, kSoundSemitoneUp + 4u * (note - key));
    if (note < key) rate = rate * mem_f32(rdram, kSoundSemitoneDown + 4u * (key - note));
    const float output = static_cast<float>(runtime::mem_u32(rdram, g_sound_engine_rate.address));
    return truncate_to_unsigned(4096.0f * rate / output);
}

std::uint16_t pitch_semitone_up(const std::uint8_t* rdram, std::uint16_t increment) {
    const float up = static_cast<float>(increment) * mem_f32(rdram, kSoundSemitoneFactor);
    return static_cast<std::uint16_t>(truncate_to_unsigned(up));
}

// A turn is 4096 steps and the table covers its first quarter with 1024 entries. Higher phase bits
// are masked off, so the phase may run on and wrap freely.
std::int16_t sine_of_phase(const std::uint8_t* rdram, std::uint32_t phase) {
    const std::uint32_t q = phase & 0xFFFu;
    const std::uint32_t i = q & 0x3FFu;
    // The second and fourth quarters read the table backwards: phase 0x400 reads entry 1023 and
    // 0x7FF reads entry 0. The second half of the turn is then negated.
    const std::uint32_t index = (q & 0x400u) != 0 ? 1023u - i : i;
    const std::int16_t value = runtime::mem_s16(rdram, kSoundSineQuarter + 2u * index);
    return q < 0x800u ? value : static_cast<std::int16_t>(-value);
}

double truncate_double(double value) {
    // Written as a negated range test so that NaN, which fails both comparisons, also takes this
    // branch and never reaches the conversion.
    if (!(value >= 0.0 && value < 2147483648.0)) return 4294967295.0;
    return static_cast<double>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

void sound_mix_gains(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Addresses and values are interleaved in the guest's argument list: arguments 5 and 7 are the
    // addresses for C and D, while 4 and 6 are balance and aux. The braces fill GainTargets in the
    // order a, b, c, d.
    compute_mix_gains(rdram,
                      {arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 5), arg_u32(rdram, ctx, 7)},
                      arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4), arg_u32(rdram, ctx, 6));
}

void sound_pitch_increment(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, pitch_increment(rdram, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1)));
}

void sound_pitch_semitone_up(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, pitch_semitone_up(rdram, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0))));
}

void sound_sine(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, sine_of_phase(rdram, arg_u32(rdram, ctx, 0)));
}

void sound_trunc_double(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_f64(ctx, truncate_double(runtime::fpr_double(*ctx, 12)));
}

namespace {

constexpr runtime::GuestFunctionRow kParameterConversionRows[] = {
    {routine::sound_mix_gains, sound_mix_gains, 0},
    {routine::sound_pitch_semitone_up, sound_pitch_semitone_up, 0},
    {routine::sound_pitch_increment, sound_pitch_increment, 0},
    {routine::sound_trunc_double, sound_trunc_double, 0},
    {routine::sound_sine, sound_sine, 0},
};

}  // namespace

runtime::GuestFunctionRows parameter_conversion_rows() { return kParameterConversionRows; }

}  // namespace game
