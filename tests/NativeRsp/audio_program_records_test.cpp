// The stand-in for the audio program's per-record processing, against a plain scalar reference
// written here from the format its opening comment documents: sample data read straight from
// guest memory, compressed frames decoded one formula at a time, linear interpolation, gain
// ramps through the VMULF rounding, saturating buses, and the delay effect's taps, filter and
// level. Each case runs a one-frame task through the real task flow and compares the mix
// buses (and result entries, and the delay line) with the reference.
#include "NativeRsp/audio_program_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "NativeRsp/rsp_task.h"
#include "NativeRsp/velkor_audio.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_machine.h"
#include "tests/support/sound_command_list.h"

namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using test_support::SoundVoiceEntry;

constexpr std::uint32_t kList = 0x80100000u;
constexpr std::uint32_t kState = 0x80110000u;  // P; the state block is at P + 256
constexpr std::uint32_t kOutput = 0x80120000u;
constexpr std::uint32_t kDelayRecord = 0x80130000u;
constexpr std::uint32_t kDelayLine = 0x80140000u;
constexpr std::uint32_t kPcm = 0x80200000u;
constexpr std::uint32_t kPcmLoop = 0x80240000u;
constexpr std::uint32_t kCompressed = 0x80300000u;  // its 256-byte header, frames from +0x100

// Gains are 32-bit with the multiplier in the high half, so this is 32767/32768, the largest
// positive gain and just short of one.
constexpr std::int32_t kUnity = 0x7FFF << 16;

using Block = std::array<std::int16_t, 192>;

// Takes 64 bits so that sums are clamped from their exact value and never wrap first.
std::int16_t clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }
// The clamp matters for one pair only: -32768 times -32768 gives 32768, which becomes 32767.
std::int16_t vmulf(std::int64_t a, std::int64_t b) { return clamp16((a * b * 2 + 0x8000) >> 16); }
// The second factor is unsigned, a fraction of 65536, and nothing is rounded: the shift goes
// towards minus infinity, so -1 at 0x8000 gives -1, not 0. The product always fits 16 bits.
std::int16_t vmudm(std::int64_t a, std::uint16_t b) { return static_cast<std::int16_t>((a * b) >> 16); }

// --- The reference ---

std::vector<std::uint8_t> piece_bytes(const std::uint8_t* rdram, const test_support::SoundPieces& pieces) {
    // Data may lie in two separate stretches of guest memory; joined here, a sample or frame split
    // between them needs no special case. A piece of 0 bytes adds nothing.
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < pieces.first_bytes; ++i) bytes.push_back(mem_u8(rdram, pieces.first + i));
    for (std::uint32_t i = 0; i < pieces.second_bytes; ++i) bytes.push_back(mem_u8(rdram, pieces.second + i));
    return bytes;
}

std::vector<std::int16_t> pcm_samples(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples;
    // Samples are stored high byte first. The bound drops an odd byte at the end and makes empty
    // input give no samples.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>((bytes[i] << 8) | bytes[i + 1]));
    return samples;
}

