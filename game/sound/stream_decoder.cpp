// The stream block decoder, an RPE-LTP speech decoder (GSM 06.10 full rate). Each speech
// frame carries eight log-area ratios and, for each of its four 40-sample sub-blocks, a
// long-term lag and gain and 13 pulses on a regular grid with their block amplitude. The
// decoder rebuilds the excitation, runs it through the long-term predictor (a history of the
// last 160 samples), then through the eight-stage short-term lattice whose coefficients are
// interpolated from this frame's and the previous frame's ratios, and de-emphasises.
//
// The engine computes every product as (a x b + 16384) >> 15 on 32-bit values and does not
// saturate its sums: the lattice state is 32-bit across frames, and 16-bit fields keep the
// low 16 bits of their sums. Only the reflection coefficients and the output samples are
// limited. Where the standard's saturating sums would not saturate, both agree bit for bit.
//
// The stream's bit packing: fields are read from the least significant bit of each 32-bit
// ring word upward, continuing into the next word; a run header (1 bit type, then 4 bits of
// silence blocks or 7 bits of speech frames, each count minus one) precedes every run.
#include "game/sound/stream_decoder.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using D = SoundStreamDecoder;

// Long-term gains in Q15, picked by the two-bit gain code: 3277, 11469, 21299 and 32767 stand for
// about 0.10, 0.35, 0.65 and 1.0. The four tables that follow are indexed by log-area ratio, so
// their entries have to stay in step with one another.
constexpr std::int32_t kQlb[4] = {3277, 11469, 21299, 32767};
// Smallest value of each ratio, added to the unsigned code to centre it. It goes with the width in
// kLarBits: six bits give 0..63, hence -32..31, and three bits give 0..7, hence -4..3.
constexpr std::int32_t kMic[8] = {-32, -32, -16, -16, -8, -8, -4, -4};
constexpr std::int32_t kB[8] = {0, 0, 2048, -2560, 94, -1792, -341, -1144};
// Q15 multipliers that undo the coder's scaling. 13107 is 0.4, and short_term_decode doubles the
// rounded product afterwards.
constexpr std::int32_t kInva[8] = {13107, 13107, 13107, 13107, 19223, 17476, 31454, 29708};
// The ratios take 36 bits in all. Each sub-block adds 7 + 2 + 2 + 6 + 13 x 3 = 56, so a frame is
// 36 + 4 x 56 = 260 bits, and the standard's 4-bit signature brings that to 33 bytes.
constexpr int kLarBits[8] = {6, 6, 5, 5, 4, 4, 3, 3};
constexpr std::uint32_t kRingWords = SoundStream::kCodedBytes / 4;

// The decoder state, held on the host while a call works on it.
struct State {
    // Oldest sample first. Each sub-block moves the contents down by 40 and writes its own samples
    // at 120..159.
    std::array<std::int16_t, 160> history{};
    std::array<std::int32_t, 8> v{};
    // Last de-emphasised sample before doubling. It is 32 bits wide inside a frame and cut to 16
    // bits at the frame's end, which is the width kept in guest memory.
    std::int32_t msr = 0;
    // Last accepted lag, reused when a frame carries one outside 40..120.
    std::int16_t lag = 40;
    // Two sets of decoded ratios, one for this frame and one for the frame before. `set` names the
    // one being filled, and they swap roles by toggling it, without copying.
    std::array<std::array<std::int16_t, 8>, 2> larpp{};
    std::int16_t set = 0;
};

// Copies the whole state out of guest memory. A routine that changes it must end with store_state,
// which writes every field back, so a guest write to the state made in between would be lost.
State load_state(const std::uint8_t* rdram, std::uint32_t s) {
    State state;
    for (std::uint32_t i = 0; i < 160; ++i) state.history[i] = mem_s16(rdram, s + D::kHistory + 2u * i);
    for (std::uint32_t i = 0; i < 8; ++i) state.v[i] = runtime::mem_s32(rdram, s + D::kFilter + 4u * i);
    state.msr = mem_s16(rdram, s + D::kMsr);
    state.lag = mem_s16(rdram, s + D::kLag);
    for (std::uint32_t j = 0; j < 2; ++j) {
        for (std::uint32_t i = 0; i < 8; ++i) state.larpp[j][i] = mem_s16(rdram, s + D::kLarSets + 16u * j + 2u * i);
    }
    state.set = mem_s16(rdram, s + D::kLarSet);
    return state;
}

