// Stand-in for the per-record processing of the game's audio RSP program, which only the ROM
// holds. It renders each voice record of a frame into the mix buses from what the records'
// format fixes, taking the plainest reading wherever that format is silent. An exact
// reproduction of the program replaces this one function.
//
// What the format fixes: the record's fields (gains as 16.16 start values plus a per-sample
// step; the start fraction (0.16) and pitch (4.12); the main and loop segments as up to two
// pieces each; frame counts, sub-offsets, sample counts or the predictor table's address; the
// boundary fields +0x48 to +0x4E); format 0 as big-endian 16-bit samples; format 3 as a
// 256-byte table of eight 32-byte predictors and 40 bytes per 64 samples in 32-sample frames
// whose header byte names a predictor (high nibble) and a scale (low nibble n, scale factor
// 0x8000 >> (n - 1) applied when n >= 1); the delay record's line, taps, level and filter.
//
// The choices, each the simplest reading consistent with that:
// - Format: +0x3C = 0 is format 0, anything else format 3. A record whose first piece is 0
//   bytes long (the game's empty block) adds nothing.
// - Placement: format 0 pieces end at DMEM 0xA00 (the first starts at 0xA00 minus
//   ((count * 2 + offset * 2 + 6) & 0x1FFF8), the second follows it); format 3 pieces start at
//   0xA00. The loop segment's pieces are placed the same way once the main segment has been
//   taken out of DMEM.
// - Compressed frames: 20 bytes, two to a 40-byte unit: the header byte, then 16 bytes holding
//   32 four-bit residuals, high nibble first; the last 3 bytes are not read. The predictor is
//   the high nibble's low three bits. A residual x (signed 4 bits) becomes (x << 12) >> n, so
//   the scale factor's multiply reduces to a shift and n = 0 leaves it unscaled.
// - Prediction: a predictor is two rows of eight signed coefficients, c0 (its first 16 bytes)
//   and c1 (the next 16), in 5.11 fixed point. Eight samples are decoded at once from the two
//   samples before them (h2, h1) and their residuals r:
//     out[k] = clamp16((c0[k] * h2 + c1[k] * h1 + 2048 * r[k] + sum(j < k) c1[k-1-j] * r[j]) >> 11),
//   the sum exact, the shift rounding toward minus infinity. Decoding starts at the first frame
//   of the unit that holds the segment's first sample, with h2 = h1 = 0: each block decodes its
//   pieces afresh and nothing of a voice is kept between blocks.
// - Segments and boundary: the block's input starts at sample +0x3E + +0x4E of the main
//   segment's decoded samples. Reaching sample +0x48 of the main segment continues at sample
//   (+0x4A & 0x7FFF) of the loop segment when bit 15 of +0x4A is set, else at sample +0x4A of
//   the main segment again, as often as the block needs (a sample end is thereby played as the
//   game's 32 samples past it, looped). +0x48 = 0x4000 lies beyond any block. +0x4C is not
//   used. Input past the data given is silence.
// - Resampling: output sample k (0 to 191) reads position frac + k * pitch * 16 (in 1/65536
//   samples) and interpolates linearly between the two samples around it:
//   x[i] + (((x[i+1] - x[i]) * f) >> 16), f the position's low 16 bits.
// - Gains: sample k uses the high half of start + k * step (wrapping 32-bit arithmetic) as a
//   signed multiplier with VMULF (Q15, rounded; 0x7FFF is just below unity). Gain 0 feeds mix
//   bus 0 (DMEM 0x300, left), gain 1 mix bus 1 (0x480, right), gain 2 the delay send (DMEM
//   0xD60, which the flow writes into the delay line); gain 3 feeds nothing. Buses add with
//   VADD (saturating). The first record of a frame clears both buses and the send.
// - Result entry: the high halves of the four gains after the block, start + 192 * step, as
//   four big-endian 16-bit values.
// - State block: its first two words (signed 32-bit) are the output volumes of bus 0 and
//   bus 1; the first record of each frame sets both to 0x7FFF (the game only ever clears the
//   block). Bytes 8 to 13 keep the delay filter's last three inputs. The rest is not touched.
// - Reset mask (header +0x04): not used, as nothing of a voice is kept between blocks.
// - Delay effect, on the frame's last record when the header names a delay block: every tap
//   (at most 8) is one circular read at the tap's delay as its distance; the tap sum is the sum
//   of the reads each scaled by its gain with VMUDM (the gain unsigned, 1.0 = 0x10000), added
//   with VADD. The sum goes through the four-tap filter
//     z[n] = clamp16((c0 * t[n-3] + c1 * t[n-2] + c2 * t[n-1] + c3 * t[n]) >> 15)
//   (so 0, 0, 0, 0x7FFF passes it nearly unchanged), is scaled by the level with VMUDM and added
//   to both buses. The line's input is the send alone (no feedback); reads see the line before
//   this block is written, so a delay under 192 samples reaches a whole line back for its part
//   inside the current block.
#include "NativeRsp/audio_program_records.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "NativeRsp/vector_unit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rsp {

