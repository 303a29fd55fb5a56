// The progress count against the real bit counting done here by a fake: thresholds at their
// edges, the all-earned switches, memory not expanded, rows of players without save data, and
// nothing written outside the present players' rows.
#include "game/world/progress_flags.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <string>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/progress_tables.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace progress_flags_test {

using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// The fixture gives two players loaded data and runs the whole computation each time. The tests
// change single fields of the save data and read the result tables back as rows of digits.
class ProgressFlags : public ::testing::Test {
protected:
    ProgressFlags() {
        test_support::GuestMachine::register_rows(game::progress_flag_rows());
        // Counts the set bits among the lowest `width` bits: value 0x0FFF with width 8 gives 8.
        // The width must stay below 32, since the shift that builds the mask is undefined from
        // there on.
        calls_.add("bits", game::routine::bit_count).on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t value = runtime::arg_u32(rdram, ctx, 0);
            const std::uint32_t width = runtime::arg_u32(rdram, ctx, 1);
            runtime::return_u32(ctx, static_cast<std::uint32_t>(std::bitset<32>(value & ((1u << width) - 1)).count()));
        });
        // The records already name their port's cell, so the computation finds the save data
        // without any linking step before it.
        saves_.players(2, true);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void run() { machine_.call().call(game::routine::progress_count_compute); }
    // Rows lie one after another, so player p starts at columns * p. Each byte becomes one
    // character, which is readable for values 0 to 9; the fill value 7 appears as '7'.
    std::string row(const game::ProgressTable& table, std::uint32_t p) {
        std::string text;
        for (std::uint32_t c = 0; c < table.columns; ++c)
            text += static_cast<char>('0' + runtime::mem_u8(rdram(), table.address + table.columns * p + c));
        return text;
    }
    std::uint32_t data(std::uint32_t p) { return PlayerSaves::data(p); }
    // The total is split between course records 0 and 11. A total of -5 is stored as -12 and 7, so
    // the sum must be signed.
    void distance(std::uint32_t p, std::int32_t total) {
        // Spread over two course records to show they are summed.
        write_u32(rdram(), data(p) + 0x8C + 0x58, static_cast<std::uint32_t>(total - 7));
        write_u32(rdram(), data(p) + 0x8C + 96 * 11 + 0x58, 7);
    }

    // The machine has to be declared before the saves, because their initializer takes its memory
    // and members are built in order of declaration.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    PlayerSaves saves_{machine_.rdram()};
};

TEST_F(ProgressFlags, TheDistanceTotalSetsItsColumnsAtTheirEdges) {
    struct Case {
        std::int32_t total;
        const char* w8;
        const char* w9;
        const char* w5;
        const char* w6;
    };
    // The totals sit on the thresholds: at 1999 columns 2 and 3 of W8 are clear, at 2000 both are
    // set. W5 does not fill from left to right: column 1 comes at 5000, column 4 at 8000 and
    // column 2 at 12000. The last two columns of W8 stay clear even at 20000.
    const Case cases[] = {
        {-5, "11000000", "111000000", "10000", "111000"},    {1999, "11000000", "111000000", "10010", "111100"},
        {2000, "11110000", "111000000", "10010", "111100"},  {2500, "11110000", "111100000", "10010", "111100"},
        {5000, "11111100", "111110000", "11010", "111110"},  {8000, "11111100", "111111000", "11011", "111111"},
        {12000, "11111100", "111111100", "11111", "111111"}, {16000, "11111100", "111111110", "11111", "111111"},
        {20000, "11111100", "111111111", "11111", "111111"},
    };
    for (const Case& c : cases) {
        distance(0, c.total);
        run();
        EXPECT_EQ(row(game::kProgressW8, 0), c.w8) << c.total;
        EXPECT_EQ(row(game::kProgressW9, 0), c.w9) << c.total;
        EXPECT_EQ(row(game::kProgressW5, 0), c.w5) << c.total;
        EXPECT_EQ(row(game::kProgressW6, 0), c.w6) << c.total;
    }
}

