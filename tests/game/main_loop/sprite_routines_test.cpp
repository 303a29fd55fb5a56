// The sprite-descriptor routines: cells of a sprite sheet worked out by hand (narrow sheets,
// sheets that are no whole number of cells, mirrored descriptors), the image bound on demand,
// chain moves with 16-bit wrap, and the fixed fill colour.
#include "game/main_loop/sprite_routines.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::sprite_routines_cases {
namespace {

namespace sd = game::sprite_desc;
using runtime::mem_s16;

constexpr std::uint32_t kDescriptor = 0x80300000u;
constexpr std::uint32_t kImage = 0x80300100u;

// The two routines that publish a descriptor and bind its image are fakes, so the log shows which
// ran and in what order, while the cell rectangle is read straight from the descriptor.
class SpriteRoutines : public ::testing::Test {
protected:
    SpriteRoutines() {
        test_support::GuestMachine::register_rows(game::sprite_routine_rows());
        calls_.add("set", game::routine::sprite_set, 1);
        calls_.add("set image", game::routine::sprite_set_image, 3);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Writes the width even when the image is left unbound, so a fake that later stores only the
    // pointer yields a usable image.
    void image(std::int16_t width, bool bound = true) {
        runtime::write_u16(rdram(), kImage + 0x10, static_cast<std::uint16_t>(width));
        runtime::write_u32(rdram(), kDescriptor + sd::kWord08, bound ? kImage : 0);
    }
    std::vector<int> rectangle(std::uint32_t d = kDescriptor) {
        return {mem_s16(rdram(), d + sd::kFirstRow), mem_s16(rdram(), d + sd::kLastRow),
                mem_s16(rdram(), d + sd::kFirstColumn), mem_s16(rdram(), d + sd::kLastColumn)};
    }
    void select(std::int32_t cell, std::int32_t w, std::int32_t h, std::uint32_t d = kDescriptor) {
        machine_.call().u32(d).s32(cell).s32(w).s32(h).call(game::routine::sprite_desc_select_cell);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(SpriteRoutines, CellsAreCountedRowByRowAndMirroredFromTheRightEdge) {
    struct Row {
        const char* shows;
        std::int16_t width;
        bool mirrored;
        std::int32_t cell, w, h;
        std::vector<int> rectangle;  // first row, last row, first column, last column
    };
    // Columns are the width divided by the cell width, rounded down, but at least one: 20 / 32
    // would give none. At 100 / 32 there are three, so cell 4 is row 1, column 1: rows 16 to 31,
    // columns 32 to 63. Mirrored, the columns count back from the last pixel: 99 - 32 = 67 is the
    // last and 36 the first. The four spare pixels therefore fall on the left instead of the
    // right.
    const std::vector<Row> rows = {
        {"sheet narrower than a cell: one column, cell 0", 20, false, 0, 32, 16, {0, 15, 0, 31}},
        {"sheet narrower than a cell: cell 3 is row 3", 20, false, 3, 32, 16, {48, 63, 0, 31}},
        {"100 wide, 32 cells: cell 0", 100, false, 0, 32, 16, {0, 15, 0, 31}},
        {"100 wide, 32 cells: cell 2 ends at 95", 100, false, 2, 32, 16, {0, 15, 64, 95}},
        {"100 wide, 32 cells: cell 4 on the second row", 100, false, 4, 32, 16, {16, 31, 32, 63}},
        {"mirrored 100/32: cell 0 takes the right edge", 100, true, 0, 32, 16, {0, 15, 68, 99}},
        {"mirrored 100/32: cell 2", 100, true, 2, 32, 16, {0, 15, 4, 35}},
        {"mirrored 100/32: cell 4", 100, true, 4, 32, 16, {16, 31, 36, 67}},
        {"mirrored 96/32: whole cells", 96, true, 0, 32, 8, {0, 7, 64, 95}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        calls_.clear();
        image(row.width);
        runtime::write_u8(rdram(), kDescriptor + sd::kRenderSwitch, row.mirrored ? 1 : 0);
        select(row.cell, row.w, row.h);
        EXPECT_EQ(rectangle(), row.rectangle);
        // Exactly one publishing call and no binding, since the image is already bound with a
        // nonzero width. The log prints addresses as signed decimals.
        EXPECT_EQ(calls_.log(),
                  (std::vector<std::string>{"set(" + std::to_string(static_cast<std::int32_t>(kDescriptor)) + ")"}));
    }
}

TEST_F(SpriteRoutines, AnUnboundImageIsBoundByItsNameFirstAndAMissingOneChangesNothing) {
    runtime::write_u32(rdram(), kDescriptor + sd::kImageId, 0x80300200u);
    const std::string descriptor = std::to_string(static_cast<std::int32_t>(kDescriptor));
    // Bound by the library: the cell is chosen from the new image.
    image(64, false);
    // Stands in for a successful lookup by storing the image pointer, which the routine must read
    // again after the call.
    calls_.on("set image", [](std::uint8_t* r, runtime::GuestCpuContext*) {
        runtime::write_u32(r, kDescriptor + sd::kWord08, kImage);
    });
    select(1, 32, 10);
    // Binding has to come before publishing, as the rectangle depends on the new image's width. At
    // 64 / 32 there are two columns, so cell 1 covers columns 32 to 63.
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{
                  "set image(" + descriptor + "," + std::to_string(static_cast<std::int32_t>(0x80300200u)) + ",1)",
                  "set(" + descriptor + ")"}));
    EXPECT_EQ(rectangle(), (std::vector<int>{0, 9, 32, 63}));

    // An image of width 0 is bound again as well.
    calls_.clear();
    // The pointer is set this time, so the zero width alone must trigger the binding; the fake
    // then supplies a width of 64.
    image(0);
    calls_.on("set image",
              [](std::uint8_t* r, runtime::GuestCpuContext*) { runtime::write_u16(r, kImage + 0x10, 64); });
    select(0, 32, 10);
    EXPECT_EQ(calls_.log().size(), 2u);
    EXPECT_EQ(rectangle(), (std::vector<int>{0, 9, 0, 31}));

    // Nothing found: the rectangle stays and nothing is published.
    calls_.clear();
    // The fake leaves the pointer at zero. Cell 5 of 8 by 8 would give rows 0 to 7 and columns 40
    // to 47, so the old rectangle shows that nothing was written. The single logged call is the
    // binding attempt.
    image(64, false);
    calls_.on("set image", [](std::uint8_t*, runtime::GuestCpuContext*) {});
    select(5, 8, 8);
    EXPECT_EQ(calls_.log().size(), 1u);
    EXPECT_EQ(rectangle(), (std::vector<int>{0, 9, 0, 31}));

    calls_.clear();
    // A null descriptor ends the routine before it binds or publishes anything.
    select(0, 32, 10, 0);
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(SpriteRoutines, AChainMovesEveryDescriptorBySixteenBitSums) {
    const std::uint32_t chain[3] = {0x80300000u, 0x80300040u, 0x80300080u};
    // Adding 1 takes 32767 round to -32768, while -32768 moves on to -32767, so the sums wrap
    // rather than clamp.
    const std::int16_t xs[3] = {10, 32767, -32768};
    for (int i = 0; i < 3; ++i) {
        runtime::write_u16(rdram(), chain[i] + sd::kX, static_cast<std::uint16_t>(xs[i]));
        runtime::write_u16(rdram(), chain[i] + sd::kY, 100);
        // The last link is zero, which ends the walk.
        runtime::write_u32(rdram(), chain[i] + sd::kNext, i < 2 ? chain[i + 1] : 0);
    }
    // dx arrives with bits above the halfword set: only its low 16 bits count (+1).
    machine_.call().u32(chain[0]).u32(0x00030001u).u32(0xFFFFFFFBu).call(game::routine::sprite_desc_chain_move);
    EXPECT_EQ(mem_s16(rdram(), chain[0] + sd::kX), 11);
    EXPECT_EQ(mem_s16(rdram(), chain[1] + sd::kX), -32768);
    EXPECT_EQ(mem_s16(rdram(), chain[2] + sd::kX), -32767);
    // The dy of 0xFFFFFFFB is -5 in its low halfword, so each y goes from 100 to 95. One call is
    // logged per descriptor.
    for (std::uint32_t d : chain) EXPECT_EQ(mem_s16(rdram(), d + sd::kY), 95);
    EXPECT_EQ(calls_.log().size(), 3u);

    calls_.clear();
    // An empty chain is accepted and publishes nothing.
    machine_.call().u32(0).u32(5).u32(5).call(game::routine::sprite_desc_chain_move);
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(SpriteRoutines, TheFixedFillPointsTheDescriptorAtTheGamesColour) {
    // The routine reports 1, and the descriptor's word must hold the colour constant itself.
    EXPECT_EQ(machine_.call().u32(kDescriptor).call(game::routine::sprite_desc_fill_fixed), 1u);
    EXPECT_EQ(runtime::mem_u32(rdram(), kDescriptor + sd::kWord04), game::kFixedFillColour);
    EXPECT_EQ(calls_.log().size(), 1u);
}

}  // namespace
}  // namespace main_loop_test::sprite_routines_cases
