#pragma once
// The engine's leaf conversions: the four output gains of a voice from volume, pan, effect
// balance and auxiliary level, the 4.12 increment of a note, the increment a semitone up, a
// sine of a 12-bit phase and the truncation of a double. Curves and ratios come from tables
// in the game image.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 &gain A, a1 &gain B, a2 volume, a3 pan, sp+16 balance, sp+20 &gain C, sp+24 aux, sp+28 &gain D.
void sound_mix_gains(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 note, a1 key/rate word; v0 4.12 increment.
void sound_pitch_increment(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 u16 increment; v0 the increment one semitone up.
void sound_pitch_semitone_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 phase; v0 signed sine.
void sound_sine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// f12 double; f0 the value truncated.
void sound_trunc_double(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
struct GainTargets {
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t c;
    std::uint32_t d;
};
void compute_mix_gains(std::uint8_t* rdram, GainTargets targets, std::uint32_t volume, std::uint32_t pan,
                       std::uint32_t balance, std::uint32_t aux);
std::uint32_t pitch_increment(const std::uint8_t* rdram, std::uint8_t note, std::uint32_t key_rate);
std::uint16_t pitch_semitone_up(const std::uint8_t* rdram, std::uint16_t increment);
std::int16_t sine_of_phase(const std::uint8_t* rdram, std::uint32_t phase);
// Truncation toward zero for 0 <= value < 2^31; 4294967295.0 for every other value.
double truncate_double(double value);

runtime::GuestFunctionRows parameter_conversion_rows();

}  // namespace game