namespace {

using namespace audio_dmem;

// Record fields.
constexpr std::uint32_t kGainStart = 0x00;
constexpr std::uint32_t kGainStep = 0x10;
constexpr std::uint32_t kFraction = 0x20;
constexpr std::uint32_t kPitch = 0x22;
constexpr std::uint32_t kMainPieces = 0x24;
constexpr std::uint32_t kLoopPieces = 0x30;
constexpr std::uint32_t kMainFrames = 0x3C;
constexpr std::uint32_t kLoopFrames = 0x3D;
constexpr std::uint32_t kMainOffset = 0x3E;
constexpr std::uint32_t kLoopOffset = 0x3F;
constexpr std::uint32_t kMainCountOrTable = 0x40;
constexpr std::uint32_t kLoopCount = 0x42;
constexpr std::uint32_t kSegmentEnd = 0x48;
constexpr std::uint32_t kBoundary = 0x4A;
constexpr std::uint32_t kRestart = 0x4E;

constexpr std::uint16_t kBoundaryInLoop = 0x8000;

// Delay block fields.
constexpr std::uint32_t kDelayTapCount = 0x08;
constexpr std::uint32_t kDelayLevel = 0x0A;
constexpr std::uint32_t kDelayTapDelays = 0x0C;
constexpr std::uint32_t kDelayTapGains = 0x2C;
constexpr std::uint32_t kDelayFilter = 0x40;
constexpr std::uint32_t kDelayMaxTaps = 8;

// State block.
constexpr std::uint32_t kStateVolume0 = kStateBlock;
constexpr std::uint32_t kStateVolume1 = kStateBlock + 4;
constexpr std::uint32_t kStateFilterHistory = kStateBlock + 8;
constexpr std::int32_t kFullVolume = 0x7FFF;

constexpr std::uint32_t kGains = 4;
constexpr std::uint32_t kCompressedFrameBytes = 20;
constexpr std::uint32_t kCompressedFrameSamples = 32;
constexpr std::uint32_t kMaxCompressedFrames = 16;  // DMEM 0xA00 to 0xB3F
constexpr std::uint32_t kPredictorBytes = 32;
constexpr std::uint32_t kPredictorTableBytes = 256;
constexpr std::uint32_t kMaxStreamSamples = 2048;  // all of DMEM
constexpr std::uint32_t kMaxInputSamples = 4096;   // pitch 0xFFFF needs about 3060
constexpr std::uint32_t kGroups = kFrameSamples / kVectorLanes;

// Vector registers of the stand-in; the delay's tap sum takes the last 24.
constexpr unsigned kSamplesRegister = 1;
constexpr unsigned kGainRegister = 2;
constexpr unsigned kProductRegister = 3;
constexpr unsigned kBusRegister = 4;
constexpr unsigned kScalarRegister = 5;
constexpr unsigned kTapRegister = 6;
constexpr unsigned kTapSumFirstRegister = 8;
constexpr unsigned kWhole = 0;
constexpr unsigned kBroadcast0 = 8;

std::int16_t clamp16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

struct Pieces {
    std::uint32_t first;
    std::uint32_t second;
    std::uint32_t first_bytes;
    std::uint32_t second_bytes;

