// The guest inflater against zlib: streams that zlib makes inflate in guest memory to
// exactly zlib's input, read from the ROM through the decoders' chunk reads or from guest
// memory.
#include <zlib.h>

#include <optional>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_work_area.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "tests/game/system/rom_decoder_machine.h"

namespace decoder_test {
namespace {

using test_support::mixed_corpus;
using test_support::random_bytes;
using test_support::raw_deflate;

// One way of asking zlib for a stream. The level and strategy decide which block types and matches
// the stream holds, while the plain bytes stay the same, so a failure under one name points at the
// kind of block that setting favours.
struct ZlibSetting {
    const char* name;
    int level;
    int strategy;
};

// Level 0 gives stored blocks only, and Z_FIXED rules out dynamic codes. Z_HUFFMAN_ONLY gives
// literals with no back-references, and Z_RLE limits matches to distance 1. Together with the
// ordinary levels this reaches the inflater's separate block paths. Each name becomes part of a
// test name, so it must be unique and hold only letters, digits and underscores.
constexpr ZlibSetting kZlibSettings[] = {
    {"level0", 0, Z_DEFAULT_STRATEGY},
    {"level1", 1, Z_DEFAULT_STRATEGY},
    {"level2", 2, Z_DEFAULT_STRATEGY},
    {"level3", 3, Z_DEFAULT_STRATEGY},
    {"level4", 4, Z_DEFAULT_STRATEGY},
    {"level5", 5, Z_DEFAULT_STRATEGY},
    {"level6", 6, Z_DEFAULT_STRATEGY},
    {"level7", 7, Z_DEFAULT_STRATEGY},
    {"level8", 8, Z_DEFAULT_STRATEGY},
    {"level9", 9, Z_DEFAULT_STRATEGY},
    {"fixed", 9, Z_FIXED},
    {"rle", 9, Z_RLE},
    {"huffman_only", 9, Z_HUFFMAN_ONLY},
    {"filtered", 9, Z_FILTERED},
};

// Joins the decoder fixture to a zlib setting, so that each test body below runs once per table
// row with a fresh fixture.
class InflateAgainstZlib : public RomDecoderTest, public ::testing::WithParamInterface<ZlibSetting> {};

TEST_P(InflateAgainstZlib, RomStreamInflatesToZlibInput) {
    // Built on the first run and shared by the later settings, hence const: a change made under
    // one setting would alter what the next one compresses.
    static const std::vector<std::uint8_t> plain = mixed_corpus();
    std::vector<std::uint8_t> stream = raw_deflate(plain, GetParam().level, GetParam().strategy);
    install_stream(stream);
    // The guards frame the destination at the expected plain size. They have to be placed before
    // the decode, because the check afterwards only shows whether their bytes have changed since.
    place_guards(kDestination, static_cast<std::uint32_t>(plain.size()));

    EXPECT_EQ(rom_inflate(kStreamRom, kDestination), plain.size());
    EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);
    EXPECT_TRUE(guards_intact());
    EXPECT_EQ(last_decode_status(), game::DecodeStatus::Complete);
    // The ROM path asks for a chunk before it needs it, so a stream can end with one more read
    // under way. The decoder has to collect that completion before returning, or it would still be
    // in the queue when the next decode waits on it.
    EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0) << "a chunk read left outstanding";
}

TEST_P(InflateAgainstZlib, MemoryStreamInflatesToZlibInput) {
    static const std::vector<std::uint8_t> plain = mixed_corpus();
    std::vector<std::uint8_t> stream = raw_deflate(plain, GetParam().level, GetParam().strategy);
    runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());
    place_guards(kDestination, static_cast<std::uint32_t>(plain.size()));

    EXPECT_EQ(mem_inflate(kMemorySource, static_cast<std::uint32_t>(stream.size()), kDestination), plain.size());
    EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);
    EXPECT_TRUE(guards_intact());
    EXPECT_EQ(last_decode_status(), game::DecodeStatus::Complete);
    // Input already in guest memory must not cause a cartridge read, so the recorder of DMA starts
    // stays empty.
    EXPECT_TRUE(pi_start_dma_.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, InflateAgainstZlib, ::testing::ValuesIn(kZlibSettings),
                         [](const auto& info) { return std::string(info.param.name); });

