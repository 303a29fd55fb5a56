#pragma once
// The stream block decoder: 160 samples of 16-bit PCM per call from a stream's compressed
// ring, coded as GSM 06.10 full-rate speech frames in the engine's own bit packing, with
// run-length coded silence between runs of speech frames.
#include <array>
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 SoundStream, a1 output (160 s16); v0 = 0.
void sound_stream_decode_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 state, a1 LARc[8], a2 Nc[4], a3 bc[4], sp+16 Mc[4], sp+20 xmaxc[4], sp+24 xMc[4][13], sp+28 output.
void gsm_decode_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 state, a1 33-byte frame of the standard's packing, a2 output.
void gsm_decode_packed_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 state, a1 LARc[8], a2 input (the history), a3 output.
void gsm_short_term_decode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 xmaxc, a1 Mc, a2 xMc[13] (overwritten with the pulses), a3 erp[40].
void gsm_rpe_decode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 state, a1 Nc, a2 bc, a3 erp[40].
void gsm_long_term_synthesis(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 state, a1 input, a2 output.
void gsm_short_term_synthesis(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The parameters of one speech frame.
struct SpeechFrame {
    std::array<std::int16_t, 8> larc{};
    std::array<std::int16_t, 4> nc{};
    std::array<std::int16_t, 4> bc{};
    std::array<std::int16_t, 4> mc{};
    std::array<std::int16_t, 4> xmaxc{};
    std::array<std::array<std::int16_t, 13>, 4> xmc{};
};

// For engine code and tests: decodes one frame against the decoder state at `state`.
void decode_speech_frame(std::uint8_t* rdram, std::uint32_t state, const SpeechFrame& frame,
                         std::array<std::int16_t, 160>& out);
void decode_stream_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t stream,
                         std::uint32_t output);

runtime::GuestFunctionRows stream_decoder_rows();

}  // namespace game
