// Building the lookup tables of a code from its lengths, through the guest routine.
#include "game/symbols/boot_segment_routines.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_work_area.h"
#include "tests/game/system/rom_decoder_machine.h"

namespace decoder_test {
namespace {

constexpr std::uint32_t kTableBuild = game::routine::inflate_table_build;
// The lengths have 0x800 bytes before the two result slots, room for 512 words; a deflate code has
// at most 288 lengths.
constexpr std::uint32_t kLengths = 0x80300000u;
constexpr std::uint32_t kTableSlot = 0x80300800u;
constexpr std::uint32_t kWidthSlot = 0x80300804u;
constexpr std::uint32_t kWorkArea = 0x80310000u;

// The routine takes its lengths from guest memory, returns a result code and leaves the table
// address and the final width in two slots. The tables themselves are built in the work area, so a
// test that needs a full area for a later build resets it first.
class InflateTableBuild : public RomDecoderTest {
protected:
    InflateTableBuild() { game::reset_inflate_work(rdram(), kWorkArea, game::kInflateWorkAreaSize); }

    // Builds a table of plain values (every value below 256 a literal).
    std::uint32_t build(const std::vector<std::uint32_t>& lengths, std::uint32_t width) {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            runtime::write_u32(rdram(), kLengths + 4 * static_cast<std::uint32_t>(i), lengths[i]);
        }
        // The width slot is both input and output: the call replaces the wish with the width it
        // used, so it has to be written before every build.
        runtime::write_u32(rdram(), kWidthSlot, width);
        auto count = static_cast<std::uint32_t>(lengths.size());
        // The count is passed twice, as the number of codes and as the number of plain values.
        // Being equal, they leave no value that would need the two tables passed as 0.
        return machine_.call()
            .u32(kLengths)
            .u32(count)
            .u32(count)
            .u32(0)
            .u32(0)
            .u32(kTableSlot)
            .u32(kWidthSlot)
            .call(kTableBuild);
    }
    std::uint32_t table() { return runtime::mem_u32(rdram(), kTableSlot); }
    std::uint32_t width() { return runtime::mem_u32(rdram(), kWidthSlot); }
    // An entry is 8 bytes: the kind at 0, the bits it consumes at 1 and its value at 4. For a
    // link, offset 4 holds a full address word instead.
    std::uint32_t entry_value(std::uint32_t index) { return runtime::mem_u16(rdram(), table() + 8 * index + 4); }
    std::uint32_t entry_bits(std::uint32_t index) { return runtime::mem_u8(rdram(), table() + 8 * index + 1); }
};

TEST_F(InflateTableBuild, ResultsFollowTheShapeOfTheCode) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> lengths;
        std::uint32_t result;
    };
    // The result follows from the sum of 2^-length over the codes. Four 2-bit codes give exactly
    // 1; {1, 2} gives 3/4, incomplete; {1, 2, 2, 2} gives 5/4, too many. A single 1-bit code gives
    // 1/2 but is accepted as an exception.
    const Case cases[] = {
        {"complete", {2, 2, 2, 2}, game::kInflateOk},
        {"incomplete", {1, 2}, game::kInflateBad},
        {"single_one_bit_code", {0, 1, 0}, game::kInflateOk},
        {"oversubscribed", {1, 1, 1}, game::kInflateOversubscribed},
        {"oversubscribed_at_longest", {1, 2, 2, 2}, game::kInflateOversubscribed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::reset_inflate_work(rdram(), kWorkArea, game::kInflateWorkAreaSize);
        EXPECT_EQ(build(c.lengths, 7), c.result);
    }
}

TEST_F(InflateTableBuild, NoCodesGiveNoTableWidthZeroAndResultZero) {
    const std::vector<std::vector<std::uint32_t>> cases = {{0, 0, 0}, {0}, {}};
    for (const std::vector<std::uint32_t>& lengths : cases) {
        SCOPED_TRACE(lengths.size());
        // A nonzero filler, so that reading 0 afterwards proves the routine stored it. The
        // requested width of 7 must likewise be replaced by 0.
        runtime::write_u32(rdram(), kTableSlot, 0xDEADBEEFu);
        EXPECT_EQ(build(lengths, 7), game::kInflateOk);
        EXPECT_EQ(table(), 0u);
        EXPECT_EQ(width(), 0u);
    }
}