    static Pieces at(const Dmem& dmem, std::uint32_t address) {
        return {dmem.u32(address), dmem.u32(address + 4), dmem.u16(address + 8), dmem.u16(address + 10)};
    }
    std::uint32_t bytes() const { return first_bytes + second_bytes; }
};

// A segment's samples from the first one its pieces hold; only the first `count` are read.
struct SampleStream {
    std::array<std::int16_t, kMaxStreamSamples> samples;
    std::uint32_t count = 0;

    std::int16_t at(std::uint32_t index) const { return index < count ? samples[index] : 0; }
};

void read_pieces(AudioRecordStep& step, const Pieces& pieces, std::uint32_t dmem_address) {
    if (pieces.first_bytes != 0) {
        rsp_dma_read(step.dmem, step.rdram, dmem_address, pieces.first, pieces.first_bytes - 1);
    }
    if (pieces.second_bytes != 0) {
        rsp_dma_read(step.dmem, step.rdram, dmem_address + pieces.first_bytes, pieces.second, pieces.second_bytes - 1);
    }
}

// Format 0: the pieces end at DMEM 0xA00, placed by the segment's sample count and offset.
void read_uncompressed(AudioRecordStep& step, const Pieces& pieces, std::uint32_t count, std::uint32_t offset,
                       SampleStream& stream) {
    std::uint32_t start = (kSamplePieces - ((count * 2 + offset * 2 + 6) & 0x1FFF8)) & kDmemAddressMask;
    read_pieces(step, pieces, start);
    stream.count = std::min(pieces.bytes() / 2, kMaxStreamSamples);
    // Two samples to a DMEM word, the first in its high half.
    for (std::uint32_t i = 0; i + 1 < stream.count; i += 2) {
        std::uint32_t word = step.dmem.u32(start + 2 * i);
        stream.samples[i] = static_cast<std::int16_t>(word >> 16);
        stream.samples[i + 1] = static_cast<std::int16_t>(word);
    }
    if (stream.count % 2 != 0) stream.samples[stream.count - 1] = step.dmem.s16(start + 2 * (stream.count - 1));
}

// A predictor: c0 and c1, and the weight of each of a group's eight residuals in each of its
// eight outputs (2048 on the diagonal, c1[k-1-j] below it, 0 above), laid out for 16-bit
// multiply-adds, four outputs to a row: history_weights[h] holds (c0[k], c1[k]) and
// pair_weights[i][h] the weights of residuals 2i and 2i+1, for outputs k = 4h to 4h+3.
struct Predictor {
    alignas(16) std::int16_t history_weights[2][8];
    alignas(16) std::int16_t pair_weights[4][2][8];
};

Predictor read_predictor(const Dmem& dmem, unsigned index) {
    std::uint32_t base = kPredictorTable + kPredictorBytes * index;
    std::int16_t c0[8], c1[8];
    for (unsigned k = 0; k < 8; ++k) {
        c0[k] = dmem.s16(base + 2 * k);
        c1[k] = dmem.s16(base + 16 + 2 * k);
    }
    // weight(k, j): residual j in output k.
    std::int16_t weight[8][8] = {};
    for (unsigned k = 0; k < 8; ++k) {
        weight[k][k] = 2048;
        for (unsigned j = 0; j < k; ++j) weight[k][j] = c1[k - 1 - j];
    }
    Predictor p;
    for (unsigned k = 0; k < 8; ++k) {
        unsigned h = k / 4, m = k % 4;
        p.history_weights[h][2 * m] = c0[k];
        p.history_weights[h][2 * m + 1] = c1[k];
        for (unsigned i = 0; i < 4; ++i) {
            p.pair_weights[i][h][2 * m] = weight[k][2 * i];
            p.pair_weights[i][h][2 * m + 1] = weight[k][2 * i + 1];
        }
    }
    return p;
}

// The predictors of the table at DMEM 0xEE0, each read when a frame first names it.
class PredictorTable {
public:
    explicit PredictorTable(const Dmem& dmem) : dmem_(dmem) {}
    const Predictor& operator[](unsigned index) {
        index &= 7;
        if (!read_[index]) {
            predictors_[index] = read_predictor(dmem_, index);
            read_[index] = true;
        }
        return predictors_[index];
    }

private:
    const Dmem& dmem_;
    std::array<Predictor, 8> predictors_;
    std::array<bool, 8> read_{};
};

// The last two decoded samples, h2 (low half) and h1 (high half).
using DecoderHistory = std::uint32_t;

// A group's residuals r = (x << 12) >> scale as factors q with r = q << shift: up to scale 12
// the shift is exact, so q is the nibble itself; beyond it r is small. Either way the weighted
// sums of q fit in 32 bits. pairs[i] holds q[2i] (low half) and q[2i+1] (high half).
struct Residuals {
    std::uint32_t pairs[4];
    unsigned shift;
};

// out[k] = clamp16((c0[k] h2 + c1[k] h1 + (w[k] << shift)) >> 11) with w the weighted residual
// factors. The sum can need 35 bits; it is taken apart at bit 11 so that every part fits in
// 32: floor(sum / 2048) = floor(a / 2048) + floor(c / 2048) + floor((a % 2048 + c % 2048) / 2048)
// for a = c0 h2 + c1 h1 and c = w << shift.
#if defined(__SSE2__)
void decode_group(const Predictor& p, const Residuals& residuals, DecoderHistory& history, std::int16_t* out) {
    const __m128i history_pair = _mm_set1_epi32(static_cast<int>(history));
    const __m128i low_bits = _mm_set1_epi32(2047);
    __m128i result[2];
    for (unsigned h = 0; h < 2; ++h) {
        __m128i w = _mm_setzero_si128();
        for (unsigned i = 0; i < 4; ++i) {
            __m128i weights = _mm_load_si128(reinterpret_cast<const __m128i*>(p.pair_weights[i][h]));
            w = _mm_add_epi32(w, _mm_madd_epi16(weights, _mm_set1_epi32(static_cast<int>(residuals.pairs[i]))));
        }
        __m128i a =
            _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p.history_weights[h])), history_pair);
        // The one sum a multiply-add cannot hold, 2 * 32768 * 32768, wraps to INT_MIN.
        __m128i wrapped = _mm_cmpeq_epi32(a, _mm_set1_epi32(INT32_MIN));
        __m128i a_high = _mm_add_epi32(_mm_srai_epi32(a, 11), _mm_and_si128(wrapped, _mm_set1_epi32(1 << 21)));
        __m128i a_low = _mm_and_si128(a, low_bits);
        __m128i c_high, c_low;
        if (residuals.shift >= 11) {
            c_high = _mm_slli_epi32(w, static_cast<int>(residuals.shift - 11));
            c_low = _mm_setzero_si128();
        } else {
            c_high = _mm_srai_epi32(w, static_cast<int>(11 - residuals.shift));
            c_low = _mm_slli_epi32(_mm_and_si128(w, _mm_set1_epi32((1 << (11 - residuals.shift)) - 1)),
                                   static_cast<int>(residuals.shift));
        }
        __m128i carry = _mm_srai_epi32(_mm_add_epi32(a_low, c_low), 11);
        result[h] = _mm_add_epi32(_mm_add_epi32(a_high, c_high), carry);
    }
    __m128i samples = _mm_packs_epi32(result[0], result[1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), samples);
    history = static_cast<std::uint32_t>(_mm_extract_epi16(samples, 6)) |
              (static_cast<std::uint32_t>(_mm_extract_epi16(samples, 7)) << 16);
}
#else
void decode_group(const Predictor& p, const Residuals& residuals, DecoderHistory& history, std::int16_t* out) {
    std::int64_t h2 = static_cast<std::int16_t>(history);
    std::int64_t h1 = static_cast<std::int16_t>(history >> 16);
    for (unsigned k = 0; k < 8; ++k) {
        const std::int16_t* c = p.history_weights[k / 4] + 2 * (k % 4);
        std::int64_t w = 0;
        for (unsigned i = 0; i < 4; ++i) {
            const std::int16_t* weight = p.pair_weights[i][k / 4] + 2 * (k % 4);
            w += weight[0] * static_cast<std::int16_t>(residuals.pairs[i]) +
                 weight[1] * static_cast<std::int16_t>(residuals.pairs[i] >> 16);
        }
        std::int64_t sum = c[0] * h2 + c[1] * h1 + w * (std::int64_t{1} << residuals.shift);
        out[k] = clamp16(sum >> 11);
    }
    history =
        static_cast<std::uint16_t>(out[6]) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(out[7])) << 16);
}
#endif

