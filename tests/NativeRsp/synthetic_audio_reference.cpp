// The synthetic audio program's record processing and ADPCM decoding in plain arithmetic: a
// sample at a time, 64-bit sums, the multiplications as the vector unit defines them (VMULF
// rounds and clamps, VADD saturates). Inputs are read from guest memory, not from DMEM, so
// a fault in the program's DMA shows as a difference.
#include "tests/NativeRsp/synthetic_audio_reference.h"

#include <algorithm>

#include "runtime/base/guest_memory.h"
#include "tests/support/synthetic_audio_program.h"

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

// The record's pieces as guest memory holds them, the second after the first; a first piece of
// length 0 ends them.
std::vector<std::uint8_t> piece_bytes(const std::uint8_t* rdram, const rsp::Dmem& dmem, std::uint32_t record) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t piece = 0; piece < 2; ++piece) {
        std::uint32_t length = dmem.u16(record + 44 + 2 * piece);
        if (length == 0) break;
        std::uint32_t address = dmem.u32(record + 36 + 4 * piece);
        for (std::uint32_t i = 0; i < length; ++i) bytes.push_back(mem_u8(rdram, address + i));
    }
    return bytes;
}

std::vector<std::int16_t> record_input(const std::uint8_t* rdram, const rsp::Dmem& dmem, std::uint32_t record) {
    std::vector<std::uint8_t> bytes = piece_bytes(rdram, dmem, record);
    std::vector<std::int16_t> input(kSamples, 0);
    if (dmem.u8(record + 60) == 0) {
        std::uint32_t offset = dmem.u8(record + 62);
        for (std::uint32_t k = 0; k < kSamples; ++k) {
            std::size_t at = 2 * (offset + k);
            if (at + 1 < bytes.size()) input[k] = s16_at(&bytes[at]);
        }
        return input;
    }
    std::uint32_t table_address = dmem.u32(record + 64);
    std::vector<std::uint8_t> table(256);
    for (std::uint32_t i = 0; i < 256; ++i) table[i] = mem_u8(rdram, table_address + i);
    bytes.resize(test_support::kAdpcmFrames * test_support::kAdpcmFrameBytes, 0);
    return adpcm_decode(bytes, table);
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
    std::vector<std::int16_t> input = record_input(step.rdram, dmem, step.record);
    std::int16_t gains[3] = {dmem.s16(step.record), dmem.s16(step.record + 4), dmem.s16(step.record + 8)};
    for (std::uint32_t k = 0; k < kSamples; ++k) {
        add_to(dmem, kMixBus0, k, vmulf(input[k], gains[0]));
        add_to(dmem, kMixBus1, k, vmulf(input[k], gains[1]));
        add_to(dmem, kSend, k, vmulf(input[k], gains[2]));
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