using RomInflate = RomDecoderTest;

TEST_F(RomInflate, ReadsTheStreamInChunksEachRequestedOneAhead) {
    // Random bytes at level 0 keep the stream a little over 20000 bytes. 20000 / 4096 is 4 whole
    // chunks and a remainder, so at least five reads are needed, enough to see both buffers used
    // more than once.
    std::vector<std::uint8_t> plain = random_bytes(20000, 5);  // stored blocks: the stream is > 4 chunks
    std::vector<std::uint8_t> stream = raw_deflate(plain, 0);
    install_stream(stream);

    // An assertion rather than an expectation, since the recorded calls mean little unless the
    // whole stream was decoded.
    ASSERT_EQ(rom_inflate(kStreamRom, kDestination), plain.size());

    const auto& calls = pi_start_dma_.calls();
    // A lower bound only: the read-ahead may request a chunk beyond the last one that holds stream
    // bytes.
    ASSERT_GE(calls.size(), stream.size() / 4096 + 1);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].args[0], game::kInflateIoMessage);
        EXPECT_EQ(calls[i].args[2], runtime::kPiDirectionRead);
        // Reads are consecutive and 4096 bytes apart, with nothing skipped or fetched twice: call
        // 3 must start at kStreamRom + 12288.
        EXPECT_EQ(calls[i].args[3], kStreamRom + 4096 * i);
        // The two buffers alternate, even calls to A and odd calls to B, so that a chunk being
        // read ahead does not land on the chunk still being decoded.
        EXPECT_EQ(calls[i].args[4], i % 2 == 0 ? game::kDecoderInputBufferA : game::kDecoderInputBufferB);
        // The size is a full chunk even for the last read, whatever remains of the stream.
        EXPECT_EQ(calls[i].args[5], 4096u);
        EXPECT_EQ(calls[i].args[6], game::kDecoderDmaQueue);
    }
    EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0);
}

TEST_F(RomInflate, FixedWorkAreaTakesNothingFromTheHeap) {
    std::vector<std::uint8_t> plain = mixed_corpus();
    install_stream(raw_deflate(plain));

    // The third argument chooses the work area: 0 takes the fixed one, 1 in the next test takes
    // one from the heap.
    ASSERT_EQ(rom_inflate(kStreamRom, kDestination, 0), plain.size());
    EXPECT_TRUE(mem_alloc_top_.calls().empty());
    EXPECT_TRUE(mem_free_.calls().empty());
    EXPECT_EQ(runtime::mem_u32(rdram(), game::kInflateWorkBase), game::kInflateFixedWorkArea);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::kInflateWorkSize), 12000u);
    // Pins the fixed area against the 4 MB line: 12000 is 0x2EE0, so the area has to start at
    // 0x803FD120 to end exactly at 0x80400000. A change to the size or the base alone breaks this.
    EXPECT_EQ(game::kInflateFixedWorkArea + 12000u, 0x80400000u);
}

TEST_F(RomInflate, HeapWorkAreaIsTakenAndGivenBack) {
    std::vector<std::uint8_t> plain = mixed_corpus();
    install_stream(raw_deflate(plain));

    ASSERT_EQ(rom_inflate(kStreamRom, kDestination, 1), plain.size());
    // Asserted before the element is read, since indexing an empty call list would be undefined.
    ASSERT_EQ(mem_alloc_top_.calls().size(), 1u);
    EXPECT_EQ(mem_alloc_top_.calls()[0].args[0], 0u);
    EXPECT_EQ(mem_alloc_top_.calls()[0].args[1], 12000u);
    ASSERT_EQ(mem_free_.calls().size(), 1u);
    // The block given back must be the address the allocator handed out, and exactly one free must
    // match the one allocation.
    EXPECT_EQ(mem_free_.calls()[0].args[0], kHeapWorkArea);
    // The base word still holds the heap address after the block has been freed, so it tells where
    // the last decode worked and not that the memory is still owned.
    EXPECT_EQ(runtime::mem_u32(rdram(), game::kInflateWorkBase), kHeapWorkArea);
}