// A byte's two residual factors for scales up to 12 (the nibbles themselves, high first).
constexpr std::array<std::uint32_t, 256> build_nibble_pairs() {
    std::array<std::uint32_t, 256> pairs{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        auto high = static_cast<std::uint16_t>(static_cast<int>((byte >> 4) ^ 8) - 8);
        auto low = static_cast<std::uint16_t>(static_cast<int>((byte & 15) ^ 8) - 8);
        pairs[byte] = high | (std::uint32_t{low} << 16);
    }
    return pairs;
}
constexpr std::array<std::uint32_t, 256> kNibblePairs = build_nibble_pairs();

std::uint32_t small_residual_pair(std::uint8_t byte, unsigned scale) {
    auto high = static_cast<std::uint16_t>((((byte >> 4) ^ 8) - 8) * 4096 >> scale);
    auto low = static_cast<std::uint16_t>((((byte & 15) ^ 8) - 8) * 4096 >> scale);
    return high | (std::uint32_t{low} << 16);
}

// One 32-sample frame at `address` into `out`.
void decode_frame(const Dmem& dmem, PredictorTable& table, std::uint32_t address, DecoderHistory& history,
                  std::int16_t* out) {
    std::uint8_t header = dmem.u8(address);
    const Predictor& predictor = table[header >> 4];
    unsigned scale = header & 15;
    Residuals residuals;
    residuals.shift = scale <= 12 ? 12 - scale : 0;
    for (unsigned group = 0; group < 4; ++group) {
        for (unsigned i = 0; i < 4; ++i) {
            std::uint8_t byte = dmem.u8(address + 1 + 4 * group + i);
            residuals.pairs[i] = scale <= 12 ? kNibblePairs[byte] : small_residual_pair(byte, scale);
        }
        decode_group(predictor, residuals, history, out + 8 * group);
    }
}

