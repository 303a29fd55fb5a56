#pragma once
// Stream voices: a synthesizer voice that loops over a ring of 16-bit samples which a refill
// routine keeps fed with what the voice has already played.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 priority, a1 ring, a2 length, a3 rate, sp+16..28 mix bytes, sp+32 refill routine,
// sp+36 user word; v0 voice or -1.
void sound_stream_voice_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 voice, a1..a3 and sp+16 mix bytes.
void sound_stream_voice_set_mix(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_voice_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // a0 voice
void sound_stream_buffer_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_voices_refill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_voices_flush(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 priority; v0 voice or -1.
void sound_stream_voice_claim(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 voice.
void sound_stream_voice_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void refill_stream_voices(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void flush_stream_voices(std::uint8_t* rdram);

runtime::GuestFunctionRows stream_voice_rows();

}  // namespace game