TEST_F(ProgressFlags, MaskBitsAndScoreTotalsSetTheirColumnsAtTheirEdges) {
    // Six course masks with a full low byte: column 6 only.
    for (std::uint32_t k = 0; k < 6; ++k) write_u16(rdram(), data(0) + 0x8C + 96 * k + 0x5C, 0x00FF);
    // Six full low bytes make 48 bits, and none of the high bytes count yet.
    run();
    EXPECT_EQ(row(game::kProgressW13, 0), "1111111000000");
    // Full high bytes too, and full event masks: every column.
    for (std::uint32_t k = 0; k < 6; ++k) write_u16(rdram(), data(0) + 0x8C + 96 * k + 0x5C, 0xFFFF);
    // The event masks lie in four records of 64 bytes, apart from the course records of 96 bytes
    // above.
    for (std::uint32_t k = 0; k < 4; ++k) write_u16(rdram(), data(0) + 0x50C + 64 * k + 0x3C, 0xFFFF);
    run();
    EXPECT_EQ(row(game::kProgressW13, 0), "1111111111111");
    // Event high bytes with 16 bits: column 10 but not 11 (> 23) nor 12.
    for (std::uint32_t k = 0; k < 4; ++k) write_u16(rdram(), data(0) + 0x50C + 64 * k + 0x3C, 0x0FFF);
    // Each mask now has four bits in its high byte, 16 in all. Columns 11 and 12 were set by the
    // run before and must go back to 0, so the computation also clears columns.
    run();
    EXPECT_EQ(row(game::kProgressW13, 0), "1111111111100");

    struct Score {
        std::int32_t events;
        std::uint16_t versus;
        const char* w19;
    };
    // The third and fourth rows differ only in the versus count, 249 and 250, and this alone sets
    // column 11. Columns 4 and 5 stay clear even in the last row; they follow podiums and levels,
    // which the next test covers.
    const Score scores[] = {
        {99999, 99, "1111001111000010000"},     {100000, 100, "1111001111100011000"},
        {250000, 249, "1111001111100011100"},   {250000, 250, "1111001111110011100"},
        {1000000, 1000, "1111001111111111111"},
    };
    for (const Score& s : scores) {
        // Both totals are spread over two records, so reading only the first would give 99000
        // instead of 100000. The versus records are 12 bytes apart, and numbers 0 and 7 are used.
        write_u32(rdram(), data(0) + 0x50C + 0x0C, static_cast<std::uint32_t>(s.events - 1000));
        write_u32(rdram(), data(0) + 0x50C + 64 * 3 + 0x0C, 1000);
        write_u16(rdram(), data(0) + 0x60C + 0x08, static_cast<std::uint16_t>(s.versus - 1));
        write_u16(rdram(), data(0) + 0x60C + 12 * 7 + 0x08, 1);
        run();
        EXPECT_EQ(row(game::kProgressW19, 0), s.w19) << s.events << " " << s.versus;
    }
}

TEST_F(ProgressFlags, SeriesPodiumsAndLevelsSetTheFourColumnsByMemorySize) {
    struct Case {
        bool expanded;
        std::uint32_t podium_class;  // 3 = none
        std::uint32_t level;         // 0 = none
        const char* w4;
        bool w19_4, w19_5;
    };
    // With expanded memory a podium of class 1 or level 2 sets column 2 of W4. Without it the same
    // podium sets column 3 instead, and level 2 sets nothing. Columns 4 and 5 of W19 go with
    // columns 1 and 2 of W4.
    const Case cases[] = {
        {true, 3, 0, "1000", false, false},  {true, 0, 0, "1100", true, false},   {true, 1, 0, "1010", false, true},
        {true, 2, 0, "1001", false, false},  {true, 3, 2, "1010", false, true},   {true, 3, 3, "1001", false, false},
        {false, 1, 0, "1001", false, false}, {false, 3, 2, "1000", false, false}, {false, 3, 3, "1001", false, false},
        {false, 3, 1, "1100", true, false},
    };
    for (const Case& c : cases) {
        // All four podium records and the three level flags are rewritten for each case, so
        // nothing carries over from the case before.
        fill(rdram(), data(0) + 0x684, 4 * 28, 0);
        for (std::uint32_t k = 1; k < 4; ++k) write_u8(rdram(), game::kProgressLevelFlags + k, k == c.level ? 1 : 0);
        // Class 3 means no podium and must not be written, as it would land in the fourth record.
        // Class 2 goes to 0x684 + 56 + 10 = 0x6C6 in the data.
        if (c.podium_class < 3) write_u16(rdram(), data(0) + 0x684 + 28 * c.podium_class + 0x0A, 1);
        write_u8(rdram(), game::g_ram_expanded.address, c.expanded ? 1 : 0);
        run();
        EXPECT_EQ(row(game::kProgressW4, 0), c.w4) << c.expanded << c.podium_class << c.level;
        EXPECT_EQ(runtime::mem_u8(rdram(), game::kProgressW19.address + 4), c.w19_4 ? 1 : 0);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::kProgressW19.address + 5), c.w19_5 ? 1 : 0);
    }
}