// Format 3: the pieces start at DMEM 0xA00 and are decoded from the first frame of the unit
// that holds the segment's first sample.
void read_compressed(AudioRecordStep& step, const Pieces& pieces, std::uint32_t frames, std::uint32_t offset,
                     SampleStream& stream) {
    read_pieces(step, pieces, kSamplePieces);
    std::uint32_t decoded = std::min({(offset & 63) / kCompressedFrameSamples + frames, kMaxCompressedFrames,
                                      pieces.bytes() / kCompressedFrameBytes});
    PredictorTable table(step.dmem);
    DecoderHistory history = 0;
    for (std::uint32_t f = 0; f < decoded; ++f) {
        decode_frame(step.dmem, table, kSamplePieces + f * kCompressedFrameBytes, history,
                     stream.samples.data() + f * kCompressedFrameSamples);
    }
    stream.count = decoded * kCompressedFrameSamples;
}

// Filled up to what the block needs before it is read.
struct VoiceInput {
    std::array<std::int16_t, kMaxInputSamples> samples;
};

using Block = std::array<std::int16_t, kFrameSamples>;

class VoiceRecord {
public:
    explicit VoiceRecord(AudioRecordStep& step) : step_(step), record_(step.record) {}

    std::uint32_t field8(std::uint32_t offset) const { return step_.dmem.u8(record_ + offset); }
    std::uint32_t field16(std::uint32_t offset) const { return step_.dmem.u16(record_ + offset); }
    std::uint32_t field32(std::uint32_t offset) const { return step_.dmem.u32(record_ + offset); }

