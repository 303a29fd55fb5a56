// Corrupt, truncated and hostile inputs: the inflater stays inside the destination it was
// given, reads nothing past its input, and always returns.
#include <array>
#include <random>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/system/decoders/inflate_codes.h"
#include "game/system/decoders/inflate_session.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_work_area.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "tests/game/system/rom_decoder_machine.h"

namespace decoder_test {
namespace {

using game::DecodeStatus;
using test_support::raw_deflate;

// Gives 31000 bytes. The closing run of one byte compresses into long matches that copy from
// output just written, so the tests also cover overlapping copies.
std::vector<std::uint8_t> sample_plain() {
    std::vector<std::uint8_t> plain = test_support::fabricated_code(30000, 21);
    plain.insert(plain.end(), 1000, 'z');
    return plain;
}

// The tests share one pattern: bound the destination and guard its surroundings, clear the chunk
// state, decode, then check the byte count, the status and the guards. The status matters as much
// as the count, because it tells a bad stream from exhausted input and from a full destination.
class InflateCorruption : public RomDecoderTest {
protected:
    // ROM and memory input of the same bytes, with the destination guarded and capped at
    // `cap` bytes, as the code-load hook caps it at the expected size.
    std::uint32_t inflate_guarded(const std::vector<std::uint8_t>& stream, std::uint32_t cap, bool from_rom) {
        // Set anew on each call, so a loop over different caps does not run under the previous
        // one.
        game::set_decoder_output_limit(cap);
        place_guards(kDestination, cap, 256);
        // Clears what an earlier decode left in the chunk state; several tests decode many streams
        // on one machine.
        game::reset_decoder_chunk_state();
        // The ROM call takes no input length, so the decoder can't know where the stream was cut.
        // The memory call passes the size, which makes running out of input detectable.
        if (from_rom) {
            install_stream(stream);
            return rom_inflate(kStreamRom, kDestination);
        }
        runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());
        return mem_inflate(kMemorySource, static_cast<std::uint32_t>(stream.size()), kDestination);
    }
};

TEST_F(InflateCorruption, TruncatedStreamsStopInsideTheDestination) {
    // Compressed blocks (level 9) and stored ones (level 0): what was written before the cut
    // is the start of the data.
    const std::vector<std::uint8_t> plain = sample_plain();
    const auto cap = static_cast<std::uint32_t>(plain.size());
    // Two levels, two sources and five cuts give 20 runs. The cuts range from no input at all,
    // through the first few bytes and the middle of the data, to a stream that lacks only its last
    // byte.
    for (int level : {9, 0}) {
        const std::vector<std::uint8_t> stream = raw_deflate(plain, level);
        for (bool from_rom : {true, false}) {
            for (std::size_t keep :
                 {std::size_t{0}, std::size_t{1}, std::size_t{7}, stream.size() / 3, stream.size() - 1}) {
                SCOPED_TRACE(testing::Message()
                             << "level " << level << (from_rom ? " rom" : " memory") << " keep=" << keep);
                std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keep));
                if (from_rom) cut.resize(stream.size() + 4096, 0);  // the ROM goes on with zeros
                std::uint32_t written = inflate_guarded(cut, cap, from_rom);
                EXPECT_LE(written, cap);
                EXPECT_TRUE(guards_intact());
                // From the ROM, a stored block goes on reading the zeros behind the cut as data.
                if (!from_rom || level != 0) {
                    // The excluded pair can end normally: if only the last data byte of a final
                    // stored block is missing, a zero from the ROM takes its place and the block
                    // is full.
                    EXPECT_NE(last_decode_status(), DecodeStatus::Complete);
                }
                // Each chunk read must have its completion taken off the queue, even when the
                // decode stops early. A message left there would be met by the next receive and
                // mistaken for the completion of a later read.
                EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0);
                // Only memory input gives a clean prefix to compare. From the ROM, the zeros
                // behind the cut can decode into bytes that the plain data does not have.
                if (!from_rom) {
                    EXPECT_EQ(read_guest(rdram(), kDestination, written),
                              std::vector<std::uint8_t>(plain.begin(), plain.begin() + written));
                }
            }
        }
    }
}