// Hand-made streams, bit by bit from bit 0.
class BitWriter {
public:
    // Appends the low bits of value, least significant first, opening a zero byte whenever the
    // count reaches a multiple of 8. For example put(1, 1).put(1, 2) sends the bits 1, 1, 0 and
    // leaves the byte 0x03. Widths above 32 are allowed and add zero bits: the test on i comes
    // before the shift, because shifting a 32-bit value by 32 or more is undefined.
    BitWriter& put(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if (i < 32 && ((value >> i) & 1) != 0) bytes_.back() |= static_cast<std::uint8_t>(1u << (used_ % 8));
            ++used_;
        }
        return *this;
    }
    // A fixed-code symbol: codes are sent most significant bit first.
    BitWriter& code(std::uint32_t value, int bits) {
        // Hands the bits to put one at a time from the top, which reverses the order put would use
        // on its own. code(6, 5) sends 0, 0, 1, 1, 0, where put(6, 5) would send 0, 1, 1, 0, 0.
        // Huffman codes need this; header fields and extra bits go through put.
        for (int i = bits - 1; i >= 0; --i) put((value >> i) & 1, 1);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

// The fixed literal codes come in two runs: bytes 0 to 143 take 8 bits from 0x30, bytes 144 to 255
// take 9 bits from 0x190. So 'x' (0x78) becomes 0xA8 in 8 bits, and 0xFF becomes 0x1FF in 9. The
// writer comes back by reference so that calls can be chained.
BitWriter& fixed_literal(BitWriter& out, std::uint8_t byte) {
    return byte < 144 ? out.code(0x30 + byte, 8) : out.code(0x190 + (byte - 144), 9);
}

struct EdgeStream {
    const char* name;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> expected;
};

// Builds small streams for cases that zlib's output may not contain, each with the bytes it must
// inflate to. All finish by ending a last block, except the type 3 one, which must stop at its
// header with nothing written.
std::vector<EdgeStream> edge_streams() {
    std::vector<EdgeStream> cases;
    // Last block, stored, LEN 0.
    cases.push_back(
        {"empty_stored_block", BitWriter().put(1, 1).put(0, 2).put(0, 5).put(0, 16).put(0xFFFF, 16).bytes(), {}});
    // Block type 3 is reserved in the format. The 29 further zero bits round the stream up to 4
    // whole bytes.
    cases.push_back({"first_block_type_3", BitWriter().put(1, 1).put(3, 2).put(0, 29).bytes(), {}});
    {
        // 'x' then distance 1, length 258 (code 285, distance code 0), then end of block.
        BitWriter out;
        out.put(1, 1).put(1, 2);
        // Length code 285 is the sixth of the 8-bit codes that start with 280 at 0xC0, hence 0xC5,
        // and it has no extra bits. Seven zero bits are end of block, and the last 16 are padding
        // behind it. The result is 1 + 258 = 259 bytes, all read from the byte just written.
        fixed_literal(out, 'x').code(0xC5, 8).code(0, 5).code(0, 7).put(0, 16);
        cases.push_back({"distance_1_length_258", out.bytes(), std::vector<std::uint8_t>(259, 'x')});
    }
    {
        // Ten literals then distance 10 (code 6, base 9, extra bits 01), length 258.
        BitWriter out;
        out.put(1, 1).put(1, 2);
        std::vector<std::uint8_t> expected;
        for (std::uint8_t i = 0; i < 10; ++i) {
            fixed_literal(out, static_cast<std::uint8_t>('A' + i));
            expected.push_back(static_cast<std::uint8_t>('A' + i));
        }
        // Distance code 6 has base 9 and two extra bits; put(1, 2) adds 1 to reach 10. The extra
        // bits are a plain number and so go least significant bit first, unlike the code before
        // them.
        out.code(0xC5, 8).code(6, 5).put(1, 2).code(0, 7).put(0, 16);
        // The index is worked out again on each turn, so the source slides along with the output
        // and the ten letters repeat through the 258 bytes. Copying a fixed ten-byte block would
        // not model a match longer than its distance.
        for (int i = 0; i < 258; ++i) expected.push_back(expected[expected.size() - 10]);
        cases.push_back({"distance_10_length_258", out.bytes(), expected});
    }
    {
        // A stored block that is not the last, then a fixed block with one literal.
        BitWriter out;
        // After the 3 header bits, 5 padding bits reach the byte boundary that a stored block's
        // length needs. LEN is 3 and is followed by its ones' complement, 0xFFFC. The block ends
        // on a byte boundary too, so the next header follows directly.
        out.put(0, 1).put(0, 2).put(0, 5).put(3, 16).put(0xFFFC, 16).put('a', 8).put('b', 8).put('c', 8);
        out.put(1, 1).put(1, 2);
        fixed_literal(out, 'd').code(0, 7).put(0, 16);
        cases.push_back({"stored_then_fixed", out.bytes(), {'a', 'b', 'c', 'd'}});
    }
    return cases;
}

TEST_F(RomInflate, HandMadeStreamsDecodeAsTheFormatSays) {
    for (const EdgeStream& edge : edge_streams()) {
        SCOPED_TRACE(edge.name);
        // Several streams run inside one test, so the chunk state is reset before each one to keep
        // the previous stream's position and buffers out of it.
        game::reset_decoder_chunk_state();
        install_stream(edge.stream);
        std::vector<std::uint8_t> expected = edge.expected;
        EXPECT_EQ(rom_inflate(kStreamRom, kDestination), expected.size());
        EXPECT_EQ(read_guest(rdram(), kDestination, expected.size()), expected);
        EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0);
    }
}

