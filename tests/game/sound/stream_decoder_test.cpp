// The stream block decoder against the standard codec's reference library: frames it codes
// from a speech-like signal decode to the same samples through the engine's packed-frame
// routine and, repacked into the engine's runs with silence between them, through the
// block decoder; one frame whose sums overflow shows where the engine's unsaturated
// arithmetic parts from the standard's.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/sound/stream_decoder.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/game/sound/speech_reference.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using game::SoundStream;
using game::SoundStreamDecoder;
using game::SpeechFrame;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using Block = PcmBlock;

constexpr std::uint32_t kRingWords = 1024;

class StreamDecoder : public ::testing::Test {
protected:
    StreamDecoder()
        : stream_(machine_.allocate(SoundStream::kSize)),
          frame_(machine_.allocate(33)),
          output_(machine_.allocate(320)) {
        reset();
    }

    // The decoder state as a stream reset leaves it: cleared, lag 40.
    void reset() {
        runtime::fill_guest(rdram(), stream_, 0, SoundStreamDecoder::kSize);
        runtime::write_u16(rdram(), stream_ + SoundStreamDecoder::kLag, 40);
        runtime::write_u32(rdram(), stream_ + SoundStream::kBitPosition, 0);
    }

    Block packed(const PackedFrame& frame) {
        for (std::uint32_t i = 0; i < 33; ++i) runtime::write_u8(rdram(), frame_ + i, frame[i]);
        machine_.call().u32(stream_).u32(frame_).u32(output_).call(game::gsm_decode_packed_frame);
        return output();
    }

    // Places the stream's words in the ring, word k at ring word k mod 1024, as a stream
    // player that keeps the ring filled a few words ahead of the reader would.
    void feed(const std::vector<std::uint32_t>& words, std::uint32_t first_word = 0) {
        words_ = words;
        first_word_ = first_word;
        fed_ = 0;
        top_up();
    }
    Block block() {
        top_up();
        EXPECT_EQ(machine_.call().u32(stream_).u32(output_).call(game::sound_stream_decode_block), 0u);
        return output();
    }

    Block output() {
        Block out{};
        for (std::uint32_t i = 0; i < 160; ++i) out[i] = mem_s16(rdram(), output_ + 2 * i);
        return out;
    }
    std::uint32_t bit_position() { return mem_u32(rdram(), stream_ + SoundStream::kBitPosition); }
    std::uint16_t speech_left() { return mem_u16(rdram(), stream_ + SoundStreamDecoder::kSpeechLeft); }
    std::uint16_t silence_left() { return mem_u16(rdram(), stream_ + SoundStreamDecoder::kSilenceLeft); }
    std::int16_t lag() { return mem_s16(rdram(), stream_ + SoundStreamDecoder::kLag); }
    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundMachine machine_;
    std::uint32_t stream_;
    std::uint32_t frame_;
    std::uint32_t output_;

private:
    void top_up() {
        const std::uint32_t needed = (bit_position() >> 5) - first_word_ + 16;
        for (; fed_ < words_.size() && fed_ < needed; ++fed_) {
            const std::uint32_t ring_word = (first_word_ + fed_) % kRingWords;
            runtime::write_u32(rdram(), stream_ + SoundStream::kCoded + 4 * ring_word, words_[fed_]);
        }
    }

    std::vector<std::uint32_t> words_;
    std::uint32_t first_word_ = 0;
    std::uint32_t fed_ = 0;
};

TEST_F(StreamDecoder, PackedFramesOfSpeechDecodeAsTheReferenceDecoderDoes) {
    ReferenceCodec codec;
    const std::vector<PackedFrame> frames = codec.encode(speech_like(160 * 150));
    int frames_with_sound = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Block expected = codec.decode(frames[i]);
        ASSERT_EQ(packed(frames[i]), expected) << "frame " << i;
        for (std::int16_t sample : expected) {
            if (sample > 2000 || sample < -2000) {
                ++frames_with_sound;
                break;
            }
        }
    }
    EXPECT_GT(frames_with_sound, 100);
}