TEST_F(InflateCorruption, FlippedBitsNeverWriteOutsideTheDestination) {
    const std::vector<std::uint8_t> plain = sample_plain();
    const std::vector<std::uint8_t> stream = raw_deflate(plain);
    const auto cap = static_cast<std::uint32_t>(plain.size());
    // The fixed seed yields the same sequence on every run, so a failing trial number can be
    // reproduced.
    std::mt19937 generator(1234);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<std::uint8_t> damaged = stream;
        // One to four flips per trial. The same bit may be drawn twice, which restores it.
        for (int flip = 0; flip < 1 + trial % 4; ++flip) {
            std::size_t bit = generator() % (damaged.size() * 8);
            // Bit 13, for example, lies in byte 1 under the mask 0x20.
            damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        }
        std::uint32_t written = inflate_guarded(damaged, cap, trial % 2 == 0);
        // No status is expected here: raw deflate has no checksum, so a flip that only changes a
        // literal still decodes to a normal end. What must hold for any damage is the bound, the
        // guards and the empty queue. Even trials read from ROM, odd ones from memory.
        EXPECT_LE(written, cap);
        EXPECT_TRUE(guards_intact());
        EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0);
    }
}

TEST_F(InflateCorruption, BackReferenceBeforeTheFirstByteEndsTheStream) {
    // Fixed block: literal 'x', then length 3 (code 257, 0000001) at distance 2 (code 1,
    // 00001), codes sent from their high bit.
    std::vector<std::uint8_t> stream(6, 0);
    // Collects the stream with its first bit at bit 0. The 23 bits used here fit well inside the
    // 64-bit word.
    std::uint64_t bits = 0;
    int used = 0;
    // Appends a field low bit first, as deflate stores its header fields.
    auto put = [&](std::uint32_t value, int count) {
        bits |= static_cast<std::uint64_t>(value) << used;
        used += count;
    };
    // Huffman codes go the other way, high bit first, so they are appended one bit at a time.
    // code(1, 7) sends six zeros and then a one.
    auto code = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1, 1);
    };
    // The first bit marks the final block, and the two after it select type 1, the fixed codes.
    put(1, 1);
    put(1, 2);
    // The fixed codes of literals 0 to 143 are eight bits long and start at 0x30, so 'x' (0x78) is
    // sent as 0xA8.
    code(0x30 + 'x', 8);
    code(1, 7);
    code(1, 5);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(bits >> (8 * i));

    // The room of 16 is more than the 4 bytes that the literal and the match would fill, so it is
    // the distance that ends this stream. Only one byte exists when the match asks to go back two,
    // so the count stays at 1.
    place_guards(kDestination, 16, 256);
    install_stream(stream);
    EXPECT_EQ(rom_inflate(kStreamRom, kDestination), 1u);
    EXPECT_EQ(last_decode_status(), DecodeStatus::StreamError);
    EXPECT_TRUE(guards_intact());
}

TEST_F(InflateCorruption, OutputLimitStopsAValidStreamAtExactlyTheLimit) {
    const std::vector<std::uint8_t> plain = sample_plain();
    for (int level : {9, 0}) {
        const std::vector<std::uint8_t> stream = raw_deflate(plain, level);
        // All limits lie below the 31000 bytes of output, so each run must be cut. They cover no
        // room at all, a single byte, and stops further into the data.
        for (std::uint32_t limit : {0u, 1u, 1000u, 29999u}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " limit " << limit);
            EXPECT_LE(inflate_guarded(stream, limit, true), limit);
            EXPECT_EQ(last_decode_status(), DecodeStatus::OutputBounded);
            EXPECT_TRUE(guards_intact());
            // The length comes from the decoder's own output pointer, so the comparison covers the
            // bytes up to where that pointer stands and checks them as a prefix of the plain data.
            std::uint32_t written = runtime::mem_u32(rdram(), game::kInflateOutputPointer) - kDestination;
            EXPECT_EQ(read_guest(rdram(), kDestination, written),
                      std::vector<std::uint8_t>(plain.begin(), plain.begin() + written));
        }
    }
}

