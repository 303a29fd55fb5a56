// A series race written into the save against recording fakes of the rebuild, the commits and
// the code bit buffer: the packed places read back bit by bit here, the level rule as a table,
// the class record at the series' end in both copies, and the code's fields as the (value,
// width) calls they make.
#include "game/world/series_progress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/world/saved_records.h"
#include "game/world/series_entrants.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace series_progress_test {

using runtime::mem_f32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace sb = game::series_block;

// The player whose series is recorded, the race index and count, and a buffer for the place bytes
// passed to the routine.
constexpr std::uint32_t kSeriesPlayer = 0x801543D4u;
constexpr std::uint32_t kRaceIndex = 0x80154628u;
constexpr std::uint32_t kRaceCount = 0x80154640u;
constexpr std::uint32_t kPlaces = 0x80280000u;

class SeriesProgress : public ::testing::Test {
protected:
    SeriesProgress() {
        test_support::GuestMachine::register_rows(game::series_progress_rows());
        // The fake rebuild only logs its call. Standings, points and the race index that a test
        // writes therefore reach the routine unchanged, where the real rebuild would replace them.
        calls_.add("rebuild", game::routine::race_entrants_setup);
        // The address is logged relative to the first player's cell, so block(0) means that
        // player's save whatever the cell's address is.
        calls_.add("block", game::routine::save_block_commit, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "block(" + std::to_string(runtime::arg_u32(rdram, ctx, 0) - PlayerSaves::cell(0)) + ")";
        });
        calls_.add("entry", game::routine::save_entry_commit, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "entry(" + std::to_string(runtime::arg_u32(rdram, ctx, 0) - PlayerSaves::cell(0)) + "," +
                   std::to_string(runtime::arg_u32(rdram, ctx, 1)) + ")";
        });
        calls_.add("init", game::routine::bitbuf_init, 2);
        calls_.add("write", game::routine::bitbuf_write, 2);
        // Logs 1 if the buffer to seal is the one the test handed to the code generator, and 0 for
        // any other address.
        calls_.add("seal", game::routine::bitbuf_encode, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "seal(" + std::to_string(runtime::arg_u32(rdram, ctx, 0) == 0x80143EF0u) + ")";
        });
        saves_.players(1, true);
        // Ten races keep an ordinary record() away from the end of the series; the test of the
        // last race lowers the count.
        write_u8(rdram(), kRaceCount, 10);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t block(std::uint32_t port = 0) { return PlayerSaves::data(port) + game::save_data::kBlock; }
    // Reads a place back with its own bit arithmetic, lowest bit first. Race 6 is bits 18 to 20,
    // which are bits 2 to 4 of the slot's third byte.
    std::uint32_t code(std::uint32_t slot, std::uint32_t race, std::uint32_t port = 0) {
        std::uint32_t value = 0;
        for (std::uint32_t b = 0; b < 3; ++b) {
            const std::uint32_t k = 3 * race + b;
            value |= ((mem_u8(rdram(), block(port) + sb::kResults + 9 * slot + k / 8) >> (k % 8)) & 1u) << b;
        }
        return value;
    }
    // The places are written anew for each call because the routine uses them up. The time follows
    // an integer argument, so it is passed as its raw bits in an integer slot; memcpy takes those
    // bits without converting the value.
    Log record(std::initializer_list<std::uint8_t> places, float time) {
        std::uint32_t i = 0;
        for (std::uint8_t p : places) write_u8(rdram(), kPlaces + i++, p);
        std::uint32_t bits;
        std::memcpy(&bits, &time, 4);
        calls_.clear();
        machine_.call().u32(kPlaces).u32(bits).call(game::routine::series_race_record);
        return calls_.log();
    }
    void entrant(std::uint32_t e, std::uint8_t standing, std::uint16_t points) {
        write_u8(rdram(), game::entrant_record(e) + game::entrant::kStanding, standing);
        write_u16(rdram(), game::entrant_record(e) + game::entrant::kPoints, points);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    PlayerSaves saves_{machine_.rdram()};
};