void store_state(std::uint8_t* rdram, std::uint32_t s, const State& state) {
    for (std::uint32_t i = 0; i < 160; ++i)
        write_u16(rdram, s + D::kHistory + 2u * i, static_cast<std::uint16_t>(state.history[i]));
    for (std::uint32_t i = 0; i < 8; ++i)
        write_u32(rdram, s + D::kFilter + 4u * i, static_cast<std::uint32_t>(state.v[i]));
    write_u16(rdram, s + D::kMsr, static_cast<std::uint16_t>(state.msr));
    write_u16(rdram, s + D::kLag, static_cast<std::uint16_t>(state.lag));
    for (std::uint32_t j = 0; j < 2; ++j) {
        for (std::uint32_t i = 0; i < 8; ++i) {
            write_u16(rdram, s + D::kLarSets + 16u * j + 2u * i, static_cast<std::uint16_t>(state.larpp[j][i]));
        }
    }
    write_u16(rdram, s + D::kLarSet, static_cast<std::uint16_t>(state.set));
}

// (a x b + 16384) >> 15 on 32-bit values.
std::int32_t mult_r(std::int32_t a, std::int32_t b) {
    // The product is formed in 64 bits and cut to its low 32, and the rounding term is added
    // unsigned, so an overflow wraps instead of being undefined. Example: 21299 x 100 = 2129900,
    // plus 16384 is 2146284, and shifted by 15 gives 65.
    const auto product = static_cast<std::uint32_t>(static_cast<std::int64_t>(a) * b);
    return static_cast<std::int32_t>(product + 16384u) >> 15;
}

// Wraps instead of limiting: 40000 becomes -25536. Replacing it with a saturating cast would
// change the decoded samples.
std::int16_t low16(std::int32_t value) { return static_cast<std::int16_t>(value); }

// Arithmetic shifts by a count that may be negative (a shift the other way).
std::int32_t shift_right(std::int32_t value, int count) {
    if (count >= 0) return value >> count;
    // The left shift goes through unsigned so that negative values and lost high bits are well
    // defined.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << -count);
}
std::int32_t shift_left(std::int32_t value, int count) { return shift_right(value, -count); }

// The block amplitude code as exponent and mantissa.
void split_amplitude(std::int32_t xmaxc, int& exponent, int& mantissa) {
    if (xmaxc >= 8) {
        // Codes 8..63 give exponents 0..6 and mantissas 0..7. For example 16 gives exponent 1,
        // mantissa 0, and 63 gives exponent 6, mantissa 7.
        exponent = (xmaxc - 8) >> 3;
        mantissa = xmaxc & 7;
        return;
    }
    // The same pair the loop below would reach from zero: 0, 1, 3, 7, 15 is four steps, leaving
    // mantissa 7.
    if (xmaxc == 0) {
        exponent = -4;
        mantissa = 7;
        return;
    }
    exponent = 0;
    int m = xmaxc;
    // Small codes are shifted up, filling with ones, until the value has four bits. Code 5 becomes
    // 11 after one step, so exponent -1 and mantissa 3; code 3 goes to 7 and 15, so exponent -2
    // and mantissa 7.
    while (m <= 7) {
        m = (m << 1) | 1;
        --exponent;
    }
    mantissa = m - 8;
}

void rpe_decode(std::int32_t xmaxc, std::int32_t mc, std::array<std::int16_t, 13>& xmc,
                std::array<std::int16_t, 40>& erp) {
    int exponent = 0;
    int mantissa = 0;
    split_amplitude(xmaxc, exponent, mantissa);
    // Mantissa 0..7 becomes a Q15 factor from 18431 (about 0.56) to 32767 in steps of 2048. The OR
    // acts as an addition because the two operands share no bits.
    const std::int32_t factor = (mantissa << 11) | 0x47FF;
    // Half of the final divisor, for rounding. At exponent 6 the final shift is zero, the count
    // here is -1, and the term correctly becomes 0.
    const std::int32_t round = shift_left(1, 5 - exponent);
    for (std::int16_t& pulse : xmc) {
        // Maps the three-bit code to an odd multiple of 4096: 0 gives -28672, 3 gives -4096, 4
        // gives 4096 and 7 gives 28672.
        const std::int32_t level = pulse * 8192 - 28672;
        // Overwrites the code with its pulse, which gsm_rpe_decode hands back to its caller. With
        // amplitude code 8 (factor 18431, exponent 0) a pulse code 7 gives 16127, and (16127 + 32)
        // >> 6 = 252.
        pulse = low16(shift_right(mult_r(level, factor) + round, 6 - exponent));
    }
    erp.fill(0);
    // The grid has a spacing of three and a start of 0..3, so the last pulse lands at 3 + 36 = 39
    // at most. Positions between pulses keep the zeros from the fill.
    for (std::uint32_t i = 0; i < 13; ++i) erp[static_cast<std::uint32_t>(mc & 3) + 3u * i] = xmc[i];
}