// A cap that game code sets for its own block holds only for decodes into that block: a
// decode another thread runs meanwhile into somewhere else is not cut short by it.
TEST_F(InflateCorruption, ADestinationsLimitBoundsOnlyThatDestination) {
    const std::vector<std::uint8_t> plain = sample_plain();
    const std::vector<std::uint8_t> stream = raw_deflate(plain);
    const auto whole = static_cast<std::uint32_t>(plain.size());
    install_stream(stream);
    {
        // The limit lasts as long as this object, so the inner braces decide which decodes run
        // under it.
        const game::DestinationOutputLimit limit(kDestination, 1000);
        place_guards(kDestination, 1000, 256);
        game::reset_decoder_chunk_state();
        EXPECT_LE(rom_inflate(kStreamRom, kDestination), 1000u);
        EXPECT_EQ(last_decode_status(), DecodeStatus::OutputBounded);
        EXPECT_TRUE(guards_intact());

        // The offset of 65536 bytes exceeds the 31000 bytes decoded, so this output can't reach
        // the guarded block.
        constexpr std::uint32_t kElsewhere = kDestination + 0x10000;
        game::reset_decoder_chunk_state();
        EXPECT_EQ(rom_inflate(kStreamRom, kElsewhere), whole) << "another destination keeps its room";
        EXPECT_EQ(last_decode_status(), DecodeStatus::Complete);
    }
    // The same destination that was cut at 1000 bytes now takes all 31000, since the limit object
    // was destroyed at the brace above.
    game::reset_decoder_chunk_state();
    EXPECT_EQ(rom_inflate(kStreamRom, kDestination), whole) << "the limit ends with its guard";
}

TEST_F(InflateCorruption, OutputNeverRunsIntoTheDecodersOwnMemory) {
    const std::vector<std::uint8_t> plain = sample_plain();
    install_stream(raw_deflate(plain));
    struct Case {
        const char* name;
        std::uint32_t destination;
        // Bytes from the destination up to the first address the decoder must not write; zero when
        // the destination itself is already off limits.
        std::uint32_t room;
    };
    // No output limit is set in this test, so these bounds must come from the decoder itself. RAM
    // ends at 0x80800000, 8 MB above 0x80000000.
    const Case cases[] = {
        {"below_the_input_buffers", game::kDecoderInputBufferA - 100, 100},
        {"below_the_state_words", game::kDecoderDmaQueue - 8, 8},
        {"below_the_fixed_work_area", game::kInflateFixedWorkArea - 64, 64},
        {"below_the_end_of_ram", 0x80800000u - 32, 32},
        {"inside_the_input_buffers", game::kDecoderInputBufferB, 0},
        {"past_the_end_of_ram", 0x80800000u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::reset_decoder_chunk_state();
        // The count must be exact: stopping early would fail just as an overrun would. With 100
        // bytes below the first input buffer, exactly 100 are written.
        EXPECT_EQ(rom_inflate(kStreamRom, c.destination), c.room);
        EXPECT_EQ(last_decode_status(), DecodeStatus::OutputBounded);
    }
}

TEST_F(InflateCorruption, MemoryInputThatRunsOutStopsInsteadOfWaiting) {
    // Stored block claiming 1000 bytes with only 10 present: the old decoder would wait on
    // the completion queue for a chunk read nobody started.
    std::vector<std::uint8_t> stream{0x01, 0xE8, 0x03, 0x17, 0xFC};
    // Five header bytes and ten of data. The length field 0x03E8 is 1000 and 0xFC17 is its
    // complement, so the header is valid and only the missing data can stop the decode.
    stream.resize(15, 'q');
    runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());
    place_guards(kDestination, 10, 256);

    EXPECT_EQ(mem_inflate(kMemorySource, static_cast<std::uint32_t>(stream.size()), kDestination), 10u);
    EXPECT_EQ(last_decode_status(), DecodeStatus::InputExhausted);
    EXPECT_TRUE(guards_intact());
    // Memory input needs no cartridge read, so running dry must not start one.
    EXPECT_TRUE(pi_start_dma_.calls().empty());
}

TEST_F(InflateCorruption, ALostChunkCompletionEndsTheStreamInsteadOfHanging) {
    const std::vector<std::uint8_t> plain = sample_plain();
    install_stream(raw_deflate(plain));
    // Each receive now returns -1 as a 32-bit word, the failure result of osRecvMesg, so no chunk
    // ever counts as arrived. The decoder must treat this as the end of input; retrying until
    // success would loop forever.
    test_support::FakeGuestFunction never_completes(game::os::kRecvMesg);
    never_completes.returns({0xFFFFFFFFu});

    EXPECT_EQ(rom_inflate(kStreamRom, kDestination), 0u);
    EXPECT_EQ(last_decode_status(), DecodeStatus::InputExhausted);
}

TEST_F(InflateCorruption, AHeapWithoutRoomDecodesNothing) {
    const std::vector<std::uint8_t> stream = raw_deflate(sample_plain());
    runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());
    // An allocation result of 0 means there is no block. The decode must stop before it writes
    // output, and must not free a block it never got.
    mem_alloc_top_.returns({0});

    EXPECT_EQ(mem_inflate(kMemorySource, static_cast<std::uint32_t>(stream.size()), kDestination), 0u);
    EXPECT_EQ(last_decode_status(), DecodeStatus::WorkAreaBounded);
    EXPECT_TRUE(mem_free_.calls().empty());
}