// Frames of 20 bytes: a header byte (predictor, scale), 16 bytes of residuals high nibble
// first. out = clamp((c0[k] h2 + c1[k] h1 + 2048 r[k] + sum_{j<k} c1[k-1-j] r[j]) >> 11) per
// group of eight, h2 and h1 the group's two samples before it, zero at the first frame.
std::vector<std::int16_t> decode_frames(const std::uint8_t* rdram, std::uint32_t header,
                                        const std::vector<std::uint8_t>& bytes, std::uint32_t frames) {
    std::vector<std::int16_t> out;
    std::int64_t h2 = 0, h1 = 0;
    // Stops at the frame count or at the last whole 20-byte frame, whichever comes first, so a
    // short piece never reads past its bytes.
    for (std::uint32_t f = 0; f < frames && (f + 1) * 20 <= bytes.size(); ++f) {
        const std::uint8_t* frame = bytes.data() + 20 * f;
        // The header holds eight predictors of 32 bytes, eight c0 values and then eight c1 values.
        // A frame byte of 0x31 picks predictor 3, at header + 96, with scale 1.
        std::uint32_t predictor = header + 32 * ((frame[0] >> 4) & 7);
        int scale = frame[0] & 15;
        std::int64_t c0[8], c1[8];
        for (int k = 0; k < 8; ++k) {
            c0[k] = static_cast<std::int16_t>(mem_u16(rdram, predictor + 2 * k));
            c1[k] = static_cast<std::int16_t>(mem_u16(rdram, predictor + 16 + 2 * k));
        }
        for (int group = 0; group < 4; ++group) {
            std::int64_t r[8];
            for (int k = 0; k < 8; ++k) {
                // Each group of eight takes four bytes: group 3 with k = 7 reads byte 1 + 12 + 3 =
                // 16, the last residual byte. Bytes 17 to 19 of a frame are not used.
                std::uint8_t byte = frame[1 + 4 * group + k / 2];
                int nibble = k % 2 == 0 ? byte >> 4 : byte & 15;
                int x = nibble >= 8 ? nibble - 16 : nibble;
                // The shift keeps the sign: a nibble of 8 is -8, which gives -32768 at scale 0 and
                // -1 at scale 15, while 7 at scale 15 gives 0.
                r[k] = (x * 4096) >> scale;
            }
            std::int16_t group_out[8];
            for (int k = 0; k < 8; ++k) {
                std::int64_t sum = c0[k] * h2 + c1[k] * h1 + 2048 * r[k];
                // Earlier residuals of the group feed in, not its clamped outputs: for k = 2 this
                // adds c1[1] * r[0] + c1[0] * r[1].
                for (int j = 0; j < k; ++j) sum += c1[k - 1 - j] * r[j];
                group_out[k] = clamp16(sum >> 11);
            }
            out.insert(out.end(), group_out, group_out + 8);
            // The history is taken after clamping and carries over from frame to frame, so a frame
            // decodes right only if decoding began where the reference began.
            h2 = group_out[6];
            h1 = group_out[7];
        }
    }
    return out;
}

struct Segment {
    std::vector<std::int16_t> samples;
    // Reading past the data gives silence, so a voice may ask for more samples than its segment
    // holds.
    std::int16_t at(std::uint32_t i) const { return i < samples.size() ? samples[i] : 0; }
};

Segment main_segment(const std::uint8_t* rdram, const SoundVoiceEntry& e) {
    std::vector<std::uint8_t> bytes = piece_bytes(rdram, e.main);
    // main_frames of 0 marks uncompressed data.
    if (e.main_frames == 0) return {pcm_samples(bytes)};
    // Offsets count from a 64-sample unit of two frames. With offset 40 the voice starts in the
    // unit's second frame, so (40 & 63) / 32 = 1 more frame has to be decoded ahead of the counted
    // ones.
    return {decode_frames(rdram, e.counts_or_header, bytes, (e.main_offset & 63) / 32 + e.main_frames)};
}

Segment loop_segment(const std::uint8_t* rdram, const SoundVoiceEntry& e) {
    std::vector<std::uint8_t> bytes = piece_bytes(rdram, e.loop);
    // The main segment's frame count decides the format here too; loop_frames only says how much
    // to decode. The loop's decode starts from a zero history of its own.
    if (e.main_frames == 0) return {pcm_samples(bytes)};
    return {decode_frames(rdram, e.counts_or_header, bytes, (e.loop_offset & 63) / 32 + e.loop_frames)};
}