// The header counts are stored as offsets: HLIT 30 means 257 + 30 = 287 codes where the format
// allows 286, and HDIST 30 means 1 + 30 = 31 where it allows 30. Each case breaks one limit and
// keeps the other count at its minimum, so both checks are exercised separately.
TEST_F(RomInflate, DynamicHeaderWithTooManyCodesEndsTheStream) {
    struct Case {
        const char* name;
        std::uint32_t hlit;
        std::uint32_t hdist;
    };
    for (Case bad : {Case{"287_literal_length_codes", 30, 0}, Case{"31_distance_codes", 0, 30}}) {
        SCOPED_TRACE(bad.name);
        game::reset_decoder_chunk_state();
        // The fields are last block, type 2, HLIT, HDIST and HCLEN, followed by 40 zero bits so
        // that the input does not run out first. The expected status is StreamError, not
        // InputExhausted.
        install_stream(BitWriter().put(1, 1).put(2, 2).put(bad.hlit, 5).put(bad.hdist, 5).put(0, 4).put(0, 40).bytes());
        EXPECT_EQ(rom_inflate(kStreamRom, kDestination), 0u);
        EXPECT_EQ(last_decode_status(), game::DecodeStatus::StreamError);
        EXPECT_EQ(queued_messages(rdram(), game::kDecoderDmaQueue), 0);
    }
}