void long_term_synthesis(State& state, std::int32_t nc, std::int32_t bc, const std::array<std::int16_t, 40>& erp) {
    // An accepted lag of 40..120 keeps every read inside the history and behind the current
    // sub-block: at k = 39 a lag of 40 reads index 119, and at k = 0 a lag of 120 reads index 0.
    const std::int32_t lag = (nc >= 40 && nc <= 120) ? nc : state.lag;
    state.lag = static_cast<std::int16_t>(lag);
    const std::int32_t gain = kQlb[bc & 3];
    // Must run before the new samples are written at 120..159. Copying upward in index is what
    // makes the overlapping move work, since each source is read before it is overwritten.
    for (std::uint32_t i = 0; i < 120; ++i) state.history[i] = state.history[i + 40];
    for (std::uint32_t k = 0; k < 40; ++k) {
        const std::int32_t past = state.history[120 + k - static_cast<std::uint32_t>(lag)];
        state.history[120 + k] = low16(erp[k] + mult_r(gain, past));
    }
}

std::int16_t reflection_coefficient(std::int32_t lar) {
    const std::int32_t magnitude = lar < 0 ? -lar : lar;
    // Three straight segments approximate the curve from ratio to coefficient: 5000 gives 10000,
    // 15000 gives 26059 and 24000 gives 32112. From 26624 upward the last segment passes 32767 and
    // the limit below applies. The sign is put back afterwards, as the curve is odd.
    std::int32_t t =
        magnitude < 11059 ? magnitude << 1 : (magnitude < 20070 ? magnitude + 11059 : (magnitude >> 2) + 26112);
    if (t > 32767) t = 32767;
    return static_cast<std::int16_t>(lar < 0 ? -t : t);
}

void short_term_synthesis(State& state, const std::array<std::int16_t, 160>& input,
                          std::array<std::int16_t, 160>& out) {
    const std::array<std::int16_t, 8>& current = state.larpp[static_cast<std::uint32_t>(state.set & 1)];
    const std::array<std::int16_t, 8>& previous = state.larpp[static_cast<std::uint32_t>((state.set ^ 1) & 1)];
    // Samples 0..12, 13..26 and 27..39 use blended ratios, and the rest of the frame uses this
    // frame's alone. This avoids a jump in the filter at the frame boundary.
    constexpr std::uint32_t kSegmentEnds[4] = {13, 27, 40, 160};
    std::uint32_t k = 0;
    for (std::uint32_t segment = 0; segment < 4; ++segment) {
        std::array<std::int16_t, 8> rrp{};
        for (std::uint32_t i = 0; i < 8; ++i) {
            const std::int32_t p = previous[i];
            const std::int32_t c = current[i];
            std::int32_t lar = c;
            // Three quarters previous and one quarter current; the next segments use halves, then
            // one quarter previous. Each term is shifted on its own, so merging the shifts would
            // change the low bits.
            if (segment == 0) lar = (c >> 2) + (p >> 2) + (p >> 1);
            if (segment == 1) lar = (p >> 1) + (c >> 1);
            if (segment == 2) lar = (p >> 2) + (c >> 2) + (c >> 1);
            rrp[i] = reflection_coefficient(low16(lar));
        }
        for (; k < kSegmentEnds[segment]; ++k) {
            std::int32_t sri = input[k];
            // The stages run from last to first because v[i] is built from the old v[i - 1], which
            // the next step overwrites. Stage 8 has no delay cell after it, hence the test on i.
            // Each stage updates sri first, since the new v[i] depends on it.
            for (std::uint32_t i = 8; i > 0; --i) {
                sri = static_cast<std::int32_t>(static_cast<std::uint32_t>(sri) -
                                                static_cast<std::uint32_t>(mult_r(rrp[i - 1], state.v[i - 1])));
                if (i < 8) {
                    state.v[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.v[i - 1]) +
                                                           static_cast<std::uint32_t>(mult_r(rrp[i - 1], sri)));
                }
            }
            state.v[0] = sri;
            // De-emphasis: the filtered sample plus 28180 / 32768, about 0.86, of the previous
            // result.
            state.msr = static_cast<std::int32_t>(static_cast<std::uint32_t>(sri) +
                                                  static_cast<std::uint32_t>(mult_r(state.msr, 28180)));
            // Doubled in 64 bits so that the limits below see the true value. Clearing the low
            // three bits then leaves 13 significant bits, so the largest output is 32760.
            std::int64_t doubled = 2 * static_cast<std::int64_t>(state.msr);
            if (doubled > 32767) doubled = 32767;
            if (doubled < -32768) doubled = -32768;
            out[k] = static_cast<std::int16_t>(doubled & ~std::int64_t{7});
        }
    }
    // Cuts the carried value to what store_state keeps, so a frame gives the same result whether
    // the state stays on the host or goes through guest memory.
    state.msr = low16(state.msr);
}