Block reference_voice(const std::uint8_t* rdram, const SoundVoiceEntry& e) {
    // Pitch 0x1000 is 1.0, and times 16 it becomes a step with 16 fraction bits. This is the
    // position of the last output sample, number 191.
    std::uint64_t last = e.fraction + 191ull * e.pitch * 16;
    // Interpolation reads the sample at the position and the one after it, hence + 2: at pitch 1.0
    // the last position is 191 and 193 input samples are needed.
    std::uint32_t needed = static_cast<std::uint32_t>((last >> 16) + 2);
    Segment main = main_segment(rdram, e);
    std::vector<std::int16_t> input;
    std::uint32_t i = e.main_offset + e.restart;
    for (; input.size() < needed && i < e.segment_end; ++i) input.push_back(main.at(i));
    // The boundary's top bit sends the voice on into the loop segment, starting at the sample in
    // the low 15 bits. That segment is read straight on and does not wrap.
    if (e.boundary & 0x8000) {
        Segment loop = loop_segment(rdram, e);
        for (std::uint32_t j = e.boundary & 0x7FFF; input.size() < needed; ++j) input.push_back(loop.at(j));
    } else if (e.boundary < e.segment_end) {
        // Without the top bit, a boundary below segment_end loops the main segment: with boundary
        // 24 and end 64, sample 63 is followed by 24, a period of 40. The check above keeps the
        // loop from being empty.
        for (std::uint32_t j = e.boundary; input.size() < needed; j = j + 1 < e.segment_end ? j + 1 : e.boundary)
            input.push_back(main.at(j));
    }
    // Reached short only when the boundary is at or past segment_end: the voice has ended and the
    // rest is silence.
    input.resize(needed, 0);
    Block out;
    for (std::uint32_t k = 0; k < 192; ++k) {
        std::uint32_t position = e.fraction + k * e.pitch * 16u;
        std::int64_t a = input[position >> 16], b = input[(position >> 16) + 1];
        // With a = 100, b = 200 and a fraction of 0x8000 the result is 150. The 64-bit product is
        // needed because a difference of up to 65535 times a fraction of up to 65535 does not fit
        // 32 signed bits.
        out[k] = static_cast<std::int16_t>(a + (((b - a) * (position & 0xFFFF)) >> 16));
    }
    return out;
}

void reference_mix(Block& bus, const Block& voice, std::int32_t start, std::int32_t step) {
    for (std::uint32_t k = 0; k < 192; ++k) {
        // Unsigned arithmetic lets a ramp wrap without signed overflow. The first sample gets the
        // start gain itself; with step 0x00100000 from 0x10000000, sample 16 has the multiplier
        // 0x1100.
        std::uint32_t gain = static_cast<std::uint32_t>(start) + k * static_cast<std::uint32_t>(step);
        // The product is rounded before the add and the bus saturates at every voice, so the order
        // of the voices can change the result.
        bus[k] = clamp16(bus[k] + vmulf(voice[k], static_cast<std::int16_t>(gain >> 16)));
    }
}

struct Buses {
    Block left{}, right{}, send{};
};

Buses reference_frame(const std::uint8_t* rdram, const std::vector<SoundVoiceEntry>& entries) {
    Buses buses;
    for (const SoundVoiceEntry& e : entries) {
        // A voice without main data is skipped whatever its gains say, since an unused slot may
        // still hold old ones.
        if (e.main.first_bytes == 0) continue;
        Block voice = reference_voice(rdram, e);
        reference_mix(buses.left, voice, e.gain_start[0], e.gain_step[0]);
        reference_mix(buses.right, voice, e.gain_start[1], e.gain_step[1]);
        // Gain 2 feeds the send bus. Gain 3 reaches no bus in this reference; its ramp is seen
        // only in the result entry.
        reference_mix(buses.send, voice, e.gain_start[2], e.gain_step[2]);
    }
    return buses;
}

// --- Running the stand-in ---

class StandInRenderer : public ::testing::Test {
protected:
    std::uint8_t* rdram() { return machine_.rdram(); }

    // Runs one frame of `entries` (the last carries the output) through the task flow.
    void render(std::vector<SoundVoiceEntry> entries, std::uint32_t delay_record = 0,
                std::uint16_t delay_position = 0) {
        // The vector is a copy, so the caller's entries stay without an output address. It must
        // not be empty: the last entry's output word is what ends the frame.
        entries.back().output = kOutput;
        test_support::write_sound_block(rdram(), kList, {delay_position, 0, kState, delay_record}, entries);
        dmem_.write_u32(0xFF0, kList);
        dmem_.write_u32(0xFF4, 1);
        ASSERT_EQ(rsp::run_audio_task(rdram(), dmem_, rsp::process_audio_record_stand_in), runtime::kRspTaskComplete);
    }

