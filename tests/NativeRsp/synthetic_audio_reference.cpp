// The synthetic audio program's record processing and ADPCM decoding in plain arithmetic: a
// sample at a time, 64-bit sums, the multiplications as the vector unit defines them (VMULF
// rounds and clamps, VADD saturates); the resampling and the gain ramps as exact products,
// rounded down. Inputs are read from guest memory, not from DMEM, so
// a fault in the program's DMA shows as a difference.
#include "tests/NativeRsp/synthetic_audio_reference.h"

#include <algorithm>

#include "runtime/base/guest_memory.h"
#include "tests/support/synthetic_game/sound_command_list.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"

namespace rsp_test {

namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;

using namespace audio_dmem;

constexpr std::uint32_t kSend = kCircularWrite;
constexpr std::uint32_t kStateCounter = kStateBlock + 8;
constexpr std::uint32_t kStateWritten = kStateBlock + 12;
constexpr std::uint32_t kSamples = kFrameSamples;

std::int16_t clamp16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}
std::int16_t vmulf(std::int64_t a, std::int64_t b) { return clamp16((a * b * 2 + 0x8000) >> 16); }

std::int16_t s16_at(const std::uint8_t* bytes) { return static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]); }

// A piece group's pieces (at +36 for the main segment, +48 for the loop segment) as guest
// memory holds them, the second after the first; a first piece of length 0 ends them. A
// transfer moves whole 8-byte units, so a piece brings the bytes after it up to the next unit
// with it, which the second piece then covers (16-bit samples stop at the pieces' end;
// compressed ones are read as they lie).
std::vector<std::uint8_t> piece_bytes(const std::uint8_t* rdram, const rsp::Dmem& dmem, std::uint32_t group,
                                      bool compressed) {
    std::vector<std::uint8_t> bytes;
    std::size_t end = 0;
    for (std::uint32_t piece = 0; piece < 2; ++piece) {
        std::uint32_t length = dmem.u16(group + 8 + 2 * piece);
        if (length == 0) break;
        std::uint32_t address = dmem.u32(group + 4 * piece);
        bytes.resize(end);
        for (std::uint32_t i = 0; i < ((length + 7) & ~7u); ++i) bytes.push_back(mem_u8(rdram, address + i));
        end += length;
    }
    if (!compressed) bytes.resize(end);
    return bytes;
}

// A record's input: its main segment's samples from the origin (the first 16-bit unit, or the
// first half decoded) and those of the loop segment it names, the first sample played, and
// what follows the main segment's end.
struct RecordInput {
    std::vector<std::int16_t> main;
    std::vector<std::int16_t> loop;
    std::uint32_t first = 0;
    std::uint64_t main_end = ~std::uint64_t{0};  // none
    bool into_loop_segment = false;
    std::uint32_t boundary = 0;

    // Sample `i` from the first one on: past the main segment's end, the loop segment from the
    // boundary on, or the main segment from the boundary on again and again (silence without
    // a span); 0 past what the pieces hold.
    std::int64_t at(std::uint64_t i) const {
        auto sample = [](const std::vector<std::int16_t>& from, std::uint64_t index) -> std::int64_t {
            return index < from.size() ? from[index] : 0;
        };
        const std::uint64_t index = first + i;
        if (index < main_end) return sample(main, index);
        if (into_loop_segment) return sample(loop, boundary + (index - main_end));
        if (boundary >= main_end) return 0;
        return sample(main, boundary + (index - main_end) % (main_end - boundary));
    }
};

std::vector<std::int16_t> pcm_samples(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) samples.push_back(s16_at(&bytes[at]));
    return samples;
}

