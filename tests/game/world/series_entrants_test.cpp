// The series rebuild from a save's block: the fixed-order schedule and the standings worked by
// hand, the first draws against a generator written here, determinism, the shuffled class's
// invariants over many seeds, and untrusted blocks that write nothing outside the series'
// arrays.
#include "game/world/series_entrants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/world/saved_records.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace world_test {
namespace series_entrants_test {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace en = game::entrant;
namespace sb = game::series_block;
namespace sr = game::series_race_field;

// Guest addresses of the tables the routine reads, followed by the race index, race count,
// generator state and per-track use counters that it writes.
constexpr std::uint32_t kPlacePoints = 0x8011176Cu;
constexpr std::uint32_t kTrackCounts = 0x80111784u;
constexpr std::uint32_t kFogRanges = 0x80111794u;
constexpr std::uint32_t kExtraRanges = 0x801117A4u;
constexpr std::uint32_t kPaceRows = 0x801117C4u;
constexpr std::uint32_t kRaceIndex = 0x80154628u;
constexpr std::uint32_t kRaceCount = 0x80154640u;
constexpr std::uint32_t kRng = 0x80154658u;
constexpr std::uint32_t kUses = 0x80154FD0u;

// One step of the generator. Unsigned arithmetic wraps modulo 2^32, which the sequence relies on.
// A draw is taken from bits 16 to 30 of the new state, not from the whole word.
std::uint32_t lcg(std::uint32_t s) { return s * 1103515245u + 12345u; }

class SeriesEntrants : public ::testing::Test {
protected:
    SeriesEntrants() {
        test_support::GuestMachine::register_rows(game::series_entrant_rows());
        saves_.players(1, true);
        // Points 10, 8, 6, 4, 2, 1 for places 0..5.
        const std::uint32_t points[8] = {0x0A, 0x108, 0x206, 0x304, 0x402, 0x501, 0, 0};
        // Each entry is a word whose low byte holds the points: 0x108 is worth 8. The place number
        // in the next byte would show up in the totals if more than the low byte were added.
        for (std::uint32_t c = 0; c < 8; ++c) write_u32(rdram(), kPlacePoints + 4 * c, points[c]);
        // Track counts for classes 0 to 3. Classes 0 to 2 run each track twice, class 3 up to four
        // times, so these give 6, 12, 16 and 20 races.
        const std::uint32_t tracks[4] = {3, 6, 8, 5};
        for (std::uint32_t c = 0; c < 4; ++c) {
            write_u32(rdram(), kTrackCounts + 4 * c, tracks[c]);
            write_u32(rdram(), kFogRanges + 4 * c, 0xFFFF0000u | (9 + c));
            write_u32(rdram(), kExtraRanges + 4 * c, 2);
        }
        // Each pace names its own place in the table: 305 is row 3, column 5. The 0xABCD above it
        // must not reach the entrants, which hold the low half only.
        for (std::uint32_t k = 0; k < 6; ++k)
            for (std::uint32_t m = 0; m < 12; ++m)
                write_u32(rdram(), kPaceRows + 48 * k + 4 * m, 0xABCD0000u | (100 * k + m));
        // Expanded memory is the default here, because without it the track counts in the table
        // are not used as they stand.
        write_u8(rdram(), game::g_ram_expanded.address, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t block() { return PlayerSaves::data(0) + game::save_data::kBlock; }
    // Signed so that tests can pass values outside the valid range: a class of -1 is stored as
    // 0xFF.
    void series(std::int8_t series_class, std::int8_t races_run, std::uint32_t seed) {
        write_u8(rdram(), block() + sb::kClass, static_cast<std::uint8_t>(series_class));
        write_u8(rdram(), block() + sb::kRacesRun, static_cast<std::uint8_t>(races_run));
        write_u32(rdram(), block() + sb::kSeed, seed);
    }
    // Entrant e's place code in race r, packed as the series progress writes it.
    void result(std::uint32_t e, std::uint32_t r, std::uint32_t code) {
        // Three bits a race, lowest bit first, in nine bytes per entrant, which is room for 24
        // races. Race 2 takes bits 6 to 8 and so spans two bytes. Each bit is set or cleared on
        // its own, leaving the neighbouring races as they were.
        for (std::uint32_t b = 0; b < 3; ++b) {
            const std::uint32_t k = 3 * r + b;
            const std::uint32_t at = block() + sb::kResults + 9 * e + (k >> 3);
            const std::uint8_t byte = mem_u8(rdram(), at);
            write_u8(rdram(), at,
                     static_cast<std::uint8_t>(((code >> b) & 1) ? byte | (1u << (k & 7)) : byte & ~(1u << (k & 7))));
        }
    }
    void run() { machine_.call().call(game::routine::race_entrants_setup); }
    std::uint32_t entrant(std::uint32_t e) { return game::entrant_record(e); }
    std::uint32_t race(std::uint32_t r) { return game::series_race(r); }

    // Must stay declared ahead of saves_, whose initializer takes the machine's memory; members
    // are built in declaration order.
    test_support::GuestMachine machine_;
    PlayerSaves saves_{machine_.rdram()};
};

TEST_F(SeriesEntrants, AFixedOrderClassRunsEachTrackThenEachMirroredAndCountsItsPoints) {
    series(0, 4, 77);
    // Entrant 0 won races 0 and 2, entrant 1 won 1 and 3, entrant 2 always third.
    const std::uint32_t places[6][4] = {{0, 1, 0, 1}, {1, 0, 1, 0}, {2, 2, 2, 2},
                                        {3, 3, 3, 3}, {4, 4, 5, 4}, {5, 5, 4, 5}};
    // The codes index the points table. Entrant 0 gets 10 + 8 + 10 + 8 = 36 and entrant 4 gets 2 +
    // 2 + 1 + 2 = 7.
    for (std::uint32_t e = 0; e < 6; ++e)
        for (std::uint32_t r = 0; r < 4; ++r) result(e, r, places[e][r]);
    run();
    EXPECT_EQ(runtime::mem_s8(rdram(), kRaceCount), 6);
    EXPECT_EQ(runtime::mem_s8(rdram(), kRaceIndex), 4);
    // Five races are compared although four were run: the fifth, at the race index, is the next
    // one to drive and has to be set up too.
    const std::uint8_t tracks[5] = {0, 1, 2, 0, 1};
    const std::uint8_t mirrored[5] = {0, 0, 0, 1, 1};
    for (std::uint32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(mem_u8(rdram(), race(r) + sr::kTrack), tracks[r]) << r;
        EXPECT_EQ(mem_u8(rdram(), race(r) + sr::kMirrored), mirrored[r]) << r;
        EXPECT_LE(mem_u8(rdram(), race(r) + sr::kFogLevel), 3);
        EXPECT_LE(mem_u8(rdram(), race(r) + sr::kExtraSetting), 2);
    }
    const std::uint16_t points[6] = {36, 36, 24, 16, 7, 5};
    for (std::uint32_t e = 0; e < 6; ++e) EXPECT_EQ(mem_u16(rdram(), entrant(e) + en::kPoints), points[e]) << e;
    // Results and their points are kept per race: race 2 was a first place (0) and race 1 a second
    // worth 8. Races not yet run hold kNoResult and zero points, so a missing result cannot be
    // taken for a first place.
    EXPECT_EQ(mem_u8(rdram(), entrant(0) + en::kResults + 2), 0);
    EXPECT_EQ(mem_u8(rdram(), entrant(0) + en::kResultPoints + 1), 8);
    EXPECT_EQ(mem_u8(rdram(), entrant(0) + en::kResults + 4), game::kNoResult);
    EXPECT_EQ(mem_u8(rdram(), entrant(0) + en::kResultPoints + 5), 0);
    // Equal points keep the exchange pass's order: 0 before 1.
    const std::uint8_t standings[6] = {0, 1, 2, 3, 4, 5};
    for (std::uint32_t e = 0; e < 6; ++e) EXPECT_EQ(mem_u8(rdram(), entrant(e) + en::kStanding), standings[e]) << e;
}

TEST_F(SeriesEntrants, StandingsOfEqualPointsFollowTheExchangePass) {
    series(0, 1, 5);
    // Points 5, 5, 7 need place codes with those points: use a table with them.
    write_u32(rdram(), kPlacePoints + 4 * 6, 5);
    write_u32(rdram(), kPlacePoints + 4 * 7, 7);
    const std::uint32_t codes[6] = {6, 6, 7, 5, 5, 5};
    for (std::uint32_t e = 0; e < 6; ++e) result(e, 0, codes[e]);
    run();
    // The pass starts with the order 0, 1, 2. Entrant 2's 7 points beat entrant 0's 5, and the two
    // trade positions, giving 2, 1, 0. Entrants 1 and 0 are then equal and stay, so entrant 0 ends
    // behind entrant 1. A stable sort would give 2, 0, 1 instead.
    EXPECT_EQ(mem_u8(rdram(), entrant(0) + en::kStanding), 2);
    EXPECT_EQ(mem_u8(rdram(), entrant(1) + en::kStanding), 1);
    EXPECT_EQ(mem_u8(rdram(), entrant(2) + en::kStanding), 0);
}

TEST_F(SeriesEntrants, TheFirstDrawsNameTheComputerEntrantsAndTwoPlayersCarryFourResults) {
    saves_.players(2, true);
    const std::uint32_t seed = 0x12345;
    series(1, 2, seed);
    // Code 0 is a first place worth 10 points. Entrant 4 must still end with none, because with
    // two players the results of entrants 4 and 5 are not taken from the block.
    result(4, 0, 0);
    run();
    // The first computer entrant's name is the first draw, never redrawn.
    const std::uint32_t s1 = lcg(seed);
    // Worked through: the state after one step is 630799002, its upper half is 9625, and 9625 % 55
    // = 0.
    EXPECT_EQ(mem_u8(rdram(), entrant(2) + en::kNameIndex), ((s1 >> 16) & 0x7FFF) % 55);
    std::set<std::uint8_t> names;
    for (std::uint32_t e = 2; e < 6; ++e) names.insert(mem_u8(rdram(), entrant(e) + en::kNameIndex));
    // Four entrants and four different names, so a repeated draw may not stand.
    EXPECT_EQ(names.size(), 4u);
    for (std::uint32_t e : {4u, 5u}) {
        EXPECT_EQ(mem_u16(rdram(), entrant(e) + en::kPoints), 0);
        for (std::uint32_t r = 0; r < 12; ++r)
            EXPECT_EQ(mem_u8(rdram(), entrant(e) + en::kResults + r), game::kNoResult);
    }
    // Every computer entrant holds one pace row, its columns shuffled alike.
    std::set<std::uint32_t> rows;
    for (std::uint32_t e = 2; e < 6; ++e) {
        std::set<std::uint32_t> columns;
        std::uint32_t row = 0;
        for (std::uint32_t m = 0; m < 12; ++m) {
            // The value is 100 * row + column, so twelve different remainders show that the
            // shuffle lost and doubled no column.
            const std::uint16_t value = mem_u16(rdram(), entrant(e) + en::kCoursePace + 2 * m);
            row = value / 100;
            columns.insert(value % 100);
        }
        EXPECT_EQ(columns.size(), 12u);
        rows.insert(row);
    }
    // Comparing as a set leaves open which entrant holds which row. It does require that no row is
    // shared and that rows 4 and 5 stay out of use with four computer entrants.
    EXPECT_EQ(rows, (std::set<std::uint32_t>{0, 1, 2, 3}));
}

TEST_F(SeriesEntrants, TheSameSeedGivesTheSameSeriesAndLeavesTheGeneratorAtTheSameState) {
    saves_.players(1, true);
    series(3, 9, 0xDEADBEEF);
    run();
    // Covers 120 bytes of race entries and the six entrant records of 76 bytes behind them, so one
    // comparison takes in the schedule and the standings.
    const std::vector<std::uint8_t> first = bytes(rdram(), game::kCourseEntries, 120 + 6 * 76);
    const std::uint32_t rng = mem_u32(rdram(), kRng);
    // Spoils the state the first run left. The second run can match only if the generator starts
    // again from the seed in the block.
    write_u32(rdram(), kRng, 1);
    run();
    EXPECT_EQ(bytes(rdram(), game::kCourseEntries, 120 + 6 * 76), first);
    EXPECT_EQ(mem_u32(rdram(), kRng), rng);
}

TEST_F(SeriesEntrants, TheShuffledClassKeepsItsRulesOverManySeedsAndRepeatsATrackOnlyWhenNoOtherIsLeft) {
    // The fixed seed and the exactly specified mt19937 give the same 10000 cases on each run, so
    // the case number in a failure message is enough to reproduce it.
    std::mt19937 random(2024);
    for (int n = 0; n < 10000; ++n) {
        const std::uint32_t tracks = 1 + random() % 6;
        write_u32(rdram(), kTrackCounts + 12, tracks);
        // More races run than any schedule holds, so the whole schedule is set up and can be
        // checked.
        series(3, 30, static_cast<std::uint32_t>(random()));
        run();
        // Four variants of each track, from the two mirror fields, with room for 24 races. Six
        // tracks fill that room exactly.
        const std::uint32_t races = 4 * tracks < 24 ? 4 * tracks : 24;
        ASSERT_EQ(runtime::mem_s8(rdram(), kRaceCount), static_cast<std::int8_t>(races));
        std::set<std::tuple<int, int, int>> seen;
        std::vector<int> uses(tracks, 0);
        // uses[] counts the races before r, since it is raised only after the repeat check. The
        // first race has nothing to repeat, and a single track has to follow itself, so both skip
        // that check.
        for (std::uint32_t r = 0; r < races; ++r) {
            const int track = mem_u8(rdram(), race(r) + sr::kTrack);
            ASSERT_LT(track, static_cast<int>(tracks));
            // A track follows itself only when every other track is used up.
            if (r > 0 && tracks > 1 && track == mem_u8(rdram(), race(r - 1) + sr::kTrack)) {
                for (std::uint32_t t = 0; t < tracks; ++t) {
                    if (static_cast<int>(t) != track) {
                        ASSERT_EQ(uses[t], 4) << n << " race " << r;
                    }
                }
            }
            ASSERT_LE(++uses[track], 4);
            // insert() reports false for a combination already seen, so a track's four races must
            // differ in at least one of the two mirror fields.
            ASSERT_TRUE(seen.insert({track, mem_u8(rdram(), race(r) + sr::kMirrored),
                                     mem_u8(rdram(), race(r) + sr::kMirrorMode)})
                            .second)
                << n << " race " << r;
        }
        // The guest keeps one byte per track, and its own counts must agree with those gathered
        // from the schedule.
        for (std::uint32_t t = 0; t < tracks; ++t) ASSERT_EQ(mem_u8(rdram(), kUses + t), uses[t]);
    }
}

TEST_F(SeriesEntrants, MemoryNotExpandedUsesFiveTracksAndRacesRunStopAtTheLastRace) {
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    series(2, 40, 3);
    run();
    // Class 2 has 8 tracks in the table and would run 16 races; with 5 tracks it runs 2 * 5 = 10.
    // The 40 races run are cut to the last index, 9.
    EXPECT_EQ(runtime::mem_s8(rdram(), kRaceCount), 10);
    EXPECT_EQ(runtime::mem_s8(rdram(), kRaceIndex), 9);
    for (std::uint32_t r = 0; r < 10; ++r) EXPECT_EQ(mem_u8(rdram(), race(r) + sr::kTrack), r % 5);
    series(3, 40, 3);
    run();
    // The shuffled class runs each track four times, so five tracks give 20 races.
    EXPECT_EQ(runtime::mem_s8(rdram(), kRaceCount), 20);
}

TEST_F(SeriesEntrants, UntrustedBlocksWriteNothingOutsideTheSeriesArrays) {
    struct Case {
        std::int8_t series_class;
        std::int8_t races_run;
        std::uint32_t tracks;
        std::int8_t expected_class;  // the class whose counts the series then uses
    };
    // Classes 7 and -1 fall back to class 0 and its 3 tracks. Eight tracks would give class 3 a
    // total of 4 * 8 = 32 races, more than the 24 there is room for. The races run go past the end
    // and below zero.
    const Case cases[] = {{7, 3, 8, 0}, {-1, 3, 8, 0}, {3, 100, 8, 3}, {1, 127, 8, 1}, {3, -5, 8, 3}};
    for (const Case& c : cases) {
        write_u32(rdram(), kTrackCounts + 12, c.tracks);
        write_u32(rdram(), kTrackCounts + 4, c.tracks);
        write_u8(rdram(), block() + sb::kFromCode, 1);
        series(c.series_class, c.races_run, 99);
        // All bits set make each stored place code 7, the highest three bits can hold.
        for (std::uint32_t b = 0; b < 54; ++b) write_u8(rdram(), block() + sb::kResults + b, 0xFF);
        // The copy of all 8 MiB is taken after the block is written, so the differences found
        // later come from the run itself.
        std::vector<std::uint8_t> before(rdram(), rdram() + 0x00800000u);
        run();
        for (std::uint32_t a = 0; a < 0x00800000u; ++a) {
            const std::uint32_t address = 0x80000000u + (a ^ 3);  // guest bytes are swapped within words
            // What may change: the race entries with the entrant records behind them, the race
            // index and count, the four bytes of generator state, and eight use counters. A field
            // added to the series has to be allowed here as well.
            if (address >= game::kCourseEntries && address < game::kEntrantRecords + 6 * 76) continue;
            if (address == kRaceIndex || address == kRaceCount || (address >= kRng && address < kRng + 4)) continue;
            if (address >= kUses && address < kUses + 8) continue;
            ASSERT_EQ(rdram()[a], before[a]) << std::hex << address << " class " << int(c.series_class);
        }
        EXPECT_LE(runtime::mem_s8(rdram(), kRaceCount), 24);
        // 24 is the capped shuffled class. Otherwise it is two races a track: 2 * 3 = 6 for class
        // 0 and 2 * 8 = 16 for class 1.
        const std::int8_t expected =
            c.expected_class == 3 ? 24 : static_cast<std::int8_t>(2 * (c.expected_class == 0 ? 3 : c.tracks));
        EXPECT_EQ(runtime::mem_s8(rdram(), kRaceCount), expected) << int(c.series_class);
    }
}

}  // namespace series_entrants_test
}  // namespace world_test