    Block bus(std::uint32_t address) const {
        Block out;
        for (std::uint32_t k = 0; k < 192; ++k) out[k] = dmem_.s16(address + 2 * k);
        return out;
    }
    // The buses can be read after the task because the output is built from 0x600, where the
    // second bus ends (0x480 + 384), and ends at 0x900, below the send at 0xD60.
    Buses rendered() const { return {bus(0x300), bus(0x480), bus(0xD60)}; }

    void write_pcm(std::uint32_t address, const std::vector<std::int16_t>& samples) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            write_u16(rdram(), address + 2 * static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(samples[i]));
    }

    test_support::GuestMachine machine_;
    rsp::Dmem dmem_{};
};

::testing::AssertionResult same_block(const Block& got, const Block& want) {
    for (std::size_t k = 0; k < got.size(); ++k)
        if (got[k] != want[k])
            return ::testing::AssertionFailure() << "sample " << k << ": " << got[k] << " != " << want[k];
    return ::testing::AssertionSuccess();
}

std::vector<std::int16_t> random_samples(std::mt19937& random, std::size_t count, int limit) {
    // The range is symmetric, so -32768 never comes up here; the extreme decode test covers it.
    // The seeds are fixed in each test, so a failure repeats.
    std::uniform_int_distribution<int> value(-limit, limit);
    std::vector<std::int16_t> samples(count);
    for (auto& s : samples) s = static_cast<std::int16_t>(value(random));
    return samples;
}

// A compressed sample of 130 frames: frame f names predictor f % 8 and scale (f / 8) % 16, so
// its first 128 frames hold every pair; residuals and coefficients are random.
void write_compressed_sample(std::uint8_t* rdram, std::mt19937& random) {
    std::uniform_int_distribution<int> coefficient(-2500, 2500);
    std::uniform_int_distribution<int> byte(0, 255);
    // 128 halfwords fill the whole 256-byte header: eight predictors of 16 coefficients.
    for (std::uint32_t i = 0; i < 128; ++i)
        write_u16(rdram, kCompressed + 2 * i, static_cast<std::uint16_t>(coefficient(random)));
    for (std::uint32_t f = 0; f < 130; ++f) {
        std::uint32_t frame = kCompressed + 0x100 + 20 * f;
        // Frame 13, for example, gets predictor 5 and scale 1, the byte 0x51.
        write_u8(rdram, frame, static_cast<std::uint8_t>(((f % 8) << 4) | ((f / 8) % 16)));
        for (std::uint32_t b = 1; b < 20; ++b) write_u8(rdram, frame + b, static_cast<std::uint8_t>(byte(random)));
    }
}

TEST_F(StandInRenderer, CompressedFramesDecodeAsThePlainDecoderForEveryPredictorAndScale) {
    std::mt19937 random(99);
    write_compressed_sample(rdram(), random);
    std::uint32_t need = test_support::sound_block_need(0x1000);
    for (std::uint32_t block = 0; block < 21; ++block) {
        // Odd blocks start 40 samples into a unit, so the unit's first frame is decoded and skipped.
        std::uint32_t position = 192 * block + (block % 2 == 1 ? 40 : 0);
        SCOPED_TRACE(position);
        SoundVoiceEntry e = test_support::compressed_entry_in_ram(kCompressed, position, need);
        e.gain_start[0] = kUnity;
        e.gain_start[1] = -0x8000 << 16;  // -1.0 exactly: the right bus is the negated decode
        render({e});
        Buses want = reference_frame(rdram(), {e});
        EXPECT_TRUE(same_block(rendered().left, want.left));
        EXPECT_TRUE(same_block(rendered().right, want.right));
    }
}