void short_term_decode(State& state, const std::array<std::int16_t, 8>& larc,
                       const std::array<std::int16_t, 160>& input, std::array<std::int16_t, 160>& out) {
    std::array<std::int16_t, 8>& current = state.larpp[static_cast<std::uint32_t>(state.set & 1)];
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Example for ratio 0 and code 40: (40 - 32) << 10 = 8192, the offset is 0, the scaled
        // product rounds to 3277, and doubling stores 6554.
        const std::int32_t scaled = ((larc[i] + kMic[i]) << 10) - 2 * kB[i];
        current[i] = low16(2 * mult_r(kInva[i], scaled));
    }
    short_term_synthesis(state, input, out);
    // Toggled after the synthesis, so the ratios just used become the previous set of the next
    // frame. Toggling earlier would blend from the wrong side.
    state.set = static_cast<std::int16_t>(state.set ^ 1);
}

void decode_frame(State& state, const SpeechFrame& frame, std::array<std::int16_t, 160>& out) {
    for (std::uint32_t j = 0; j < 4; ++j) {
        // Works on a copy because rpe_decode replaces the codes with pulses.
        std::array<std::int16_t, 13> pulses = frame.xmc[j];
        std::array<std::int16_t, 40> erp{};
        rpe_decode(frame.xmaxc[j], frame.mc[j], pulses, erp);
        long_term_synthesis(state, frame.nc[j], frame.bc[j], erp);
    }
    // Four sub-blocks of 40 have replaced all 160 samples by now, so the history is exactly this
    // frame's excitation and serves as the filter input.
    const std::array<std::int16_t, 160> input = state.history;
    short_term_decode(state, frame.larc, input, out);
}

// --- Reading parameters ---

template <std::size_t N>
void read_halfwords(const std::uint8_t* rdram, std::uint32_t address, std::array<std::int16_t, N>& values) {
    for (std::uint32_t i = 0; i < N; ++i) values[i] = mem_s16(rdram, address + 2u * i);
}

template <std::size_t N>
void write_halfwords(std::uint8_t* rdram, std::uint32_t address, const std::array<std::int16_t, N>& values) {
    for (std::uint32_t i = 0; i < N; ++i) write_u16(rdram, address + 2u * i, static_cast<std::uint16_t>(values[i]));
}

// Fields of the standard's 33-byte frame: a 4-bit signature, then each field from its most
// significant bit.
class PackedFrameReader {
public:
    PackedFrameReader(const std::uint8_t* rdram, std::uint32_t frame) : rdram_(rdram), frame_(frame) {}
    std::int16_t take(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++bit_) {
            const std::uint8_t byte = runtime::mem_u8(rdram_, frame_ + bit_ / 8);
            // The first bit read ends up highest, the reverse of RingReader.
            value = (value << 1) | ((byte >> (7 - bit_ % 8)) & 1u);
        }
        return static_cast<std::int16_t>(value);
    }

private:
    const std::uint8_t* rdram_;
    std::uint32_t frame_;
    // Starts after the four signature bits, which are skipped.
    std::uint32_t bit_ = 4;
};