    bool silent() const { return field16(kMainPieces + 8) == 0; }
    bool compressed() const { return field8(kMainFrames) != 0; }
    std::uint32_t fraction() const { return field16(kFraction); }
    std::uint32_t pitch() const { return field16(kPitch); }
    std::uint32_t gain_start(unsigned k) const { return field32(kGainStart + 4 * k); }
    std::uint32_t gain_step(unsigned k) const { return field32(kGainStep + 4 * k); }

    // Input samples needed by 192 outputs from the start fraction, plus the one after the last.
    std::uint32_t needed_input() const {
        std::uint64_t last = fraction() + std::uint64_t{kFrameSamples - 1} * pitch() * 16;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>((last >> 16) + 2, kMaxInputSamples));
    }

    void read_main(SampleStream& stream) {
        if (compressed()) {
            rsp_dma_read(step_.dmem, step_.rdram, kPredictorTable, field32(kMainCountOrTable),
                         kPredictorTableBytes - 1);
            read_compressed(step_, Pieces::at(step_.dmem, record_ + kMainPieces), field8(kMainFrames),
                            field8(kMainOffset), stream);
        } else {
            read_uncompressed(step_, Pieces::at(step_.dmem, record_ + kMainPieces), field16(kMainCountOrTable),
                              field8(kMainOffset), stream);
        }
    }

    void read_loop(SampleStream& stream) {
        Pieces pieces = Pieces::at(step_.dmem, record_ + kLoopPieces);
        if (compressed()) {
            read_compressed(step_, pieces, field8(kLoopFrames), field8(kLoopOffset), stream);
        } else {
            read_uncompressed(step_, pieces, field16(kLoopCount), field8(kLoopOffset), stream);
        }
    }

    // The block's input: the main segment from its start sample to the boundary, then the loop
    // segment or the main segment's loop, as described above. Returns where it starts: in
    // `main` itself when the main segment holds all of it, else in `input`.
    const std::int16_t* gather_input(SampleStream& main, VoiceInput& input) {
        std::uint32_t needed = needed_input();
        read_main(main);
        std::uint32_t end = field16(kSegmentEnd);
        std::uint32_t boundary = field16(kBoundary);
        std::uint32_t first = field8(kMainOffset) + field16(kRestart);
        if (first + needed <= std::min(end, main.count)) return main.samples.data() + first;
        std::uint32_t n = 0;
        for (std::uint32_t i = first; n < needed && i < end; ++i) input.samples[n++] = main.at(i);
        if (n == needed) return input.samples.data();
        if ((boundary & kBoundaryInLoop) != 0) {
            SampleStream loop;
            read_loop(loop);
            for (std::uint32_t j = boundary & ~std::uint32_t{kBoundaryInLoop}; n < needed; ++j) {
                input.samples[n++] = loop.at(j);
            }
        } else if (boundary >= end) {
            while (n < needed) input.samples[n++] = 0;
        } else {
            for (std::uint32_t j = boundary; n < needed; j = j + 1 < end ? j + 1 : boundary) {
                input.samples[n++] = main.at(j);
            }
        }
        return input.samples.data();
    }