// Coefficients and samples at -32768: c0 * h2 + c1 * h1 reaches 2^31, one past what 32 bits
// hold, and the decode must still give the exact result.
TEST_F(StandInRenderer, ExtremePredictorsAndSamplesDecodeExactly) {
    for (std::uint32_t i = 0; i < 128; ++i) write_u16(rdram(), kCompressed + 2 * i, 0x8000);
    for (std::uint32_t f = 0; f < 8; ++f) {
        std::uint32_t frame = kCompressed + 0x100 + 20 * f;
        // Even frames use predictor 0 at scale 0, odd ones predictor 3 at scale 1; the
        // coefficients are the same for all predictors.
        write_u8(rdram(), frame, static_cast<std::uint8_t>(f % 2 == 0 ? 0x00 : 0x31));
        // 0x77 makes every residual 7, and 0x8F alternates -8 and -1, so both ends of the range
        // get pushed.
        for (std::uint32_t b = 1; b < 20; ++b) write_u8(rdram(), frame + b, f % 3 == 0 ? 0x77 : 0x8F);
    }
    SoundVoiceEntry e = test_support::compressed_entry_in_ram(kCompressed, 0, test_support::sound_block_need(0x1000));
    e.gain_start[0] = kUnity;
    e.gain_start[1] = -0x8000 << 16;
    render({e});
    Buses want = reference_frame(rdram(), {e});
    EXPECT_TRUE(same_block(rendered().left, want.left));
    EXPECT_TRUE(same_block(rendered().right, want.right));
    // Group 0 has residuals of 28672 and coefficients of -32768, so its later samples clamp to
    // -32768. In group 1 the history products add up to 2^31, and sample 8 clamps to 32767. The
    // gain of -1.0 then gives -32766.5, which rounds down to -32767.
    EXPECT_EQ(want.right[8], -32767) << "group 1 starts from h2 = h1 = -32768 and saturates high";
}

TEST_F(StandInRenderer, AFormat0VoiceAtPitchOneWithConstantGainsReproducesItsSamples) {
    // Through the RSP callback and the audio microcode: output = VMULF(VMULF(x, 0x7FFF), 0x7FFF),
    // which is x for |x| <= 16384.
    std::mt19937 random(5);
    std::vector<std::int16_t> samples = random_samples(random, 1024, 16384);
    write_pcm(kPcm, samples);
    SoundVoiceEntry e = test_support::pcm_entry_in_ram(kPcm, 301, test_support::sound_block_need(0x1000));
    e.gain_start[0] = kUnity;
    e.gain_start[1] = kUnity;
    e.output = kOutput;
    test_support::write_sound_block(rdram(), kList, {0, 0, kState, 0}, {e});
    test_support::write_sound_task(rdram(), 0x80180000u, kList, 1);
    // This test goes through a task record in guest memory and run_rsp_task instead of render, so
    // it checks the final stereo output and not the buses. The selector is global and is put back
    // to nullptr after the run.
    rsp::set_rsp_microcode_selector(rsp::get_rsp_microcode_callback());
    ASSERT_TRUE(rsp::run_rsp_task(rdram(), 0x80180000u));
    rsp::set_rsp_microcode_selector(nullptr);
    for (std::uint32_t k = 0; k < 192; ++k) {
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kOutput + 4 * k)), samples[301 + k]) << k;
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kOutput + 4 * k + 2)), samples[301 + k]) << k;
    }
}