TEST_F(SeriesProgress, PlacesArePackedThreeBitsARaceAndTheBlockIsCommitted) {
    write_u8(rdram(), kRaceIndex, 6);  // bits 18..20: within the third byte
    // A mixed pattern rather than zeros, so that both a bit wrongly set and a bit wrongly cleared
    // in a neighbouring race show up.
    for (std::uint32_t b = 0; b < 54; ++b) write_u8(rdram(), block() + sb::kResults + b, 0xA5);
    write_u8(rdram(), block() + sb::kRacesRun, 6);
    write_f32(rdram(), block() + sb::kTotalTime, 100.5f);
    const Log log = record({5, 0, 3, 7, 1, 2}, 20.25f);
    // The series is not over after 7 of 10 races, so the class record is not committed, only the
    // block.
    EXPECT_EQ(log, (Log{"rebuild", "block(0)"}));
    const std::uint32_t expected[6] = {5, 0, 3, 7, 1, 2};
    for (std::uint32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(code(slot, 6, 0), expected[slot]) << slot;
    // Neighbouring races keep their bits (0xA5 repeated: race 5 is bits 15..17 of 0xA5A5A5).
    for (std::uint32_t slot = 0; slot < 6; ++slot) {
        // Race 5 must still read 3 and race 7 must still read 5, the values the pattern had there
        // before the call.
        EXPECT_EQ(code(slot, 5), (0xA5A5A5u >> 15) & 7);
        EXPECT_EQ(code(slot, 7), (0xA5A5A5u >> 21) & 7);
    }
    // Each byte ends shifted right by the three bits taken from it, so even 7 is left as 0.
    for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem_u8(rdram(), kPlaces + i), expected[i] >> 3);  // consumed
    EXPECT_EQ(mem_u8(rdram(), block() + sb::kRacesRun), 7);
    // 100.5 + 20.25 is exact in binary, so the sum can be compared for equality.
    EXPECT_EQ(mem_f32(rdram(), block() + sb::kTotalTime), 120.75f);
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), kRaceIndex)), 5);  // the rebuild's index, less one
    // The race time is also left in floating-point register 12, the first float argument register
    // of the MIPS convention.
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 12), 20.25f);
}

TEST_F(SeriesProgress, TwoPlayersRecordFourSlotsAndTheSecondPlayersSeriesSwapsTheFirstTwo) {
    saves_.players(2, true);
    write_u8(rdram(), kSeriesPlayer, 1);
    write_u8(rdram(), kRaceIndex, 0);
    // Slot 0 of the second player's block gets 1 and slot 1 gets 4, the reverse of the buffer,
    // while slots 2 and 3 keep their order. The 5 meant for slot 4 is not stored, as only four
    // results are kept with two players.
    record({4, 1, 2, 3, 5, 0}, 1.0f);
    EXPECT_EQ(code(0, 0, 1), 1u);
    EXPECT_EQ(code(1, 0, 1), 4u);
    EXPECT_EQ(code(2, 0, 1), 2u);
    EXPECT_EQ(code(3, 0, 1), 3u);
    EXPECT_EQ(code(4, 0, 1), 0u);
    EXPECT_EQ(code(5, 0, 1), 0u);
}