TEST_F(InflateTableBuild, WidthIsKeptBetweenShortestAndLongestCode) {
    // All codes are 3 bits long, so a wish for 9 is lowered to 3 and a wish for 1 is raised to 3.
    EXPECT_EQ(build({3, 3, 3, 3, 3, 3, 3, 3}, 9), game::kInflateOk);
    EXPECT_EQ(width(), 3u);
    game::reset_inflate_work(rdram(), kWorkArea, game::kInflateWorkAreaSize);
    EXPECT_EQ(build({3, 3, 3, 3, 3, 3, 3, 3}, 1), game::kInflateOk);
    EXPECT_EQ(width(), 3u);
}

TEST_F(InflateTableBuild, EntriesAreIndexedByTheStreamBitsOfEachCode) {
    // Canonical codes: value 1 = 0, value 0 = 10, value 2 = 110, value 3 = 111, sent from
    // their first bit, which is bit 0 of the index.
    ASSERT_EQ(build({2, 1, 3, 3}, 3), game::kInflateOk);
    ASSERT_EQ(width(), 3u);
    // A short code fills every index that shares its low bits: value 1 takes all even indexes, and
    // value 0 takes 1 and 5. Index 3 is read as bits 1, 1, 0 and gives value 2.
    const std::uint32_t expected_value[8] = {1, 0, 1, 2, 1, 0, 1, 3};
    const std::uint32_t expected_bits[8] = {1, 2, 1, 3, 1, 2, 1, 3};
    for (std::uint32_t index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(runtime::mem_u8(rdram(), table() + 8 * index), game::kInflateEntryLiteral);
        EXPECT_EQ(entry_value(index), expected_value[index]);
        EXPECT_EQ(entry_bits(index), expected_bits[index]);
    }
}

TEST_F(InflateTableBuild, LongCodesContinueInSubTablesInsideTheWorkArea) {
    // Lengths 1, 2, 3 and four of 5 bits: a complete code whose longer codes do not fit a
    // 2-bit first level.
    const std::vector<std::uint32_t> lengths{1, 2, 3, 5, 5, 5, 5};
    ASSERT_EQ(build(lengths, 2), game::kInflateOk);
    ASSERT_EQ(width(), 2u);
    // Index 3 (bits 1,1) leads to the codes of three and five bits.
    std::uint32_t link = table() + 8 * 3;
    std::uint32_t kind = runtime::mem_u8(rdram(), link);
    ASSERT_GT(kind, game::kInflateEntryLinkBase);
    // The link consumes the two bits that selected it; the sub-table is indexed by the bits after
    // them.
    EXPECT_EQ(runtime::mem_u8(rdram(), link + 1), 2u);
    std::uint32_t sub_table = runtime::mem_u32(rdram(), link + 4);
    // The kind above the link base is the sub-table's index width, so its size is 8 bytes times a
    // power of two: a width of 3 means 8 entries, or 64 bytes. The whole range must lie in the
    // work area, not just its start.
    EXPECT_TRUE(game::inside_inflate_work(rdram(), sub_table, 8u << (kind - game::kInflateEntryLinkBase)));
}

TEST_F(InflateTableBuild, AFullWorkAreaReportsNoMemory) {
    game::reset_inflate_work(rdram(), kWorkArea, 1160);  // room for the scratch array only
    EXPECT_EQ(build({2, 2, 2, 2}, 2), game::kInflateNoMemory);
    // Here not even the scratch array fits, so the build fails at an earlier allocation but must
    // report the same result.
    game::reset_inflate_work(rdram(), kWorkArea, 100);
    EXPECT_EQ(build({2, 2, 2, 2}, 2), game::kInflateNoMemory);
}

}  // namespace
}  // namespace decoder_test
