#pragma once
// How loud an emitter is against the listeners, where it lies (side, height, front/back), its
// Doppler ratio, and those values as controller values of its sound.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 emitter, a1..a3 addresses of the volume, Doppler and side floats, sp+16 and sp+20 of
// the height and front/back floats.
void sound_emitter_evaluate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 emitter, a1 volume, a2 side, a3 height, sp+16 front/back, sp+20 Doppler (float bits).
void sound_emitter_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_clamp_7bit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_clamp_14bit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
struct EmitterValues {
    float volume = 0.0f;
    float side = 0.0f;
    float height = 0.0f;
    float front_back = 0.0f;
    float doppler = 1.0f;
};
// `values` keeps its side, height and front/back when there is no listener.
void evaluate_emitter(const std::uint8_t* rdram, std::uint32_t emitter, EmitterValues& values);
void apply_emitter(std::uint8_t* rdram, std::uint32_t emitter, const EmitterValues& values);
std::uint32_t clamp_7bit(std::uint32_t value);
std::uint32_t clamp_14bit(std::uint32_t value);
// Truncation toward zero to 32 bits; negative, too large or NaN values give -1.
std::uint32_t truncate_or_all_ones(float value);

runtime::GuestFunctionRows positional_evaluation_rows();

}  // namespace game
