#pragma once
// The synthesizer's voices: a sample played at a pitch through a linear envelope and four
// gains, turned once per block into the SoundVoiceEntry that tells the audio microcode which
// sample bytes to read, where the loop point or the end falls and how the gains ramp.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines; a0 is the voice index unless noted.
void synth_voice_is_active(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 SoundSampleDesc, a2 default-envelope flag.
void synth_voice_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 SoundEnvelopeParams.
void synth_voice_envelope_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_voice_key_on(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_voice_key_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 u16 pitch (4.12).
void synth_voice_pitch_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1, a2, a3, sp+16: volume, pan, effect balance, auxiliary level (16.16).
void synth_voice_gains_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_voice_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_voice_key_off(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 u8: release now.
void synth_voice_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_voice_deactivate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_voice_position_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 u16 flags.
void synth_voice_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_voice_trigger(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 is a SoundVoice address for these.
void synth_envelope_attack_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_envelope_release_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 u16 samples, a2 address of the state byte to clear.
void synth_envelope_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 u16 samples.
void synth_voice_advance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 sample offset (unused), a2 u8 entry slot, a3 voice x 104 (unused).
void synth_voice_entry_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code: the SoundVoice of index n, or 0 when there is no such voice.
std::uint32_t synth_voice_address(const std::uint8_t* rdram, std::uint32_t n);
void build_voice_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t voice, std::uint8_t slot);
bool voice_is_active(const std::uint8_t* rdram, std::uint32_t n);
void stop_voice_now(std::uint8_t* rdram, std::uint32_t n);
std::uint32_t voice_position(const std::uint8_t* rdram, std::uint32_t n);
void set_voice_pitch(std::uint8_t* rdram, std::uint32_t n, std::uint32_t pitch);
void set_voice_gains(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t n, std::uint32_t volume,
                     std::uint32_t pan, std::uint32_t balance, std::uint32_t aux);
void start_voice(std::uint8_t* rdram, std::uint32_t n, std::uint32_t desc, bool default_envelope);
void key_on_voice(std::uint8_t* rdram, std::uint32_t n);

runtime::GuestFunctionRows synth_voice_rows();

}  // namespace game