TEST_F(StreamDecoder, RunsOfSpeechAndSilenceDecodeAsTheReferenceDecoderWithZerosBetween) {
    ReferenceCodec codec;
    const std::vector<PackedFrame> frames = codec.encode(speech_like(160 * 200));
    std::vector<SpeechFrame> first;
    std::vector<SpeechFrame> second;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        (i < 128 ? first : second).push_back(test_support::unpack_standard_frame(frames[i].data()));
    }
    test_support::StreamBitWriter writer;
    test_support::put_speech_run(writer, first);
    test_support::put_silence_run(writer, 16);
    test_support::put_silence_run(writer, 2);
    test_support::put_speech_run(writer, second);
    // 128 frames of 260 bits are longer than the ring: it wraps while they are read.
    ASSERT_GT(writer.bit_count(), 32 * kRingWords);
    feed(writer.words());

    for (std::size_t i = 0; i < 128; ++i) {
        ASSERT_EQ(block(), codec.decode(frames[i])) << "frame " << i;
        EXPECT_EQ(speech_left(), 127 - i);
    }
    EXPECT_EQ(bit_position(), 8u + 128 * 260);
    const Block silent{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(block(), silent);
        EXPECT_EQ(silence_left(), 15 - i);
        EXPECT_EQ(bit_position(), 8u + 128 * 260 + 5) << "only the header's 5 bits are read";
    }
    for (std::uint32_t i = 0; i < 2; ++i) EXPECT_EQ(block(), silent);
    // After silence the filter, de-emphasis and ratios are those of the last speech frame.
    for (std::size_t i = 128; i < frames.size(); ++i) {
        ASSERT_EQ(block(), codec.decode(frames[i])) << "frame " << i;
    }
    EXPECT_EQ(bit_position(), writer.bit_count());
}

TEST_F(StreamDecoder, TheRingWrapsAtBit32768) {
    ReferenceCodec codec;
    const std::vector<PackedFrame> frames = codec.encode(speech_like(160 * 3));
    std::vector<SpeechFrame> run;
    for (const PackedFrame& frame : frames) run.push_back(test_support::unpack_standard_frame(frame.data()));
    // The run starts 20 bits before the end of the ring: its first frame is split across it.
    const std::uint32_t start = 32 * kRingWords - 20;
    test_support::StreamBitWriter writer;
    writer.put(0, static_cast<int>(start % 32));
    test_support::put_speech_run(writer, run);
    feed(writer.words(), start / 32);
    runtime::write_u32(rdram(), stream_ + SoundStream::kBitPosition, start);
    for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(block(), codec.decode(frames[i])) << "frame " << i;
    EXPECT_EQ(bit_position(), start + 8 + 3 * 260) << "the position counts on past the ring";
}

// A frame whose fields are legal: ratios near the middle, grid 0, mid pulses.
SpeechFrame plain_frame() {
    SpeechFrame frame;
    frame.larc = {32, 32, 16, 16, 8, 8, 4, 4};
    for (std::size_t j = 0; j < 4; ++j) {
        frame.nc[j] = 40;
        frame.bc[j] = 1;
        frame.mc[j] = static_cast<std::int16_t>(j);
        frame.xmaxc[j] = static_cast<std::int16_t>(10 + 4 * j);
        for (std::size_t i = 0; i < 13; ++i) frame.xmc[j][i] = static_cast<std::int16_t>((i * 5 + j) % 8);
    }
    return frame;
}

TEST_F(StreamDecoder, ALagOutsideTheRangeReusesTheLastOne) {
    ReferenceCodec codec;
    SpeechFrame frame = plain_frame();
    frame.nc = {20, 60, 127, 0};
    EXPECT_EQ(packed(implode(frame)), codec.decode(implode(frame)));
    EXPECT_EQ(lag(), 60);
    frame.nc = {3, 90, 121, 39};
    EXPECT_EQ(packed(implode(frame)), codec.decode(implode(frame)));
    EXPECT_EQ(lag(), 90);
    reset();
    frame.nc = {0, 0, 0, 0};
    packed(implode(frame));
    EXPECT_EQ(lag(), 40) << "the lag of a reset";
}