TEST_F(ProgressFlags, TheSwitchesFillWholeRowsAndMemoryNotExpandedKeepsColumnTwoOfW4Clear) {
    // Three switches cover all seven tables: one for W13, one for W19, and one shared by the four
    // distance tables. W4 has no switch set here, yet its row fills too, except for column 2.
    write_u16(rdram(), game::g_all_earned_w13.address, 1);
    write_u16(rdram(), game::g_all_earned_w19.address, 1);
    write_u16(rdram(), game::g_all_earned_w8_w9_w5_w6.address, 1);
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    // Player 1 has no data, so whatever its rows contain comes from the switches alone.
    saves_.without_data(1);
    run();
    for (std::uint32_t p : {0u, 1u}) {
        EXPECT_EQ(row(game::kProgressW13, p), "1111111111111");
        EXPECT_EQ(row(game::kProgressW19, p), "1111111111111111111");
        EXPECT_EQ(row(game::kProgressW4, p), "1101");
    }
    // The switch gives the same row as a distance of 20000: W8 ends at six columns here as well.
    EXPECT_EQ(row(game::kProgressW8, 0), "11111100");
    EXPECT_EQ(row(game::kProgressW9, 0), "111111111");
    EXPECT_EQ(row(game::kProgressW5, 0), "11111");
    EXPECT_EQ(row(game::kProgressW6, 0), "111111");
    EXPECT_EQ(row(game::kProgressW8, 1), "00000000");  // the distance switch still needs save data
}

TEST_F(ProgressFlags, APlayerWithoutSaveDataKeepsItsRowsButW19AndNothingOutsideTheRowsChanges) {
    saves_.without_data(1);
    const game::ProgressTable tables[] = {game::kProgressW13, game::kProgressW4, game::kProgressW8,
                                          game::kProgressW9,  game::kProgressW5, game::kProgressW6};
    // The value 7 is never a result, so a row that is kept can be told from one that was rewritten
    // with the same flags.
    for (const game::ProgressTable& t : tables) fill(rdram(), t.address + t.columns, t.columns, 7);
    fill(rdram(), game::kProgressW19.address + 19, 19, 7);
    // Guard bytes: the rows of absent players 2 and 3 and a byte around each table.
    const std::vector<std::uint8_t> before = bytes(rdram(), 0x80150DD0u, 0x190);
    run();
    for (const game::ProgressTable& t : tables) EXPECT_EQ(row(t, 1), std::string(t.columns, '7'));
    // W19 is computed even without save data: its 7s are gone and the row equals that of player 0,
    // whose data is loaded but empty.
    EXPECT_EQ(row(game::kProgressW19, 1), "1111001111000010000");
    EXPECT_EQ(row(game::kProgressW19, 0), "1111001111000010000");
    const std::vector<std::uint8_t> after = bytes(rdram(), 0x80150DD0u, 0x190);
    const game::ProgressTable all[] = {game::kProgressW19, game::kProgressW13, game::kProgressW4, game::kProgressW8,
                                       game::kProgressW9,  game::kProgressW5,  game::kProgressW6};
    for (std::uint32_t i = 0; i < before.size(); ++i) {
        const std::uint32_t a = 0x80150DD0u + i;
        bool in_present_row = false;
        // Only the rows of players 0 and 1 may change, which is 2 * columns bytes from each
        // table's start, 26 for W13. Every other byte in the range must be as it was before the
        // run.
        for (const game::ProgressTable& t : all) in_present_row |= a >= t.address && a < t.address + 2 * t.columns;
        if (!in_present_row) {
            EXPECT_EQ(after[i], before[i]) << std::hex << a;
        }
    }
}

}  // namespace progress_flags_test
}  // namespace world_test