// Fields of the stream: from the least significant bit of each ring word upward.
class RingReader {
public:
    RingReader(const std::uint8_t* rdram, std::uint32_t ring, std::uint32_t position)
        : rdram_(rdram), ring_(ring), position_(position) {}
    std::int16_t take(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++position_) {
            // The position is a running bit count and is wrapped only here, when a word is chosen:
            // bit 32768 is word 1024, which is word 0 again. Callers can therefore keep counting
            // without resetting it.
            const std::uint32_t word = mem_u32(rdram_, ring_ + 4u * ((position_ >> 5) % kRingWords));
            value |= ((word >> (position_ & 31u)) & 1u) << i;
        }
        return static_cast<std::int16_t>(value);
    }
    std::uint32_t position() const { return position_; }

private:
    const std::uint8_t* rdram_;
    std::uint32_t ring_;
    std::uint32_t position_;
};

// One field order serves both packings; the reader decides the bit order. Each take advances the
// reader, so these statements cannot be reordered.
template <typename Reader>
SpeechFrame read_frame(Reader& reader) {
    SpeechFrame frame;
    for (std::uint32_t i = 0; i < 8; ++i) frame.larc[i] = reader.take(kLarBits[i]);
    for (std::uint32_t j = 0; j < 4; ++j) {
        frame.nc[j] = reader.take(7);
        frame.bc[j] = reader.take(2);
        frame.mc[j] = reader.take(2);
        frame.xmaxc[j] = reader.take(6);
        for (std::int16_t& pulse : frame.xmc[j]) pulse = reader.take(3);
    }
    return frame;
}

}  // namespace

void decode_speech_frame(std::uint8_t* rdram, std::uint32_t state_address, const SpeechFrame& frame,
                         std::array<std::int16_t, 160>& out) {
    State state = load_state(rdram, state_address);
    decode_frame(state, frame, out);
    store_state(rdram, state_address, state);
}

void decode_stream_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t stream, std::uint32_t output) {
    RingReader reader(rdram, stream + SoundStream::kCoded, mem_u32(rdram, stream + SoundStream::kBitPosition));
    const std::uint32_t silence_field = stream + D::kSilenceLeft;
    const std::uint32_t speech_field = stream + D::kSpeechLeft;
    // A run header is read only when both counters are used up. A one bit starts 1..16 blocks of
    // silence, a zero bit 1..128 speech frames.
    if (mem_u16(rdram, silence_field) == 0 && mem_u16(rdram, speech_field) == 0) {
        if (reader.take(1) != 0) {
            write_u16(rdram, silence_field, static_cast<std::uint16_t>(reader.take(4) + 1));
        } else {
            write_u16(rdram, speech_field, static_cast<std::uint16_t>(reader.take(7) + 1));
        }
    }
    if (mem_u16(rdram, silence_field) != 0) {
        // Silence takes no coded bits and leaves the decoder state alone, so the next speech run
        // continues from the last frame's filters.
        sound_clear_memory(rdram, ctx, output, 320);
        write_u16(rdram, silence_field, static_cast<std::uint16_t>(mem_u16(rdram, silence_field) - 1));
    } else {
        const SpeechFrame frame = read_frame(reader);
        write_u16(rdram, speech_field, static_cast<std::uint16_t>(mem_u16(rdram, speech_field) - 1));
        std::array<std::int16_t, 160> samples{};
        decode_speech_frame(rdram, stream + SoundStream::kDecoder, frame, samples);
        write_halfwords(rdram, output, samples);
    }
    // Saved on both paths, because a silent block may still have read a run header.
    write_u32(rdram, stream + SoundStream::kBitPosition, reader.position());
}