TEST_F(StreamDecoder, TheSmallestAmplitudeCodesDecodeAsTheStandard) {
    ReferenceCodec codec;
    SpeechFrame frame = plain_frame();
    for (std::int16_t code = 0; code < 8; ++code) {
        frame.xmaxc = {code, static_cast<std::int16_t>(code + 8), 0, static_cast<std::int16_t>(63 - code)};
        frame.bc = {0, 0, 0, 0};
        EXPECT_EQ(packed(implode(frame)), codec.decode(implode(frame))) << "xmaxc " << code;
    }
}

TEST_F(StreamDecoder, SumsThatOverflowWrapWhereTheStandardSaturates) {
    // The largest pulses at the largest amplitude, fed back with a gain of one at lag 40:
    // the second sub-block adds its pulses to those of the first.
    SpeechFrame frame = plain_frame();
    for (std::size_t j = 0; j < 4; ++j) {
        frame.nc[j] = 40;
        frame.bc[j] = 3;
        frame.mc[j] = 0;
        frame.xmaxc[j] = 63;
        frame.xmc[j].fill(7);
    }
    ReferenceCodec codec;
    const Block engine = packed(implode(frame));
    const Block reference = codec.decode(implode(frame));
    EXPECT_NE(engine, reference);
    // Pulse 28671 in sub-block 0; sub-block 1 adds (32767 x 28671 + 16384) >> 15 = 28670 to
    // its own 28671: 57341 keeps its low 16 bits, -8195.
    EXPECT_EQ(mem_s16(rdram(), stream_ + SoundStreamDecoder::kHistory), 28671);
    EXPECT_EQ(mem_s16(rdram(), stream_ + SoundStreamDecoder::kHistory + 2 * 40), -8195);
}

TEST_F(StreamDecoder, TheParameterRoutinesDecodeTheSameFrameAsThePackedOne) {
    const SpeechFrame frame = plain_frame();
    const Block expected = packed(implode(frame));
    reset();
    const std::uint32_t larc = machine_.allocate(16);
    const std::uint32_t nc = machine_.allocate(8);
    const std::uint32_t bc = machine_.allocate(8);
    const std::uint32_t mc = machine_.allocate(8);
    const std::uint32_t xmaxc = machine_.allocate(8);
    const std::uint32_t xmc = machine_.allocate(4 * 26);
    auto put = [&](std::uint32_t address, auto values) {
        for (std::uint32_t i = 0; i < values.size(); ++i) {
            runtime::write_u16(rdram(), address + 2 * i, static_cast<std::uint16_t>(values[i]));
        }
    };
    put(larc, frame.larc);
    put(nc, frame.nc);
    put(bc, frame.bc);
    put(mc, frame.mc);
    put(xmaxc, frame.xmaxc);
    for (std::uint32_t j = 0; j < 4; ++j) put(xmc + 26 * j, frame.xmc[j]);
    machine_.call().u32(stream_).u32(larc).u32(nc).u32(bc).u32(mc).u32(xmaxc).u32(xmc).u32(output_).call(
        game::gsm_decode_frame);
    EXPECT_EQ(output(), expected);
}

TEST_F(StreamDecoder, PulseDecodingPlacesThePulsesOnTheGrid) {
    const std::uint32_t pulses = machine_.allocate(26);
    const std::uint32_t erp = machine_.allocate(80);
    for (std::uint32_t i = 0; i < 13; ++i)
        runtime::write_u16(rdram(), pulses + 2 * i, static_cast<std::uint16_t>(i % 8));
    // xmaxc 0: exponent -4, mantissa 7, so FAC 32767 and a shift of 10 with rounding 512.
    machine_.call().u32(0).u32(2).u32(pulses).u32(erp).call(game::gsm_rpe_decode);
    for (std::uint32_t i = 0; i < 13; ++i) {
        const std::int32_t level = static_cast<std::int32_t>(i % 8) * 8192 - 28672;
        const std::int32_t scaled = (level * 32767 + 16384) >> 15;
        EXPECT_EQ(mem_s16(rdram(), pulses + 2 * i), (scaled + 512) >> 10) << "pulse " << i;
    }
    for (std::uint32_t k = 0; k < 40; ++k) {
        const std::int16_t expected = (k % 3 == 2) ? mem_s16(rdram(), pulses + 2 * (k / 3)) : 0;
        EXPECT_EQ(mem_s16(rdram(), erp + 2 * k), expected) << "position " << k;
    }
}

}  // namespace
}  // namespace sound_test
