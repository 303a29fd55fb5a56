// The LZSS decoder on streams from the test encoder of the format (tests/support): flag bytes
// governing eight items from bit 0, literals, and two-byte references of distance
// (B1 >> 4) << 8 | B2 and length (B1 & 0x0F) + 2, ended by B1 = B2 = 0.
#include <random>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/decoders/lzss_decoder.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "tests/game/system/rom_decoder_machine.h"
#include "tests/support/synthetic_game/lzss_encoder.h"

namespace decoder_test {
namespace {

using game::DecodeStatus;

using test_support::lzss_encode;
using test_support::LzssWriter;

using LzssDecoder = RomDecoderTest;

TEST_F(LzssDecoder, EncodedStreamsDecodeToTheirInput) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> plain;
    };
    // A fixed seed keeps the noise identical from run to run. Its 6000 bytes need more than one
    // 4096-byte chunk even before the flag bytes are added.
    std::mt19937 generator(9);
    std::vector<std::uint8_t> noise(6000);
    for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(generator());
    const Case cases[] = {
        {"code_across_many_chunks", test_support::fabricated_code(30000, 4)},
        {"incompressible", noise},
        {"one_byte", {0x42}},
        {"long_run", std::vector<std::uint8_t>(5000, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::reset_decoder_chunk_state();
        install_stream(lzss_encode(c.plain));
        // The guards match the size of this case's output and are placed again on each turn, since
        // the sizes range from 1 to 30000 bytes.
        place_guards(kDestination, static_cast<std::uint32_t>(c.plain.size()));
        EXPECT_EQ(rom_lzss_unpack(kStreamRom, kDestination), c.plain.size());
        EXPECT_EQ(read_guest(rdram(), kDestination, c.plain.size()), c.plain);
        EXPECT_TRUE(guards_intact());
        EXPECT_EQ(last_decode_status(), DecodeStatus::Complete);
        EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0);
    }
}

TEST_F(LzssDecoder, HandMadeStreamsDecodeAsTheFormatSays) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::vector<std::uint8_t> expected;
    };
    // A set flag bit means a literal, a clear one a reference. In the third case flag 0x01 gives
    // the literal 'r', then 0x0F 0x01 means length 15 + 2 = 17 at distance 1, making 18 bytes in
    // all. In the last case 0x03 0x03 copies 5 bytes from 3 back, so the copy runs into its own
    // output and gives a, b, c, a, b.
    const Case cases[] = {
        {"flag_then_end_marker", {0x00, 0x00, 0x00}, {}},
        {"eight_literals_then_a_new_flag",
         {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9, 0x00, 0x00},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"distance_1_length_17", {0x01, 'r', 0x0F, 0x01, 0x00, 0x00}, std::vector<std::uint8_t>(18, 'r')},
        {"distance_3_length_5_repeats",
         {0x07, 'a', 'b', 'c', 0x03, 0x03, 0x00, 0x00},
         {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::reset_decoder_chunk_state();
        install_stream(c.stream);
        EXPECT_EQ(rom_lzss_unpack(kStreamRom, kDestination), c.expected.size());
        EXPECT_EQ(read_guest(rdram(), kDestination, c.expected.size()), c.expected);
    }
}

TEST_F(LzssDecoder, AReferenceSplitAcrossChunksTakesB2FromTheNextChunk) {
    // 454 groups of a flag 0xFF and eight literals fill 4086 bytes; a flag 0x3F then
    // governs six literals and two references, the second of which starts at byte 4095,
    // the last of the first chunk.
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> expected;
    std::uint8_t value = 1;
    // Writes the same byte to the stream and to the expected output, then steps to a different
    // value, so that a copy from a wrong distance is likely to be noticed.
    auto literal = [&] {
        stream.push_back(value);
        expected.push_back(value);
        value = static_cast<std::uint8_t>(value * 7 + 3);
    };
    for (int group = 0; group < 454; ++group) {
        stream.push_back(0xFF);
        for (int i = 0; i < 8; ++i) literal();
    }
    // 0x3F has bits 0 to 5 set and bits 6 and 7 clear. The stream then stands at 4086 + 1 + 6 =
    // 4093 bytes, and the first reference brings it to 4095.
    stream.push_back(0x3F);
    for (int i = 0; i < 6; ++i) literal();
    stream.insert(stream.end(), {0x01, 0x04});  // distance 4, length 3
    for (int i = 0; i < 3; ++i) expected.push_back(expected[expected.size() - 4]);
    ASSERT_EQ(stream.size(), 4095u);
    // B1 lands at offset 4095 and B2 at offset 4096, so the decoder has to refill between the two
    // bytes of one reference without losing B1.
    stream.insert(stream.end(), {0x02, 0x02});  // distance 2, length 4
    for (int i = 0; i < 4; ++i) expected.push_back(expected[expected.size() - 2]);
    // The group of eight is used up, so the end marker needs a new flag byte of its own before its
    // two zero bytes.
    stream.insert(stream.end(), {0x00, 0x00, 0x00});

    install_stream(stream);
    EXPECT_EQ(rom_lzss_unpack(kStreamRom, kDestination), expected.size());
    EXPECT_EQ(read_guest(rdram(), kDestination, expected.size()), expected);
    // The stream is 4100 bytes and ends in its second chunk. Taking up the first chunk requests
    // the second, and taking up the second requests a third, which holds no stream bytes but is
    // still read.
    EXPECT_EQ(pi_start_dma_.calls().size(), 3u) << "the first chunk, then one read ahead per refill";
}

TEST_F(LzssDecoder, DistanceZeroAdvancesOverWhatIsThere) {
    runtime::fill_guest(rdram(), kDestination, 0x77, 16);
    // B1 is 0x03, so this is not the end marker although B2 is 0. The output position moves on by
    // 5 while the 0x77 bytes stay as they were, giving 1 + 5 = 6. Seven bytes are read back to
    // show that the one after is unchanged as well.
    install_stream(std::vector<std::uint8_t>{0x01, 'k', 0x03, 0x00, 0x00, 0x00});  // 'k', then distance 0, length 5
    EXPECT_EQ(rom_lzss_unpack(kStreamRom, kDestination), 6u);
    EXPECT_EQ(read_guest(rdram(), kDestination, 7),
              (std::vector<std::uint8_t>{'k', 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}));
}

TEST_F(LzssDecoder, CorruptStreamsStayInsideTheDestination) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::uint32_t written;
        DecodeStatus status;
    };
    // Distance 0x100 after two bytes; a stream of literals without an end marker.
    std::vector<std::uint8_t> endless;
    // Twenty groups hold 160 literals, more than the limit of 100 set below, so the output bound
    // is reached before the input gives out.
    for (int group = 0; group < 20; ++group) {
        endless.push_back(0xFF);
        endless.insert(endless.end(), 8, 'e');
    }
    // 0x11 0x00 asks for 3 bytes from distance 0x100 when only two have been written. The
    // reference is refused whole, so the count stays at 2.
    const Case cases[] = {
        {"reference_before_the_first_byte", {0x03, 'a', 'b', 0x11, 0x00}, 2, DecodeStatus::StreamError},
        {"no_end_marker", endless, 100, DecodeStatus::OutputBounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::reset_decoder_chunk_state();
        // Set before the decode and equal to the guarded size, so the guards begin exactly where
        // the decoder is told to stop.
        game::set_decoder_output_limit(100);
        place_guards(kDestination, 100);
        install_stream(c.stream);
        EXPECT_EQ(rom_lzss_unpack(kStreamRom, kDestination), c.written);
        EXPECT_EQ(last_decode_status(), c.status);
        EXPECT_TRUE(guards_intact());
        EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0);
    }
}

TEST_F(LzssDecoder, ALostChunkCompletionEndsTheStreamInsteadOfHanging) {
    install_stream(lzss_encode(test_support::fabricated_code(1000, 2)));
    test_support::FakeGuestFunction never_completes(game::os::kRecvMesg);
    // The receive call reports -1 each time, so the completion of the first chunk is never seen.
    // The decoder must take this as the end of input and return with nothing written instead of
    // waiting again.
    never_completes.returns({0xFFFFFFFFu});
    EXPECT_EQ(rom_lzss_unpack(kStreamRom, kDestination), 0u);
    EXPECT_EQ(last_decode_status(), DecodeStatus::InputExhausted);
}

// The game reaches the decoder through its table: the entry returns in v0 the bytes written.
TEST_F(LzssDecoder, TheGuestEntryReturnsTheBytesItsStreamWrote) {
    const std::vector<std::uint8_t> plain = test_support::fabricated_code(9000, 2);
    install_stream(lzss_encode(plain));
    EXPECT_EQ(machine_.call().u32(kStreamRom).u32(kDestination).call(game::routine::rom_lzss_unpack), plain.size());
    EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);
}

}  // namespace
}  // namespace decoder_test
