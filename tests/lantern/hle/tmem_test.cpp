// TMEM as the full sync replays recorded loads, against a reference written from TMEM's layout
// (rows `line` words apart, odd rows with their words' 32-bit halves swapped, 32-bit texels
// split over the two halves, palette entries four times per word, wrap at 4 KB), and the TMEM
// hash against `xxhsum -H3` over the bytes each version reads.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/tmem_hash.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/renderer/lantern_fakes.h"

namespace {

using namespace test_support;
using Tmem = std::array<std::uint8_t, 4096>;

// An offset into RDRAM: the fixture adds runtime::kGuestMemoryBase when it writes the image's
// bytes, while setTextureImage is given the offset alone.
constexpr std::uint32_t kImage = 0x340000;

// An image whose every byte differs from its neighbours: byte i (console order) = pattern(i).
std::uint8_t pattern(std::uint32_t i) { return static_cast<std::uint8_t>(i * 7 + (i >> 8) * 13 + 1); }

// Each test gets its own guest memory with the pattern image in it and a renderer state over that
// memory. Loads go in through the RDP's command methods, come back out as recorded operations, and
// reach r.tmem when replayLoad runs them.
class TmemReplay : public ::testing::Test {
protected:
    // The harness is built on machine_'s memory, so machine_ has to be constructed first; the
    // declaration order of the two members below ensures it.
    TmemReplay() : harness_(machine_.rdram()) {
        // Fills 64 KB, more than the furthest load here reads. Bytes 256 apart differ by 13, so a
        // row fetched from the wrong 256-byte page shows up as well as one that is a byte off.
        for (std::uint32_t i = 0; i < 0x10000; ++i)
            runtime::write_u8(rdram(), runtime::kGuestMemoryBase + kImage + i, pattern(i));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    Lantern::RDP& rdp() { return *harness_.state->rdp; }

    // Records one load through the RDP's commands, then replays what was recorded.
    Tmem replay(std::uint8_t siz, std::uint16_t imageWidth, std::uint16_t line, std::uint16_t tmem,
                void (*load)(Lantern::RDP&), std::uint8_t fmt = 0) {
        Lantern::RDP& r = rdp();
        // TMEM starts at zero, as the expected arrays do, so a byte written outside the load's
        // rows fails the comparison too.
        std::fill(std::begin(r.tmem), std::end(r.tmem), 0);
        r.setTextureImage(fmt, siz, imageWidth, kImage);
        // Tile 7 carries the destination of the load: `line` and `tmem` both count 64-bit words,
        // so tmem 16 is byte 128.
        r.setTile(7, fmt, siz, line, tmem, 0, 0, 0, 0, 0, 0, 0);
        // The workload keeps the operations of earlier replays in the same test, so only those
        // recorded from this index on are run again.
        const std::size_t before = harness_.workload().drawData.loadOperations.size();
        load(r);
        const auto& loads = harness_.workload().drawData.loadOperations;
        for (std::size_t i = before; i < loads.size(); ++i) r.replayLoad(loads[i]);
        // The result is copied out because the next replay clears r.tmem.
        Tmem out;
        std::copy(std::begin(r.tmem), std::end(r.tmem), out.begin());
        return out;
    }

    // Must stay declared before harness_, which takes its memory pointer during construction.
    GuestMachine machine_;
    LanternHarness harness_;
};

TEST_F(TmemReplay, LoadTileWritesRowsLineWordsApartWithOddRowsSwapped) {
    // 16-bit texels, 8 x 4 texels from (2, 1) of a 64-texel-wide image, rows 4 words apart; then
    // from (1, 1), whose rows start between two RDRAM words.
    struct Load {
        std::uint32_t firstTexel;
        void (*load)(Lantern::RDP&);
    };
    // Tile coordinates are in quarter texels and both ends are inclusive: 2 << 2 to 9 << 2 is
    // eight texels, 1 << 2 to 4 << 2 is four rows.
    const Load loads[] = {{2, [](Lantern::RDP& r) { r.loadTile(7, 2 << 2, 1 << 2, 9 << 2, 4 << 2); }},
                          {1, [](Lantern::RDP& r) { r.loadTile(7, 1 << 2, 1 << 2, 8 << 2, 4 << 2); }}};
    for (const Load& load : loads) {
        // Rows are 4 words (32 bytes) apart but hold only 16 bytes of texels, so the comparison
        // also checks that the gaps between them stay zero.
        const Tmem tmem = replay(2, 64, 4, 16, load.load);
        Tmem expected{};
        for (std::uint32_t row = 0; row < 4; ++row) {
            for (std::uint32_t byte = 0; byte < 16; ++byte) {
                const std::uint32_t source = (1 + row) * 128 + load.firstTexel * 2 + byte;
                // Flipping bit 2 of the address swaps the two 32-bit halves of a word. Row 1, byte
                // 0 belongs at 128 + 32 = 160 and lands at 164; byte 4 belongs at 164 and lands at
                // 160.
                const std::uint32_t destination = (16 * 8 + row * 32 + byte) ^ ((row & 1) * 4);
                expected[destination] = pattern(source);
            }
        }
        EXPECT_EQ(tmem, expected) << "first texel " << load.firstTexel;
    }
}

TEST_F(TmemReplay, ThirtyTwoBitTexelsSplitBetweenTheTwoHalves) {
    // Four texels by two rows. Each half of TMEM takes two bytes per texel, so a row fills one
    // word in each half, while the line of 2 puts the rows 16 bytes apart.
    const Tmem tmem = replay(3, 16, 2, 0, [](Lantern::RDP& r) { r.loadTile(7, 0, 0, 3 << 2, 1 << 2); });
    Tmem expected{};
    for (std::uint32_t row = 0; row < 2; ++row) {
        for (std::uint32_t texel = 0; texel < 4; ++texel) {
            const std::uint32_t source = row * 64 + texel * 4;
            // Row 1, texel 1: 16 + 2 = 18, swapped to 22. Its first two bytes go to 22 and 23, the
            // other two to 2070 and 2071. The address is even and the swap changes bit 2 only, so
            // adding 1 afterwards stays in the same texel.
            const std::uint32_t at = (row * 16 + texel * 2) ^ ((row & 1) * 4);
            expected[at] = pattern(source);          // red
            expected[at + 1] = pattern(source + 1);  // green
            expected[at | 0x800] = pattern(source + 2);
            expected[(at + 1) | 0x800] = pattern(source + 3);
        }
    }
    EXPECT_EQ(tmem, expected);
}

TEST_F(TmemReplay, LoadBlockTogglesTheSwapEveryDxtRow) {
    // 32 16-bit texels per row = 8 words; dxt = 2048 / 8 words; 64 words loaded at word 500.
    const Tmem tmem = replay(2, 32, 0, 500, [](Lantern::RDP& r) { r.loadBlock(7, 0, 0, 255, 256); });
    Tmem expected{};
    for (std::uint32_t word = 0; word < 64; ++word) {
        for (std::uint32_t byte = 0; byte < 8; ++byte) {
            // The start at word 500 leaves 12 words before TMEM's end. Word 12 has byte address
            // 4096, and 12 / 8 = 1 makes it a swapped one, so its first byte wraps to 4.
            expected[((500 * 8 + word * 8 + byte) ^ (((word / 8) & 1) * 4)) & 0xFFF] = pattern(word * 8 + byte);
        }
    }
    EXPECT_EQ(tmem, expected);
}

TEST_F(TmemReplay, LoadBlockMatchesTheWordByWordLayoutForEveryDxtStartAndWrap) {
    // Word w of a block load lands after T = floor(w * dxt / 2048) swap toggles: at TMEM byte
    // tmem * 8 + 8 * w + T * line * 8 (wrapping at 4 KB), with its halves swapped when T is odd.
    struct Case {
        const char* name;
        std::uint8_t siz;
        std::uint16_t uls, lrs, dxt, line, tmem;
    };
    // The cases vary how toggles fall against words. With dxt 171, word 11 gives 1881 / 2048 = 0
    // toggles and word 12 gives 2052 / 2048 = 1, so the first swapped word comes at 8 * 12 + 3 * 8
    // = 120. With dxt 4095 the count goes 0, 1, 3, 5: after the first word each step is two
    // toggles, and the swap stays on.
    const Case cases[] = {
        {"never toggles", 2, 0, 1023, 0, 0, 0},
        {"a toggle every eight words, wrapping", 2, 0, 1023, 256, 0, 300},
        {"a toggle every word, rows a word apart", 2, 0, 255, 2048, 1, 8},
        {"nearly two toggles a word", 2, 0, 255, 4095, 2, 40},
        {"toggles between words", 2, 0, 1023, 171, 3, 0},
        {"aligned start past the image's start", 2, 2, 513, 256, 0, 100},
        {"start between two RDRAM words", 2, 1, 512, 256, 0, 100},
        {"eight-bit texels from TMEM's last word", 1, 0, 2047, 128, 0, 511},
    };
    for (const Case& c : cases) {
        // The steps of replay() are repeated here because it takes a plain function pointer, and a
        // lambda that captures the case's values does not convert to one.
        Lantern::RDP& r = rdp();
        std::fill(std::begin(r.tmem), std::end(r.tmem), 0);
        r.setTextureImage(0, c.siz, 64, kImage);
        r.setTile(7, 0, c.siz, c.line, c.tmem, 0, 0, 0, 0, 0, 0, 0);
        const std::size_t before = harness_.workload().drawData.loadOperations.size();
        r.loadBlock(7, c.uls, 0, c.lrs, c.dxt);
        const auto& loads = harness_.workload().drawData.loadOperations;
        // Without exactly one new record, loads.back() could be the operation of the case before,
        // or there might be none at all, so the test stops here.
        ASSERT_EQ(loads.size(), before + 1) << c.name;
        r.replayLoad(loads.back());

        Tmem expected{};
        // Converts texels to bytes: at size 2 texel 1 starts at byte (1 << 2) >> 1 = 2, at size 1
        // the byte equals the texel number.
        const std::uint32_t startByte = (std::uint32_t(c.uls) << c.siz) >> 1;
        // A word holds four 16-bit or eight 8-bit texels, and lrs is inclusive: texels 1 to 512 at
        // size 2 give (511 >> 2) + 1 = 128 words.
        const std::uint32_t words = (std::uint32_t(c.lrs - c.uls) >> (4 - c.siz)) + 1;
        for (std::uint32_t word = 0; word < words; ++word) {
            const std::uint32_t toggles = word * c.dxt / 2048;
            const std::uint32_t at = c.tmem * 8u + 8 * word + toggles * c.line * 8u;
            for (std::uint32_t byte = 0; byte < 8; ++byte) {
                // The swap applies to the full address and the wrap comes last, so a word pushed
                // past 4 KB by its toggles' line offsets comes round to the start with its halves
                // still swapped.
                expected[((at + byte) ^ ((toggles & 1) * 4)) & 0xFFF] = pattern(startByte + 8 * word + byte);
            }
        }
        // Compared as one truth value, so that a failure prints the case's name and not two dumps
        // of 4096 bytes.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), std::begin(r.tmem))) << c.name;
    }
}

TEST_F(TmemReplay, APaletteEntryFillsItsWholeWordFourTimes) {
    // Word 256 is byte 2048, the start of TMEM's upper half. The column range 0 to 15 << 2 is
    // inclusive and covers sixteen entries.
    const Tmem tmem = replay(
        2, 16, 0, 256, [](Lantern::RDP& r) { r.loadTLUT(7, 0, 0, 15 << 2, 0); }, 0);
    Tmem expected{};
    for (std::uint32_t entry = 0; entry < 16; ++entry) {
        for (std::uint32_t copy = 0; copy < 4; ++copy) {
            // Entry 1 comes from image bytes 2 and 3 and is repeated at 2056, 2058, 2060 and 2062,
            // so consecutive entries sit eight bytes apart, not two.
            expected[2048 + entry * 8 + copy * 2] = pattern(entry * 2);
            expected[2048 + entry * 8 + copy * 2 + 1] = pattern(entry * 2 + 1);
        }
    }
    EXPECT_EQ(tmem, expected);
}

TEST_F(TmemReplay, RowsThatWouldWrapKeepOnlyTheLastRowsThatFit) {
    // Ten rows 64 words apart need 5 KB: the first two cannot survive.
    const Tmem tmem = replay(2, 256, 64, 0, [](Lantern::RDP& r) { r.loadTile(7, 0, 0, 15 << 2, 9 << 2); });
    Tmem expected{};
    // Row 8 starts at 8 * 512 = 4096 and wraps onto row 0, and row 9 onto row 1. Each pair has the
    // same parity, hence the same swap, so the later row covers all 32 bytes of the earlier one.
    for (std::uint32_t row = 2; row < 10; ++row) {
        for (std::uint32_t byte = 0; byte < 32; ++byte) {
            expected[((row * 512 + byte) ^ ((row & 1) * 4)) & 0xFFF] = pattern(row * 512 + byte);
        }
    }
    EXPECT_EQ(tmem, expected);
}

// Of the three loads one is expected to be recorded: 0 to 2047 is within the limit, 2048 is one
// texel over it, and 10 to 9 ends before it starts.
TEST_F(TmemReplay, BlockLoadsPastTheLimitRecordNothing) {
    Lantern::RDP& r = rdp();
    r.setTextureImage(0, 2, 32, kImage);
    r.loadBlock(7, 0, 0, 2047, 0);
    r.loadBlock(7, 0, 0, 2048, 0);
    r.loadBlock(7, 10, 0, 9, 0);
    EXPECT_EQ(harness_.workload().drawData.loadOperations.size(), 1u);
}

// --- TMEM hash ---

std::string xxhsum(const std::vector<std::uint8_t>& bytes) {
    // Gets the reference hash from the xxhsum command-line tool, which has to be on the path: the
    // bytes go to a scratch file, and the digest is cut from the first line of output.
    ScratchFolder folder;
    const auto path = folder / "stream.bin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string command = "xxhsum -H3 '" + path.string() + "' 2>/dev/null";
    // pclose runs on each way out of the function; unique_ptr does not call it when popen returned
    // null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char line[256] = {};
    if (pipe == nullptr || std::fgets(line, sizeof(line), pipe.get()) == nullptr) return "";
    const std::string text = line;
    const std::size_t at = text.find("= ");
    // The sixteen characters after the equals sign are the 64-bit digest in hexadecimal; the rest,
    // such as the newline, is dropped.
    return at == std::string::npos ? "" : text.substr(at + 2, 16);
}

// Padded with zeros to sixteen digits, because the hashes are compared as text and a small value
// would otherwise come out shorter than the tool's.
std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Lowest byte first whatever the host's order: 0x8000 over four bytes becomes 00 80 00 00.
void appendLittle(std::vector<std::uint8_t>& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Twelve bytes that follow the texels in the hashed stream. They are appended field by field, in
// the order and widths the hash must use. The tile's tmem and palette are not among them: these
// show only in which bytes are read.
void appendTrailer(std::vector<std::uint8_t>& bytes, const Lantern::LoadTile& tile, std::uint16_t width,
                   std::uint16_t height, std::uint32_t tlut) {
    appendLittle(bytes, width, 2);
    appendLittle(bytes, height, 2);
    appendLittle(bytes, tlut, 4);
    appendLittle(bytes, tile.line, 2);
    appendLittle(bytes, tile.siz, 1);
    appendLittle(bytes, tile.fmt, 1);
}

struct HashCase {
    const char* name;
    Lantern::LoadTile tile;
    std::uint16_t width, height;
    std::uint32_t tlut, version;
    // The TMEM byte ranges, in order, that the version reads, before the trailer.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
};

Lantern::LoadTile tileOf(std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem,
                         std::uint8_t palette = 0) {
    Lantern::LoadTile tile;
    tile.fmt = fmt;
    tile.siz = siz;
    tile.line = line;
    tile.tmem = tmem;
    tile.palette = palette;
    return tile;
}

TEST(TmemHash, EveryVersionHashesTheBytesItReadsAsXxhsumDoes) {
    Tmem tmem;
    for (std::uint32_t i = 0; i < 4096; ++i) tmem[i] = pattern(i);
    // A CI8 texture that uses index 0 only, and a CI4 texture that uses all sixteen.
    Tmem ci8{};
    // All texels stay zero, so index 0 is the only one used, while the palette half has a value of
    // its own that tells palette bytes from texel bytes.
    std::fill(ci8.begin() + 2048, ci8.end(), 0x55);
    Tmem ci4{};
    // Packs two indices a byte, 0x01, 0x23 up to 0xEF, so one row of sixteen texels uses each
    // palette entry once.
    for (std::uint32_t i = 0; i < 8; ++i) ci4[i] = static_cast<std::uint8_t>((2 * i) << 4 | (2 * i + 1));
    for (std::uint32_t i = 2048; i < 4096; ++i) ci4[i] = pattern(i);

    // 200 padded rows of 64 bytes, 128 apart: the walk wraps around TMEM six times and reads
    // 12,800 bytes, more than the hash gathers before it streams.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wrappingRows;
    for (std::uint32_t row = 0; row < 200; ++row) wrappingRows.emplace_back((row * 128) % 4096, 64);

    // Ranges are worked out by hand from line and tmem in words. In the wrapping case word 500 is
    // byte 4000: of 4 * 32 = 128 bytes, 96 fit and 32 continue at 0. In version 4's odd row of 20
    // bytes, the two whole words are read as stored, and the last four bytes lie in the other half
    // of their word, at 64 + 16 + 4. For the version 3 palette texture, word 300 is byte 2400,
    // which folds to 352 in the lower half.
    const HashCase cases[] = {
        {"16-bit, one contiguous range (version 1)", tileOf(0, 2, 4, 8), 16, 4, 0, 1, {{64, 3 * 32 + 32}}},
        {"rows that wrap around TMEM again and again, each read each time (version 2)", tileOf(0, 2, 16, 0), 32, 200, 0,
         2, wrappingRows},
        {"padded rows, row by row (version 2)", tileOf(0, 2, 8, 0), 10, 3, 0, 2, {{0, 20}, {64, 20}, {128, 20}}},
        {"odd rows read with swapped halves (version 4)",
         tileOf(0, 2, 8, 0),
         10,
         2,
         0,
         4,
         {{0, 20}, {64, 16}, {64 + 16 + 4, 4}}},
        {"a range past the end wraps to 0 without reading its start twice (version 1)",
         tileOf(0, 2, 4, 500),
         16,
         4,
         0,
         1,
         {{4000, 96}, {0, 32}}},
        {"32-bit RGBA reads each padded row in both halves (version 2)",
         tileOf(0, 3, 4, 0),
         8,
         2,
         0,
         2,
         {{0, 16}, {32, 16}, {2048, 16}, {2080, 16}}},
        {"CI4 palette, all sixteen used: 128 bytes (version 4)",
         tileOf(2, 0, 1, 0, 3),
         16,
         1,
         0x8000,
         4,
         {{0, 8}, {2048 + 3 * 128, 128}}},
        {"a palette texture's texels stay in the lower half (version 3)",
         tileOf(2, 1, 2, 300),
         16,
         2,
         0x8000,
         3,
         {{352, 32}, {2048, 2048}}},
        {"CI8 using index 0 only: one entry (version 5)", tileOf(2, 1, 1, 0), 8, 1, 0x8000, 5, {{0, 8}, {2048, 8}}},
        {"width 0 counts as one byte per row (version 0)", tileOf(0, 0, 0, 0), 0, 1, 0, 0, {{0, 1}}},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The size picks the palette source, so a new palette case of size 1 reads ci8 and one of
        // size 0 reads ci4.
        const Tmem& source = c.tlut == 0 ? tmem : (c.tile.siz == 1 ? ci8 : ci4);
        std::vector<std::uint8_t> stream;
        for (const auto& [offset, length] : c.ranges) {
            // A range must not run past byte 4096 here; a read that wraps is listed as two ranges.
            stream.insert(stream.end(), source.begin() + offset, source.begin() + offset + length);
        }
        appendTrailer(stream, c.tile, c.width, c.height, c.tlut);
        EXPECT_EQ(hex(Lantern::computeTMEMHash(source.data(), c.tile, c.width, c.height, c.tlut, c.version)),
                  xxhsum(stream));
    }
}

// TMEM is all zero, so no texel value can tell the textures apart. Each comparison changes a
// single input against the reference: the tlut, then the tile's line, size and format.
TEST(TmemHash, TheTrailerTellsOtherwiseEqualTexturesApart) {
    Tmem tmem{};
    const Lantern::LoadTile base = tileOf(0, 2, 4, 0);
    const std::uint64_t reference = Lantern::computeTMEMHash(tmem.data(), base, 16, 16, 0, 5);
    EXPECT_NE(Lantern::computeTMEMHash(tmem.data(), base, 16, 16, 0x8000, 5), reference);
    EXPECT_NE(Lantern::computeTMEMHash(tmem.data(), tileOf(0, 2, 5, 0), 16, 16, 0, 5), reference);
    EXPECT_NE(Lantern::computeTMEMHash(tmem.data(), tileOf(0, 1, 4, 0), 16, 16, 0, 5), reference);
    EXPECT_NE(Lantern::computeTMEMHash(tmem.data(), tileOf(3, 2, 4, 0), 16, 16, 0, 5), reference);
}

}  // namespace