private:
    AudioRecordStep& step_;
    std::uint32_t record_;
};

void resample(const std::int16_t* input, std::uint32_t fraction, std::uint32_t pitch, Block& out) {
    std::uint32_t position = fraction;
    for (std::uint32_t k = 0; k < kFrameSamples; ++k, position += pitch * 16) {
        std::int32_t a = input[position >> 16];
        std::int32_t b = input[(position >> 16) + 1];
        out[k] =
            static_cast<std::int16_t>(a + static_cast<std::int32_t>((std::int64_t{b - a} * (position & 0xFFFF)) >> 16));
    }
}

// Register lanes from values written well before (whole 16-byte moves, no lane at a time).
void set_lanes(VectorState& state, unsigned v, const std::int16_t* values) {
    std::memcpy(state.vr[v], values, sizeof(state.vr[v]));
}

// A bus and the gain ramp that feeds it.
struct BusFeed {
    std::uint32_t bus;
    alignas(16) Block gains;
};

// Every bus += VMULF(samples, its gain ramp), eight samples at a time.
void mix_voice(AudioRecordStep& step, const Block& samples, const VoiceRecord& record) {
    std::array<BusFeed, 3> feeds;
    unsigned count = 0;
    const std::uint32_t buses[3] = {kMixBus0, kMixBus1, kCircularWrite};
    for (unsigned k = 0; k < 3; ++k) {
        std::uint32_t start = record.gain_start(k), per_sample = record.gain_step(k);
        if (start == 0 && per_sample == 0) continue;
        BusFeed& feed = feeds[count++];
        feed.bus = buses[k];
        for (std::uint32_t n = 0; n < kFrameSamples; ++n) {
            feed.gains[n] = static_cast<std::int16_t>((start + n * per_sample) >> 16);
        }
    }
    const VectorOps& ops = vector_ops();
    VectorState& v = step.vector;
    for (std::uint32_t group = 0; group < kGroups; ++group) {
        set_lanes(v, kSamplesRegister, samples.data() + group * kVectorLanes);
        for (unsigned f = 0; f < count; ++f) {
            set_lanes(v, kGainRegister, feeds[f].gains.data() + group * kVectorLanes);
            ops.vmulf(v, kProductRegister, kSamplesRegister, kGainRegister, kWhole);
            std::uint32_t address = feeds[f].bus + group * 16;
            load_vector_line(v, step.dmem, kBusRegister, address, 0);
            ops.vadd(v, kBusRegister, kBusRegister, kProductRegister, kWhole);
            store_vector_line(step.dmem, v, kBusRegister, address, 0);
        }
    }
}

void start_frame(AudioRecordStep& step) {
    step.dmem.fill_zero(kMixBus0, 2 * kFrameSamples * 2);
    step.dmem.fill_zero(kCircularWrite, kFrameSamples * 2);
    step.dmem.write_u32(kStateVolume0, kFullVolume);
    step.dmem.write_u32(kStateVolume1, kFullVolume);
}

void write_result_entry(AudioRecordStep& step, const VoiceRecord& record) {
    for (unsigned k = 0; k < kGains; ++k) {
        std::uint32_t end = record.gain_start(k) + kFrameSamples * record.gain_step(k);
        step.result[2 * k] = static_cast<std::uint8_t>(end >> 24);
        step.result[2 * k + 1] = static_cast<std::uint8_t>(end >> 16);
    }
}

// --- The delay effect ---