TEST_F(SeriesProgress, TheLevelRuleRaisesTheLevelByStandingLeadAndLevel) {
    struct Case {
        std::uint8_t standing;
        std::uint16_t lead;
        std::uint8_t level;
        std::uint8_t after;
    };
    // Each standing has a ceiling. Fourth lifts the level to 1, third to 2 and second to 3, while
    // fifth and sixth lift nothing. The leader goes from 3 to 4 with a lead of 6 and from 4 to 5
    // with a lead of 20; below level 3 no lead is needed. A race adds one level at most, and 5 is
    // the top.
    const Case cases[] = {
        {0, 20, 4, 5}, {0, 19, 4, 4}, {0, 20, 5, 5}, {0, 6, 3, 4}, {0, 5, 3, 3}, {0, 0, 2, 3}, {1, 0, 2, 3},
        {1, 0, 3, 3},  {2, 0, 1, 2},  {2, 0, 2, 2},  {3, 0, 0, 1}, {3, 0, 1, 1}, {4, 0, 0, 0}, {5, 0, 0, 0},
    };
    // Class 2 runs through the same table as a control: its level must stay where it was.
    for (std::int8_t series_class : {3, 2}) {
        for (const Case& c : cases) {
            write_u8(rdram(), block() + sb::kClass, static_cast<std::uint8_t>(series_class));
            write_u8(rdram(), block() + sb::kLevel, c.level);
            // Entrant 0 at the given standing, the others at the remaining ones in order; the
            // leader is `lead` points ahead of the second.
            std::vector<std::uint8_t> standings{c.standing};
            for (std::uint8_t s = 0; s < 6; ++s)
                if (s != c.standing) standings.push_back(s);
            // Only the first two standings matter for the lead. For a lead of 19 the leader has
            // 119 points and the second 100.
            for (std::uint32_t e = 0; e < 6; ++e)
                entrant(e, standings[e],
                        standings[e] == 0   ? static_cast<std::uint16_t>(100 + c.lead)
                        : standings[e] == 1 ? 100
                                            : 0);
            // Back to zero for each case. The 28 calls would otherwise reach the tenth race and
            // close the series.
            write_u8(rdram(), block() + sb::kRacesRun, 0);
            record({0, 0, 0, 0, 0, 0}, 1.0f);
            EXPECT_EQ(mem_u8(rdram(), block() + sb::kLevel), series_class == 3 ? c.after : c.level)
                << int(c.standing) << " lead " << c.lead << " level " << int(c.level);
        }
    }
}

TEST_F(SeriesProgress, TheSecondPlayersBetterStandingCountsWithTwoPlayers) {
    saves_.players(2, true);
    write_u8(rdram(), block() + sb::kClass, 3);
    write_u8(rdram(), block() + sb::kLevel, 2);
    // Fifth place cannot raise a level, but second place lifts 2 to 3, so the expected 3 can come
    // only from entrant 1.
    entrant(0, 4, 0);
    entrant(1, 1, 0);
    for (std::uint32_t e = 2; e < 6; ++e) entrant(e, static_cast<std::uint8_t>(e == 2 ? 0 : e), 0);
    record({0, 0, 0, 0, 0, 0}, 1.0f);
    EXPECT_EQ(mem_u8(rdram(), block() + sb::kLevel), 3);
}