// Eight literals, then one back-reference of `length` (3 to 10) at `distance` (4 or 8),
// then the end of the block.
EdgeStream short_back_reference(std::uint32_t length, std::uint32_t distance) {
    BitWriter out;
    out.put(1, 1).put(1, 2);
    std::vector<std::uint8_t> expected;
    for (std::uint8_t i = 0; i < 8; ++i) {
        // The eight literals run from 0x41 to 0x56 and all differ, so a copy from the wrong
        // distance shows up in the comparison.
        fixed_literal(out, static_cast<std::uint8_t>(0x41 + 3 * i));
        expected.push_back(static_cast<std::uint8_t>(0x41 + 3 * i));
    }
    // Lengths 3 to 10 map one to one onto codes 257 to 264, with no extra bits. In the 7-bit fixed
    // run that starts at 256 their values are 1 to 8, so length 3 is sent as 1 and length 8 as 6.
    out.code(length - 3 + 1, 7);
    if (distance == 4) out.code(3, 5);
    // Distance code 5 has base 7 and one extra bit, 7 + 1 = 8, while code 3 above is exactly 4. A
    // distance other than these two would write no distance code and spoil the stream, so callers
    // must pass 4 or 8.
    if (distance == 8) out.code(5, 5).put(1, 1);
    out.code(0, 7).put(0, 16);
    for (std::uint32_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
    return {"short_back_reference", out.bytes(), expected};
}

// A short back-reference written a window at a time touches no byte it does not own: not
// the bytes after the stream's last one, whatever the room behind them, and not past an
// output bound that ends with the copy or one byte before its end.
TEST_F(RomInflate, ShortBackReferencesWriteOnlyTheirOwnBytes) {
    enum class Bound { none, exact, one_short };
    // Four starting offsets put the destination at each alignment within a 32-bit word.
    for (std::uint32_t start = 0; start < 4; ++start) {
        for (std::uint32_t distance : {4u, 8u}) {
            for (std::uint32_t length = 3; length <= 8; ++length) {
                for (Bound bound : {Bound::none, Bound::exact, Bound::one_short}) {
                    SCOPED_TRACE(testing::Message() << "start " << start << " distance " << distance << " length "
                                                    << length << " bound " << static_cast<int>(bound));
                    const EdgeStream edge = short_back_reference(length, distance);
                    const auto whole = static_cast<std::uint32_t>(edge.expected.size());
                    // With length 8 the whole output is 16 bytes, so one_short leaves room for 15
                    // and the bound falls inside the back-reference, never inside the literals.
                    const std::uint32_t room = bound == Bound::one_short ? whole - 1 : whole;
                    const std::uint32_t destination = kDestination + start;
                    // Set on every turn, with nullopt for no bound, because the limit from the
                    // previous turn would otherwise still apply.
                    game::set_decoder_output_limit(bound == Bound::none ? std::nullopt
                                                                        : std::optional<std::uint32_t>(room));
                    // The guards follow the room, not the full output, so in the one_short case
                    // the first byte beyond the bound is already a guard byte.
                    place_guards(destination, room, 16);
                    game::reset_decoder_chunk_state();
                    install_stream(edge.stream);
                    const std::uint32_t written = rom_inflate(kStreamRom, destination);
                    EXPECT_TRUE(guards_intact());
                    if (bound == Bound::one_short) {
                        EXPECT_EQ(last_decode_status(), game::DecodeStatus::OutputBounded);
                        // Only the eight literals are compared here. How much of the cut copy
                        // reaches memory is left open, and the returned count is not checked
                        // either.
                        EXPECT_EQ(read_guest(rdram(), destination, 8),
                                  std::vector<std::uint8_t>(edge.expected.begin(), edge.expected.begin() + 8));
                    } else {
                        EXPECT_EQ(written, whole);
                        EXPECT_EQ(read_guest(rdram(), destination, whole), edge.expected);
                    }
                }
            }
        }
    }
}

using MemInflate = RomDecoderTest;

TEST_F(MemInflate, InputOfExactlyTheStreamLengthDecodesWhole) {
    // Odd and even stream lengths: the look-ahead past the last code must not count as a
    // shortage, and the byte after an odd-length input is never read.
    for (std::size_t size : {1u, 2u, 3u, 100u, 777u, 5000u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> plain = test_support::fabricated_code(size, static_cast<std::uint32_t>(size));
        std::vector<std::uint8_t> stream = raw_deflate(plain);
        runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());
        // Fills the bytes behind the stream with ones, so that bits taken from beyond the stated
        // size would differ from zero padding and could disturb the decode.
        runtime::fill_guest(rdram(), kMemorySource + static_cast<std::uint32_t>(stream.size()), 0xFF, 8);
        EXPECT_EQ(mem_inflate(kMemorySource, static_cast<std::uint32_t>(stream.size()), kDestination), plain.size());
        EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);
        EXPECT_EQ(last_decode_status(), game::DecodeStatus::Complete);
    }
}

TEST_F(MemInflate, SourceInEitherWindowOfRamDecodesTheSame) {
    // RAM at 0x80000000 + x is also addressed, uncached, at 0xA0000000 + x.
    const std::vector<std::uint8_t> plain = mixed_corpus();
    const std::vector<std::uint8_t> stream = raw_deflate(plain);
    runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());
    for (std::uint32_t source : {kMemorySource, kMemorySource + 0x20000000u}) {
        SCOPED_TRACE(source);
        // Clears the output between the two passes; without it the second could pass on bytes left
        // by the first.
        runtime::fill_guest(rdram(), kDestination, 0, plain.size());
        EXPECT_EQ(mem_inflate(source, static_cast<std::uint32_t>(stream.size()), kDestination), plain.size());
        EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);
        EXPECT_EQ(last_decode_status(), game::DecodeStatus::Complete);
    }
}