RecordInput record_input(const std::uint8_t* rdram, const rsp::Dmem& dmem, std::uint32_t record) {
    RecordInput input;
    const bool compressed = dmem.u8(record + 60) != 0;
    const std::uint32_t offset = dmem.u8(record + 62);
    const std::uint16_t boundary = dmem.u16(record + 74);
    const bool loop_segment = dmem.u32(record + 48) != 0 && (boundary & 0x8000) != 0;
    std::vector<std::uint8_t> main_bytes = piece_bytes(rdram, dmem, record + 36, compressed);
    if (!compressed) {
        input.main = pcm_samples(main_bytes);
        input.first = offset;
        if (loop_segment) input.loop = pcm_samples(piece_bytes(rdram, dmem, record + 48, false));
    } else {
        std::uint32_t table_address = dmem.u32(record + 64);
        std::vector<std::uint8_t> table(256);
        for (std::uint32_t i = 0; i < 256; ++i) table[i] = mem_u8(rdram, table_address + i);
        const std::uint32_t halves = std::min<std::uint32_t>(dmem.u8(record + 60), test_support::kAdpcmMostHalves);
        input.main = adpcm_decode_halves(main_bytes, table, offset / test_support::kAdpcmHalfSamples, halves);
        input.first = offset % test_support::kAdpcmHalfSamples;
        if (loop_segment) {
            // As many of its halves as fit after the main segment's.
            const std::uint32_t loop_halves =
                std::min<std::uint32_t>(dmem.u8(record + 61), test_support::kAdpcmMostHalves - halves);
            input.loop = adpcm_decode_halves(piece_bytes(rdram, dmem, record + 48, true), table,
                                             dmem.u8(record + 63) / test_support::kAdpcmHalfSamples, loop_halves);
        }
    }
    input.first += dmem.u16(record + 78);
    if (dmem.u16(record + 72) != test_support::kNoSegmentEnd) {
        input.main_end = dmem.u16(record + 72);
        input.into_loop_segment = (boundary & 0x8000) != 0;
        input.boundary = boundary & 0x7FFF;
    }
    return input;
}

// The block at the record's pitch: sample k lies at fraction + k x pitch x 16 (16.16) and is
// the linear blend of the two inputs about it, rounded down.
std::vector<std::int16_t> resampled(const RecordInput& input, std::uint32_t fraction, std::uint32_t pitch) {
    std::vector<std::int16_t> out(kSamples);
    for (std::uint32_t k = 0; k < kSamples; ++k) {
        const std::uint64_t position = fraction + std::uint64_t{k} * pitch * 16;
        const std::int64_t weight = static_cast<std::int64_t>(position & 0xFFFF);
        const std::int64_t a = input.at(position >> 16);
        const std::int64_t b = input.at((position >> 16) + 1);
        const std::int64_t blend = a * (65536 - weight) + b * weight;
        out[k] = clamp16(blend >= 0 ? blend / 65536 : -((-blend + 65535) / 65536));
    }
    return out;
}

// Gain g (16.16 at +4g, its per-sample step at +16 + 4g) at sample k, as the integer part that
// multiplies the sample.
std::int16_t gain_at(const rsp::Dmem& dmem, std::uint32_t record, std::uint32_t g, std::uint32_t k) {
    const std::int64_t start = static_cast<std::int32_t>(dmem.u32(record + 4 * g));
    const std::int64_t step = static_cast<std::int32_t>(dmem.u32(record + 16 + 4 * g));
    const std::int64_t gain = start + step * k;
    return clamp16(gain >= 0 ? gain / 65536 : -((-gain + 65535) / 65536));
}

void add_to(rsp::Dmem& dmem, std::uint32_t bus, std::uint32_t k, std::int16_t value) {
    dmem.write_u16(bus + 2 * k, static_cast<std::uint16_t>(clamp16(std::int64_t{dmem.s16(bus + 2 * k)} + value)));
}

void delay_effect(AudioRecordStep& step) {
    read_circular_samples(step.rdram, step.dmem, step.dmem.u32(kDelayBlock + 12));
    std::int16_t level = step.dmem.s16(kDelayBlock + 10);
    for (std::uint32_t k = 0; k < kSamples; ++k) {
        std::int16_t delayed = vmulf(step.dmem.s16(kCircularRead + 2 * k), level);
        add_to(step.dmem, kMixBus0, k, delayed);
        add_to(step.dmem, kMixBus1, k, delayed);
    }
}

}  // namespace