// Tables laid by hand in the work area and decoded by the code loop: what no table build makes
// ends the block as corrupt, and the loop always returns.
TEST_F(InflateCorruption, TablesNoBuildMakesEndTheBlock) {
    constexpr std::uint32_t kTable = kHeapWorkArea + game::kInflateEntryBytes;  // behind its header entry
    // Still an address within RAM, so the entries written there can be read back. The table placed
    // here has the same contents as the valid first case, which leaves its address as the only
    // reason to reject it.
    constexpr std::uint32_t kOutsideTheWorkArea = 0x80700000u;
    struct Entry {
        std::uint32_t kind;
        std::uint32_t bits;
        std::uint32_t second_word;  // value << 16, or a link's guest address
    };
    struct Case {
        const char* name;
        std::uint32_t table;
        std::array<Entry, 2> entries;  // a one-bit first level
        std::uint32_t result;
    };
    const Entry literal_a{game::kInflateEntryLiteral, 1, 'A' << 16};
    const Entry end_of_block{game::kInflateEntryEndOfBlock, 1, 0};
    // The first case is the control: it shows that the hand-made setup decodes properly, so each
    // later failure comes from the one thing that case changes.
    const Case cases[] = {
        {"literal_then_end_of_block", kTable, {literal_a, end_of_block}, game::kInflateOk},
        // Following it consumes no bits: without a bound this would never end.
        {"link_back_to_its_own_table", kTable, {Entry{17, 0, kTable}, end_of_block}, game::kInflateBad},
        {"link_out_of_the_work_area", kTable, {Entry{17, 1, kOutsideTheWorkArea}, end_of_block}, game::kInflateBad},
        {"table_outside_the_work_area", kOutsideTheWorkArea, {literal_a, end_of_block}, game::kInflateBad},
        {"entry_using_more_than_16_bits",
         kTable,
         {Entry{game::kInflateEntryLiteral, 17, 0}, end_of_block},
         game::kInflateBad},
    };
    // Stream bits 0, 1, then zeros: index 0, then 1. Long enough for the bulk path.
    std::vector<std::uint8_t> input(40, 0);
    input[0] = 0x02;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::copy_to_guest(rdram(), kMemorySource, input.data(), input.size());
        game::reset_decoder_chunk_state();
        // Runs for each case, so the bounds that links and tables are checked against are those of
        // this work area.
        game::reset_inflate_work(rdram(), kHeapWorkArea, game::kInflateWorkAreaSize);
        game::InflateSession session = game::begin_inflate_session(kDestination, kHeapWorkArea, false);
        // No block header is decoded here, so the input range, the bit buffer and the output
        // pointer are set by hand. With an empty bit buffer, the first lookup takes its bit from
        // the first input byte.
        runtime::write_u32(rdram(), game::kInflateInputPointer, kMemorySource);
        runtime::write_u32(rdram(), game::kInflateInputEnd, kMemorySource + static_cast<std::uint32_t>(input.size()));
        runtime::write_u32(rdram(), game::kInflateBitBuffer, 0);
        runtime::write_u32(rdram(), game::kInflateBitCount, 0);
        runtime::write_u32(rdram(), game::kInflateOutputPointer, kDestination);
        for (std::uint32_t i = 0; i < c.entries.size(); ++i) {
            const Entry& entry = c.entries[i];
            const std::uint32_t at = c.table + i * game::kInflateEntryBytes;
            // The kind goes into the top byte and the bit count into the next: kind 17 with 1 bit
            // gives 0x11010000.
            runtime::write_u32(rdram(), at, entry.kind << 24 | entry.bits << 16);
            runtime::write_u32(rdram(), at + 4, entry.second_word);
        }

        EXPECT_EQ(game::decode_inflate_codes(rdram(), &ctx(), session, c.table, 0, 1, 1), c.result);
        if (c.result == game::kInflateOk) {
            EXPECT_FALSE(session.failed);
            EXPECT_EQ(read_guest(rdram(), kDestination, 1), std::vector<std::uint8_t>{'A'});
        } else {
            EXPECT_EQ(session.status, DecodeStatus::StreamError);
            // The bad entry must be caught before anything is stored. This matters for the literal
            // that claims 17 bits, whose value would otherwise be written first.
            EXPECT_EQ(runtime::mem_u32(rdram(), game::kInflateOutputPointer), kDestination);
        }
    }
}

}  // namespace
}  // namespace decoder_test