TEST_F(StandInRenderer, PitchesAndFractionsInterpolateLinearly) {
    std::mt19937 random(17);
    write_pcm(kPcm, random_samples(random, 2048, 32767));
    write_compressed_sample(rdram(), random);
    struct Case {
        const char* name;
        std::uint16_t pitch;
        std::uint16_t fraction;
        bool compressed;
    };
    const Case cases[] = {
        {"pitch 0.5 with a fraction", 0x0800, 0x8000, false}, {"pitch 2.0 with a fraction", 0x2000, 0x1234, false},
        {"pitch 1.5, compressed", 0x1800, 0xFFFF, true},      {"pitch 0.5, compressed", 0x0800, 0x4321, true},
        {"pitch 2.0, compressed", 0x2000, 0x0001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The input needed grows with the pitch: at 2.0 the last position is 382 plus the
        // fraction, so 384 samples are read, against 193 at 1.0.
        std::uint32_t need = test_support::sound_block_need(c.pitch);
        SoundVoiceEntry e = c.compressed ? test_support::compressed_entry_in_ram(kCompressed, 777, need)
                                         : test_support::pcm_entry_in_ram(kPcm, 777, need);
        e.pitch = c.pitch;
        e.fraction = c.fraction;
        e.gain_start[0] = kUnity;
        // 0x3000 is 0.375, so the right bus checks the gain's rounding on the same voice.
        e.gain_start[1] = 0x3000 << 16;
        render({e});
        Buses want = reference_frame(rdram(), {e});
        EXPECT_TRUE(same_block(rendered().left, want.left));
        EXPECT_TRUE(same_block(rendered().right, want.right));
    }
}

TEST_F(StandInRenderer, GainRampsEndAtStartPlus192StepsAndMixVoicesWithSaturation) {
    std::mt19937 random(3);
    write_pcm(kPcm, random_samples(random, 2048, 30000));
    std::uint32_t need = test_support::sound_block_need(0x1000);
    SoundVoiceEntry rising = test_support::pcm_entry_in_ram(kPcm, 0, need);
    rising.gain_start = {0x10000000, 0x7FFF0000, 0, 0x01000000};
    // The last step has a nonzero low half on purpose: its borrow brings the result to 0x003F,
    // where stepping the high half alone would end at 0x0040.
    rising.gain_step = {0x00100000, -0x00400000, 0x00020000, -0x00010001};
    SoundVoiceEntry second = test_support::pcm_entry_in_ram(kPcm, 500, need);
    // This voice has no steps, so its result entry repeats the start gains. Nearly full gains on
    // top of the first voice drive sums past 16 bits.
    second.gain_start = {0x7FFF0000, 0x7FFF0000, 0x40000000, 0};
    render({rising, second});
    Buses want = reference_frame(rdram(), {rising, second});
    EXPECT_TRUE(same_block(rendered().left, want.left));
    EXPECT_TRUE(same_block(rendered().right, want.right));
    EXPECT_TRUE(same_block(rendered().send, want.send));
    // The result entry: the gains' high halves after 192 steps.
    // 0x10000000 + 192 * 0x00100000 = 0x1C000000; 0x7FFF0000 - 192 * 0x00400000 = 0x4FFF0000;
    // 192 * 0x00020000 = 0x01800000; 0x01000000 - 192 * 0x00010001 = 0x003FFF40.
    EXPECT_EQ(mem_u32(rdram(), kState), 0x1C004FFFu);
    EXPECT_EQ(mem_u32(rdram(), kState + 4), 0x0180003Fu);
    // Entries are 8 bytes, in the order of the voices, so the second voice's is at P + 8.
    EXPECT_EQ(mem_u32(rdram(), kState + 8), 0x7FFF7FFFu) << "the second voice's entry";
    EXPECT_EQ(mem_u32(rdram(), kState + 12), 0x40000000u);
}

TEST_F(StandInRenderer, SegmentBoundariesContinueInTheLoopSegmentOrLoopTheMainSegment) {
    std::mt19937 random(11);
    write_pcm(kPcm, random_samples(random, 2048, 32767));
    write_pcm(kPcmLoop, random_samples(random, 512, 32767));
    write_compressed_sample(rdram(), random);

    SoundVoiceEntry into_loop = test_support::pcm_entry_in_ram(kPcm, 101, 120);
    into_loop.segment_end = 1 + 114;  // offset 1, 114 samples to the loop end
    // At pitch 1.0 the voice needs 193 samples: 114 from the main segment and 79 from here,
    // samples 2 to 80 of the 96 in the loop.
    into_loop.loop = {kPcmLoop, 0, 2 * 96, 0};
    into_loop.loop_offset = 2;
    into_loop.counts_or_header |= 90;
    into_loop.boundary = 0x8000 | 2;

    SoundVoiceEntry short_loop = test_support::pcm_entry_in_ram(kPcm, 40, 70);
    short_loop.segment_end = 64;  // loop from sample 24 to 64 of the segment, again and again
    short_loop.boundary = 24;

    SoundVoiceEntry restarted = test_support::pcm_entry_in_ram(kPcm, 200, 150);
    restarted.restart = 30;  // the voice is 30 samples into a loop of 144
    // The reference starts at main_offset + restart but still stops at 144, counted from the
    // segment's start, so a restart shortens the first pass.
    restarted.segment_end = 144;
    restarted.boundary = 0;

    SoundVoiceEntry sample_end = test_support::compressed_entry_in_ram(kCompressed, 1000, 100 + 38);
    sample_end.segment_end = static_cast<std::uint16_t>((1000 & 63) + 132);
    // 1000 & 63 is 40, so the segment ends at 172 and goes back to 140, repeating its last 32
    // samples for the rest of the block.
    sample_end.boundary = static_cast<std::uint16_t>((1000 & 63) + 100);

    SoundVoiceEntry compressed_loop = test_support::compressed_entry_in_ram(kCompressed, 2000, 60);
    compressed_loop.segment_end = static_cast<std::uint16_t>((2000 & 63) + 54);
    // 40 bytes are one unit of two frames, so the loop starts six frames into the sample.
    compressed_loop.loop = {kCompressed + 0x100 + 40 * 3, 0, 40 * 3, 0};
    // 54 samples come from the main segment and 139 from the loop, samples 10 to 148; five frames
    // hold 160, which is enough.
    compressed_loop.loop_frames = 5;
    compressed_loop.loop_offset = 10;
    compressed_loop.boundary = 0x8000 | 10;

    struct Case {
        const char* name;
        SoundVoiceEntry entry;
    };
    const Case cases[] = {{"main segment into the loop segment", into_loop},
                          {"a loop inside the main segment", short_loop},
                          {"restarted inside the loop", restarted},
                          {"the sample's end, compressed", sample_end},
                          {"compressed main into compressed loop segment", compressed_loop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundVoiceEntry e = c.entry;
        e.gain_start[0] = kUnity;
        render({e});
        Buses want = reference_frame(rdram(), {e});
        EXPECT_TRUE(same_block(rendered().left, want.left));
    }
}

TEST_F(StandInRenderer, AnEmptyBlockIsSilentAndSetsFullVolume) {
    SoundVoiceEntry empty;
    empty.gain_start = {kUnity, kUnity, kUnity, kUnity};  // stale gains of an unused slot
    // The address is set but no byte count is, since the count and not the address tells whether
    // there is data.
    empty.main.first = kPcm;
    render({empty});
    EXPECT_TRUE(same_block(rendered().left, Block{}));
    EXPECT_TRUE(same_block(rendered().right, Block{}));
    // These are the state block's first two words, the volumes the flow scales the output by.
    EXPECT_EQ(dmem_.u32(0xBC0), 0x7FFFu);
    EXPECT_EQ(dmem_.u32(0xBC4), 0x7FFFu);
}

// The delay reference: taps read the line (before this block's write) at their delay behind
// the position, scaled by their gain (VMUDM) and summed (saturating); the filter runs over the
// sum with the last block's three inputs before it; the level scales the result into both buses.
struct DelayCase {
    const char* name;
    test_support::SoundDelayEffect effect;
    std::uint16_t position;
    // The filter's inputs from before this block, oldest first: history[0] is multiplied by the
    // filter's first coefficient at sample 0.
    std::array<std::int16_t, 3> history;
};

TEST_F(StandInRenderer, TheDelayEffectAddsFilteredTapsAndTheLineTakesTheSend) {
    std::mt19937 random(23);
    write_pcm(kPcm, random_samples(random, 2048, 20000));
    // This copy keeps the line's old contents, which the tap reference needs after the frame has
    // written the send over the line in guest memory.
    std::vector<std::int16_t> line = random_samples(random, 960, 32767);
    std::uint32_t need = test_support::sound_block_need(0x1000);
    SoundVoiceEntry voice = test_support::pcm_entry_in_ram(kPcm, 64, need);
    voice.gain_start = {0x40000000, 0x20000000, 0x60000000, 0x7FFF0000};

    const DelayCase cases[] = {
        {"two taps, filter off",
         {kDelayLine, 960, {{200, 0x8000}, {452, 0xFF00}}, 0xC000, {0, 0, 0, 0x7FFF}},
         2,
         {0, 0, 0}},
        {"three taps across the line's end, a filter",
         {kDelayLine, 960, {{100, 0x4000}, {300, 0x2000}, {868, 0xFFFF}}, 0x8000, {-3000, 6000, -9000, 20000}},
         0,
         {1234, -4321, 999}},
        {"no taps", {kDelayLine, 960, {}, 0xFF00, {0, 0, 0, 0x7FFF}}, 4, {0, 0, 0}},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_pcm(kDelayLine, line);
        test_support::write_sound_delay_effect(rdram(), kDelayRecord, c.effect);
        // The history lies in the state block just after the two volume words. It has to be in
        // guest memory before render, as the flow loads the block when the task starts.
        for (std::uint32_t j = 0; j < 3; ++j)
            write_u16(rdram(), kState + 256 + 8 + 2 * j, static_cast<std::uint16_t>(c.history[j]));
        render({voice}, kDelayRecord, c.position);

        Buses want = reference_frame(rdram(), {voice});
        std::uint32_t position = c.position * 192u;
        Block taps{};
        for (const test_support::SoundDelayTap& tap : c.effect.taps) {
            for (std::uint32_t k = 0; k < 192; ++k) {
                // Adding 960 keeps the unsigned difference from going below zero: position 0 with
                // delay 868 starts at sample 92, and delay 100 starts at 860 and wraps to 0 after
                // 100 samples.
                std::int16_t read = line[(position + 960 - tap.delay + k) % 960];
                // The sum saturates after each tap, so the taps have to be added in their listed
                // order.
                taps[k] = clamp16(taps[k] + vmudm(read, tap.gain));
            }
        }
        std::array<std::int64_t, 195> t;
        for (int j = 0; j < 3; ++j) t[j] = c.history[j];
        // Three old inputs and then the 192 new ones, so sample k of the block is t[k + 3] and the
        // filter never needs a case for the start of the block.
        for (int k = 0; k < 192; ++k) t[k + 3] = taps[k];
        for (int k = 0; k < 192; ++k) {
            const auto& f = c.effect.filter;
            // The shift does not round: with the filter off, the coefficient 0x7FFF turns 1000
            // into 999, not 1000. The expected values include that small loss.
            std::int16_t z = clamp16((f[0] * t[k] + f[1] * t[k + 1] + f[2] * t[k + 2] + f[3] * t[k + 3]) >> 15);
            std::int16_t level = vmudm(z, c.effect.level);
            // The effect is added after all voices have been mixed and saturated; the other order
            // could clamp differently.
            want.left[k] = clamp16(want.left[k] + level);
            want.right[k] = clamp16(want.right[k] + level);
        }
        EXPECT_TRUE(same_block(rendered().left, want.left));
        EXPECT_TRUE(same_block(rendered().right, want.right));
        for (std::uint32_t i = 0; i < 960; ++i) {
            std::uint32_t k = (i + 960 - position) % 960;
            // The line takes the voices' send alone: the filtered taps are not fed back into it.
            // Samples outside the written block must keep their old values.
            std::int16_t expected = k < 192 ? want.send[k] : line[i];
            ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kDelayLine + 2 * i)), expected) << i;
        }
        for (int j = 0; j < 3; ++j) {
            // What is kept is the tap sum before filter and level, samples 189 to 191, ready to
            // stand as t[0] to t[2] of the next block.
            EXPECT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kState + 256 + 8 + 2 * j)), taps[189 + j])
                << "the filter keeps its last three inputs";
        }
    }
}

TEST_F(StandInRenderer, WithoutADelayRecordNothingButTheVoicesReachesTheBuses) {
    std::mt19937 random(29);
    write_pcm(kPcm, random_samples(random, 2048, 20000));
    write_pcm(kDelayLine, random_samples(random, 960, 32767));
    test_support::write_sound_delay_effect(rdram(), kDelayRecord, {kDelayLine, 960, {{200, 0xFFFF}}, 0xFF00});
    SoundVoiceEntry voice = test_support::pcm_entry_in_ram(kPcm, 0, test_support::sound_block_need(0x1000));
    voice.gain_start = {0x40000000, 0x20000000, 0x60000000, 0};
    render({voice});  // the header names no delay record
    Buses want = reference_frame(rdram(), {voice});
    EXPECT_TRUE(same_block(rendered().left, want.left));
    EXPECT_TRUE(same_block(rendered().right, want.right));
}

}  // namespace