TEST_F(MemInflate, SourcePassingTheEndOfEitherWindowIsNotRead) {
    // Each source starts 0x100 bytes before the end of 8 MB of RAM, and the size is 0x200, so the
    // range runs 0x100 bytes past it: 0x807FFF00 + 0x200 = 0x80800100. The whole request is
    // refused with no output, although its first half lies in RAM.
    for (std::uint32_t source : {0x807FFF00u, 0xA07FFF00u}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(mem_inflate(source, 0x200, kDestination), 0u);
        EXPECT_EQ(last_decode_status(), game::DecodeStatus::InputExhausted);
    }
}

using InflateGuestEntries = RomDecoderTest;

// The game reaches the inflater through its table: each entry returns in v0 the bytes its
// stream wrote, whole or cut short.
TEST_F(InflateGuestEntries, EachReturnsTheBytesItsStreamWrote) {
    const std::vector<std::uint8_t> plain = mixed_corpus();
    const std::vector<std::uint8_t> stream = raw_deflate(plain);
    const auto size = static_cast<std::uint32_t>(stream.size());
    install_stream(stream);
    runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());

    // The arguments go in guest order: ROM address, destination, then 0 for the fixed work area.
    // The memory entry below takes source, size and destination.
    EXPECT_EQ(machine_.call().u32(kStreamRom).u32(kDestination).u32(0).call(game::routine::rom_inflate), plain.size());
    EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);
    runtime::fill_guest(rdram(), kDestination, 0, plain.size());
    EXPECT_EQ(machine_.call().u32(kMemorySource).u32(size).u32(kDestination).call(game::routine::mem_inflate),
              plain.size());
    EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);

    // Half the stream cannot give the whole output, but what is reported must be exact: the
    // returned count is used as the length of the prefix that has to match the plain bytes.
    const std::uint32_t cut_short =
        machine_.call().u32(kMemorySource).u32(size / 2).u32(kDestination).call(game::routine::mem_inflate);
    EXPECT_LT(cut_short, plain.size());
    EXPECT_EQ(read_guest(rdram(), kDestination, cut_short),
              std::vector<std::uint8_t>(plain.begin(), plain.begin() + cut_short));
}

// An inner routine called on its own continues the stream the decoder's state words describe,
// from the output pointer, and never writes into the decoder's work area.
TEST_F(InflateGuestEntries, AnInnerRoutineCalledOnItsOwnContinuesAtTheOutputPointer) {
    const std::vector<std::uint8_t> plain = mixed_corpus();
    const std::vector<std::uint8_t> stream = raw_deflate(plain);
    runtime::copy_to_guest(rdram(), kMemorySource, stream.data(), stream.size());
    // Sets up by hand the state an outer entry would prepare. The input and output pointers are
    // written after both resets, so nothing the resets store can replace them.
    auto start_stream = [&](std::uint32_t output) {
        game::reset_decoder_chunk_state();
        game::reset_inflate_work(rdram(), kHeapWorkArea, game::kInflateWorkAreaSize);
        runtime::write_u32(rdram(), game::kInflateInputPointer, kMemorySource);
        runtime::write_u32(rdram(), game::kInflateInputEnd, kMemorySource + static_cast<std::uint32_t>(stream.size()));
        runtime::write_u32(rdram(), game::kInflateOutputPointer, output);
    };

    start_stream(kDestination);
    // Unlike the outer entries, this routine returns a status and not a byte count. The progress
    // is read from the output pointer word instead, which must have moved by exactly the plain
    // size.
    EXPECT_EQ(machine_.call().call(game::routine::inflate_run), game::kInflateOk);
    EXPECT_EQ(read_guest(rdram(), kDestination, plain.size()), plain);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::kInflateOutputPointer), kDestination + plain.size());

    constexpr std::uint32_t kRoomBeforeTheWorkArea = 100;
    // Only 100 bytes lie between the output pointer and the work area, far fewer than the corpus
    // needs, so the run has to fail. The pointer may come to rest on the first work area byte but
    // not beyond it.
    start_stream(kHeapWorkArea - kRoomBeforeTheWorkArea);
    EXPECT_EQ(machine_.call().call(game::routine::inflate_run), game::kInflateBad);
    EXPECT_LE(runtime::mem_u32(rdram(), game::kInflateOutputPointer), kHeapWorkArea);
}

}  // namespace
}  // namespace decoder_test