void sound_stream_decode_block(std::uint8_t* rdram, GuestCpuContext* ctx) {
    decode_stream_block(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
    runtime::return_u32(ctx, 0);
}

void gsm_decode_frame(std::uint8_t* rdram, GuestCpuContext* ctx) {
    SpeechFrame frame;
    read_halfwords(rdram, arg_u32(rdram, ctx, 1), frame.larc);
    read_halfwords(rdram, arg_u32(rdram, ctx, 2), frame.nc);
    read_halfwords(rdram, arg_u32(rdram, ctx, 3), frame.bc);
    read_halfwords(rdram, arg_u32(rdram, ctx, 4), frame.mc);
    read_halfwords(rdram, arg_u32(rdram, ctx, 5), frame.xmaxc);
    // Each sub-block's 13 codes are halfwords, hence 26 bytes from one row to the next.
    for (std::uint32_t j = 0; j < 4; ++j) read_halfwords(rdram, arg_u32(rdram, ctx, 6) + 26u * j, frame.xmc[j]);
    std::array<std::int16_t, 160> out{};
    decode_speech_frame(rdram, arg_u32(rdram, ctx, 0), frame, out);
    write_halfwords(rdram, arg_u32(rdram, ctx, 7), out);
}

void gsm_decode_packed_frame(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PackedFrameReader reader(rdram, arg_u32(rdram, ctx, 1));
    const SpeechFrame frame = read_frame(reader);
    std::array<std::int16_t, 160> out{};
    decode_speech_frame(rdram, arg_u32(rdram, ctx, 0), frame, out);
    write_halfwords(rdram, arg_u32(rdram, ctx, 2), out);
}

void gsm_short_term_decode(std::uint8_t* rdram, GuestCpuContext* ctx) {
    State state = load_state(rdram, arg_u32(rdram, ctx, 0));
    std::array<std::int16_t, 8> larc{};
    std::array<std::int16_t, 160> input{};
    std::array<std::int16_t, 160> out{};
    read_halfwords(rdram, arg_u32(rdram, ctx, 1), larc);
    read_halfwords(rdram, arg_u32(rdram, ctx, 2), input);
    // Also switches the ratio sets, unlike gsm_short_term_synthesis, which filters with the sets
    // as they stand.
    short_term_decode(state, larc, input, out);
    store_state(rdram, arg_u32(rdram, ctx, 0), state);
    write_halfwords(rdram, arg_u32(rdram, ctx, 3), out);
}

void gsm_rpe_decode(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::array<std::int16_t, 13> pulses{};
    std::array<std::int16_t, 40> erp{};
    read_halfwords(rdram, arg_u32(rdram, ctx, 2), pulses);
    rpe_decode(static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)), static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)),
               pulses, erp);
    // The caller's pulse codes are replaced by the decoded pulses.
    write_halfwords(rdram, arg_u32(rdram, ctx, 2), pulses);
    write_halfwords(rdram, arg_u32(rdram, ctx, 3), erp);
}

void gsm_long_term_synthesis(std::uint8_t* rdram, GuestCpuContext* ctx) {
    State state = load_state(rdram, arg_u32(rdram, ctx, 0));
    std::array<std::int16_t, 40> erp{};
    read_halfwords(rdram, arg_u32(rdram, ctx, 3), erp);
    long_term_synthesis(state, static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)),
                        static_cast<std::int16_t>(arg_u32(rdram, ctx, 2)), erp);
    store_state(rdram, arg_u32(rdram, ctx, 0), state);
}

void gsm_short_term_synthesis(std::uint8_t* rdram, GuestCpuContext* ctx) {
    State state = load_state(rdram, arg_u32(rdram, ctx, 0));
    std::array<std::int16_t, 160> input{};
    std::array<std::int16_t, 160> out{};
    read_halfwords(rdram, arg_u32(rdram, ctx, 1), input);
    short_term_synthesis(state, input, out);
    store_state(rdram, arg_u32(rdram, ctx, 0), state);
    write_halfwords(rdram, arg_u32(rdram, ctx, 2), out);
}

namespace {

// Ties each guest routine to the host function that carries it out.
constexpr runtime::GuestFunctionRow kStreamDecoderRows[] = {
    {routine::gsm_short_term_decode, gsm_short_term_decode, 0},
    {routine::gsm_decode_frame, gsm_decode_frame, 0},
    {routine::gsm_decode_packed_frame, gsm_decode_packed_frame, 0},
    {routine::sound_stream_decode_block, sound_stream_decode_block, 0},
    {routine::gsm_rpe_decode, gsm_rpe_decode, 0},
    {routine::gsm_long_term_synthesis, gsm_long_term_synthesis, 0},
    {routine::gsm_short_term_synthesis, gsm_short_term_synthesis, 0},
};

}  // namespace

runtime::GuestFunctionRows stream_decoder_rows() { return kStreamDecoderRows; }

}  // namespace game