// tap sum (registers 8 to 31) = sum over taps of VMUDM(read, gain).
void sum_taps(AudioRecordStep& step) {
    const VectorOps& ops = vector_ops();
    VectorState& v = step.vector;
    for (unsigned g = 0; g < kGroups; ++g)
        std::fill(std::begin(v.vr[kTapSumFirstRegister + g]), std::end(v.vr[kTapSumFirstRegister + g]), 0);
    std::uint32_t taps = std::min<std::uint32_t>(step.dmem.u16(kDelayBlock + kDelayTapCount), kDelayMaxTaps);
    for (std::uint32_t tap = 0; tap < taps; ++tap) {
        read_circular_samples(step.rdram, step.dmem, step.dmem.u32(kDelayBlock + kDelayTapDelays + 4 * tap));
        v.vr[kScalarRegister][0] = step.dmem.u16(kDelayBlock + kDelayTapGains + 2 * tap);
        for (unsigned g = 0; g < kGroups; ++g) {
            load_vector_line(v, step.dmem, kTapRegister, kCircularRead + g * 16, 0);
            ops.vmudm(v, kTapRegister, kTapRegister, kScalarRegister, kBroadcast0);
            ops.vadd(v, kTapSumFirstRegister + g, kTapSumFirstRegister + g, kTapRegister, kWhole);
        }
    }
}

// The four-tap filter over the tap sum, in place, continuing from the last block's inputs.
void filter_tap_sum(AudioRecordStep& step) {
    VectorState& v = step.vector;
    std::array<std::int64_t, 4> c;
    for (unsigned j = 0; j < 4; ++j) c[j] = step.dmem.s16(kDelayBlock + kDelayFilter + 2 * j);
    std::array<std::int64_t, kFrameSamples + 3> t;
    for (unsigned j = 0; j < 3; ++j) t[j] = step.dmem.s16(kStateFilterHistory + 2 * j);
    for (unsigned n = 0; n < kFrameSamples; ++n) {
        t[n + 3] = static_cast<std::int16_t>(v.vr[kTapSumFirstRegister + n / 8][n % 8]);
    }
    for (unsigned n = 0; n < kFrameSamples; ++n) {
        std::int64_t sum = c[0] * t[n] + c[1] * t[n + 1] + c[2] * t[n + 2] + c[3] * t[n + 3];
        v.vr[kTapSumFirstRegister + n / 8][n % 8] = static_cast<std::uint16_t>(clamp16(sum >> 15));
    }
    for (unsigned j = 0; j < 3; ++j) {
        step.dmem.write_u16(kStateFilterHistory + 2 * j, static_cast<std::uint16_t>(t[kFrameSamples + j]));
    }
}

void add_delay_to_buses(AudioRecordStep& step) {
    const VectorOps& ops = vector_ops();
    VectorState& v = step.vector;
    v.vr[kScalarRegister][0] = step.dmem.u16(kDelayBlock + kDelayLevel);
    for (unsigned g = 0; g < kGroups; ++g) {
        ops.vmudm(v, kTapRegister, kTapSumFirstRegister + g, kScalarRegister, kBroadcast0);
        for (std::uint32_t bus : {kMixBus0, kMixBus1}) {
            load_vector_line(v, step.dmem, kBusRegister, bus + g * 16, 0);
            ops.vadd(v, kBusRegister, kBusRegister, kTapRegister, kWhole);
            store_vector_line(step.dmem, v, kBusRegister, bus + g * 16, 0);
        }
    }
}

void run_delay(AudioRecordStep& step) {
    sum_taps(step);
    filter_tap_sum(step);
    add_delay_to_buses(step);
}

}  // namespace

void process_audio_record_stand_in(AudioRecordStep& step) {
    if (step.index == 0) start_frame(step);
    VoiceRecord record(step);
    if (!record.silent()) {
        SampleStream main;
        VoiceInput input;
        const std::int16_t* samples_in = record.gather_input(main, input);
        alignas(16) Block samples;
        resample(samples_in, record.fraction(), record.pitch(), samples);
        mix_voice(step, samples, record);
    }
    write_result_entry(step, record);
    if (step.last && step.delay) run_delay(step);
}

}  // namespace rsp
