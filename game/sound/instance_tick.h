#pragma once
// The instance tick: once per engine tick every instance runs its script and advances its
// modulators, and its note, bend, vibrato, glide and ramps become the voice's pitch while its
// level, faders, category volume and routes become the voice's gain, pan and two sends. The
// fader slots advance after all instances.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// Also sound_instances_update.
void sound_instances_tick(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 target pitch (16.16 semitones); v0 the pitch for this tick.
void sound_glide_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance.
void sound_glide_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 pitch (16.16 semitones); v0 the 4.12 ratio with 16 fraction bits.
// Also sound_instance_pitch.
void sound_pitch_to_ratio(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void tick_instances(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void start_glide(std::uint8_t* rdram, std::uint32_t instance);
std::uint32_t glide_step(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t target);
std::uint32_t pitch_to_ratio(const std::uint8_t* rdram, std::uint32_t instance, std::uint32_t pitch);

runtime::GuestFunctionRows instance_tick_rows();

}  // namespace game