TEST_F(SeriesProgress, TheLastRaceAddsTheSeriesToItsClassRecordInBothCopies) {
    namespace s = game::series_record;
    write_u8(rdram(), kRaceCount, 4);
    write_u8(rdram(), block() + sb::kClass, 2);
    // Three of four races are run, so the next record brings the count to the total and closes the
    // series.
    write_u8(rdram(), block() + sb::kRacesRun, 3);
    write_f32(rdram(), block() + sb::kTotalTime, 80.0f);
    write_u8(rdram(), game::g_race_skip_ready_test.address, 1);
    entrant(0, 1, 33);
    // Class records are 28 bytes each, and class 2 starts 56 bytes in. The save and the running
    // totals hold separate copies with the same layout.
    const std::uint32_t saved = PlayerSaves::data(0) + game::kSavedSeries + 28 * 2;
    const std::uint32_t totals = game::kTotalsSeries + 28 * 2;
    // The copies start out different, so each must be compared with its own best. The saved time
    // of 95 is beaten by 80 + 10 = 90, and the totals have no time yet, which counts as beaten.
    // Their 40 points stand against the 33 scored.
    write_f32(rdram(), saved + s::kBestTime, 95.0f);
    write_u16(rdram(), totals + s::kBestPoints, 40);
    const Log log = record({1, 0, 2, 3, 4, 5}, 10.0f);
    // The class record is committed ahead of the block, and its second argument is the class.
    EXPECT_EQ(log, (Log{"rebuild", "entry(0,2)", "block(0)"}));
    for (std::uint32_t r : {saved, totals}) {
        EXPECT_EQ(mem_u16(rdram(), r + s::kCompleted), 1);
        EXPECT_EQ(mem_u16(rdram(), r + s::kWon), 0);
        EXPECT_EQ(mem_u16(rdram(), r + s::kSecond), 1);
        EXPECT_EQ(mem_u16(rdram(), r + s::kSkipReady), 1);
        EXPECT_EQ(mem_u16(rdram(), r + s::kSkipReadyPodium), 1);
        EXPECT_EQ(mem_u32(rdram(), r + s::kTotalPoints), 33u);
        EXPECT_EQ(mem_f32(rdram(), r + s::kBestTime), 90.0f);
    }
    EXPECT_EQ(mem_u16(rdram(), saved + s::kBestPoints), 33);
    EXPECT_EQ(mem_u16(rdram(), totals + s::kBestPoints), 40);
    // A block whose class is out of range closes into class 0's record.
    write_u8(rdram(), block() + sb::kClass, 9);
    // Set back to 3 so that this call closes a series again.
    write_u8(rdram(), block() + sb::kRacesRun, 3);
    EXPECT_EQ(record({0, 0, 0, 0, 0, 0}, 1.0f), (Log{"rebuild", "entry(0,0)", "block(0)"}));
    EXPECT_EQ(mem_u16(rdram(), PlayerSaves::data(0) + game::kSavedSeries + s::kCompleted), 1);
}

TEST_F(SeriesProgress, TheCodeCarriesEightySixBitsInTheirOrder) {
    write_u8(rdram(), block() + sb::kClass, 3);
    write_u8(rdram(), block() + sb::kFlag, 1);
    write_u8(rdram(), block() + sb::kRacesRun, 7);
    write_u32(rdram(), block() + sb::kSeed, 0xABCDE123u);
    write_u8(rdram(), block() + sb::kLevel, 4);
    for (std::uint32_t e = 0; e < 6; ++e) entrant(e, 0, static_cast<std::uint16_t>(10 * e + 1));
    write_u8(rdram(), kRaceIndex, 3);
    calls_.clear();
    machine_.call().u32(0x80143EF0u).call(game::routine::series_code_generate);
    // The widths add up to the 86 given to init: 3 + 1 + 5 + 20 + 3 and six times 9 for the
    // points. The seed is handed over whole with a width of 20, and the log prints it as a signed
    // number, hence the cast.
    EXPECT_EQ(calls_.log(), (Log{"rebuild", "init(86,14)", "write(3,3)", "write(1,1)", "write(7,5)",
                                 "write(" + std::to_string(static_cast<std::int32_t>(0xABCDE123u)) + ",20)",
                                 "write(4,3)", "write(1,9)", "write(11,9)", "write(21,9)", "write(31,9)", "write(41,9)",
                                 "write(51,9)", "seal(1)"}));
    // The index is lowered by one after the rebuild, just as when a race is recorded.
    EXPECT_EQ(mem_u8(rdram(), kRaceIndex), 2);
}

TEST_F(SeriesProgress, APlayerWithoutSaveDataRecordsNothing) {
    saves_.without_data(0);
    write_u8(rdram(), kRaceIndex, 0);
    // An empty log means the routine stops before the rebuild, so neither the entrants nor any
    // save is touched. The code generator below stops at the same point and does not even start
    // its bit buffer.
    EXPECT_EQ(record({1, 2, 3, 4, 5, 0}, 1.0f), Log{});
    calls_.clear();
    machine_.call().u32(0x80143EF0u).call(game::routine::series_code_generate);
    EXPECT_EQ(calls_.log(), Log{});
}

}  // namespace series_progress_test
}  // namespace world_test