void synthetic_program_record(AudioRecordStep& step) {
    rsp::Dmem& dmem = step.dmem;
    if (step.index == 0 && dmem.u32(kStateWritten) == 0) {
        // A state block the program has never written: the volumes of its data.
        dmem.write_u32(kStateBlock, static_cast<std::uint32_t>(test_support::kSyntheticOutputVolume));
        dmem.write_u32(kStateBlock + 4, static_cast<std::uint32_t>(test_support::kSyntheticOutputVolume));
        dmem.write_u32(kStateWritten, 1);
    }
    if (step.index == 0) {
        dmem.fill_zero(kMixBus0, 2 * 2 * kSamples);
        dmem.fill_zero(kSend, 2 * kSamples);
    }
    const std::vector<std::int16_t> input =
        resampled(record_input(step.rdram, dmem, step.record), dmem.u16(step.record + 32), dmem.u16(step.record + 34));
    for (std::uint32_t k = 0; k < kSamples; ++k) {
        add_to(dmem, kMixBus0, k, vmulf(input[k], gain_at(dmem, step.record, 0, k)));
        add_to(dmem, kMixBus1, k, vmulf(input[k], gain_at(dmem, step.record, 1, k)));
        add_to(dmem, kSend, k, vmulf(input[k], gain_at(dmem, step.record, 2, k)));
    }
    auto last_sample = static_cast<std::uint16_t>(input[kSamples - 1]);
    std::uint32_t frame = dmem.u32(kFrameAddress);
    step.result = {static_cast<std::uint8_t>(step.record >> 8), static_cast<std::uint8_t>(step.record),
                   static_cast<std::uint8_t>(last_sample >> 8), static_cast<std::uint8_t>(last_sample),
                   static_cast<std::uint8_t>(frame >> 24),      static_cast<std::uint8_t>(frame >> 16),
                   static_cast<std::uint8_t>(frame >> 8),       static_cast<std::uint8_t>(frame)};
    if (!step.last) return;
    if (step.delay) delay_effect(step);
    dmem.write_u32(kStateCounter, dmem.u32(kStateCounter) + 1);
}

std::vector<std::int16_t> adpcm_decode_halves(std::vector<std::uint8_t> units, const std::vector<std::uint8_t>& table,
                                              std::uint32_t first, std::uint32_t count) {
    units.resize(std::max<std::size_t>(units.size(), (first + count) * test_support::kAdpcmHalfBytes), 0);
    std::vector<std::int16_t> out;
    for (std::uint32_t half = first; half < first + count; ++half) {
        const auto at = units.begin() + half * test_support::kAdpcmHalfBytes;
        const std::vector<std::int16_t> samples = adpcm_decode({at, at + 2 * test_support::kAdpcmFrameBytes}, table);
        out.insert(out.end(), samples.begin(), samples.end());
    }
    return out;
}

std::vector<std::int16_t> adpcm_decode(const std::vector<std::uint8_t>& frames,
                                       const std::vector<std::uint8_t>& table) {
    constexpr std::uint32_t kGroup = 8;
    std::vector<std::int16_t> out;
    std::int64_t h2 = 0, h1 = 0;
    for (std::size_t f = 0; f + test_support::kAdpcmFrameBytes <= frames.size(); f += test_support::kAdpcmFrameBytes) {
        std::uint32_t predictor = (frames[f] >> 4) & 7;
        std::uint32_t n = frames[f] & 15;
        std::int64_t a[kGroup], b[kGroup];
        for (std::uint32_t k = 0; k < kGroup; ++k) {
            a[k] = s16_at(&table[32 * predictor + 2 * k]);
            b[k] = s16_at(&table[32 * predictor + 16 + 2 * k]);
        }
        std::int64_t r[16];
        for (std::uint32_t i = 0; i < 16; ++i) {
            std::uint8_t byte = frames[f + 1 + i / 2];
            std::int64_t nibble = (i % 2 == 0 ? byte >> 4 : byte & 15);
            if (nibble >= 8) nibble -= 16;
            r[i] = (nibble * 4096) >> n;  // arithmetic: >> of a negative value rounds down
        }
        for (std::uint32_t g = 0; g < 2; ++g) {
            std::int64_t group[kGroup];
            for (std::uint32_t k = 0; k < kGroup; ++k) {
                std::int64_t sum = r[kGroup * g + k] + a[k] * h2 + b[k] * h1;
                for (std::uint32_t j = 0; j < k; ++j) sum += b[k - 1 - j] * r[kGroup * g + j];
                group[k] = clamp16(static_cast<std::int32_t>(static_cast<std::uint32_t>(sum)));
            }
            for (std::int64_t sample : group) out.push_back(static_cast<std::int16_t>(sample));
            h2 = group[6];
            h1 = group[7];
        }
    }
    return out;
}

}  // namespace rsp_test
