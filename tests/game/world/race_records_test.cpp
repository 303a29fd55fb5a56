// The race end's record updates against a recording fake of the save commit: the best-of
// insertion as a table, who made each entry (totals copy only), the mirrored course, the
// saturating distance counter, the counters by game type, and a player without loaded save
// data passed over while later players keep their records.
#include "game/world/race_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/saved_records.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace race_records_test {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
using Times = std::array<float, 5>;
namespace cr = game::course_record;

// Upper-case digits without prefix or padding, so a cell address looks the same in the fake's log
// line and in the expected one. A 32-bit value needs at most eight digits and the terminator,
// which fit in the 16 characters.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Fixture that runs the record routines on guest memory with the save commit replaced by a
// recorder. Memory lasts for the whole test and is not reset between runs, so counters and lists
// add up from one run to the next unless a test writes them again.
class RaceRecords : public ::testing::Test {
protected:
    RaceRecords() {
        test_support::GuestMachine::register_rows(game::race_records_rows());
        // The fake only writes its two arguments to the log, the save cell in hex and the record
        // number in decimal. It changes nothing in guest memory, so whatever the tests read back
        // was written by the routine itself.
        calls_.add("commit", game::routine::save_record_commit, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "commit(" + hex(runtime::arg_u32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_u32(rdram, ctx, 1)) + ")";
        });
        saves_.players(1);
        // Walks three lists of five places: i = 7 gives list 1, place 2. The byte 0xFF reads back
        // as -1 through markers(), so an entry made by player 0, whose marker is 0, can be told
        // from a place nobody has touched.
        for (std::uint32_t i = 0; i < 15; ++i) write_u8(rdram(), game::record_new_entry(i / 5, i % 5), 0xFF);
        for (std::uint32_t h = 0; h < game::g_group_lists.width; h += 4)
            write_u32(rdram(), game::g_group_lists.address + h, 0xFFFFFFFFu);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // The log is emptied before the call, so the result holds the commits of this run alone even
    // when a test runs several routines in a row.
    Log run(std::uint32_t routine) {
        calls_.clear();
        machine_.call().call(routine);
        return calls_.log();
    }
    // Writes the mirrored option on each call, so a plain track(n) also switches an earlier
    // mirrored course off. The number is signed in the parameter and stored as one byte.
    void track(std::int8_t number, bool mirrored = false) {
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(number));
        write_u8(rdram(), game::g_model_variant_option.address, mirrored ? 1 : 0);
    }
    // Stores the lap count and as many times, 32 bytes apart per player, which leaves room for
    // eight floats before the next player's times begin. An empty list sets the count to zero and
    // leaves the older times in memory, so the count alone decides what is a lap.
    void laps(std::uint32_t player, std::initializer_list<float> times) {
        write_u8(rdram(), game::g_vehicle_laps_done.address + player, static_cast<std::uint8_t>(times.size()));
        std::uint32_t j = 0;
        for (float t : times) write_f32(rdram(), game::g_lap_times.address + 32 * player + 4 * j++, t);
    }
    // The index k is the course, not the track number: the mirrored variant of a track lies six
    // records further on, so track 3 mirrored is k = 9.
    static std::uint32_t saved_course(std::uint32_t port, std::uint32_t k) {
        return PlayerSaves::data(port) + game::kSavedCourses + game::kCourseRecordSize * k;
    }
    static std::uint32_t totals_course(std::uint32_t k) { return game::kTotalsCourses + game::kCourseRecordSize * k; }
    // A list is five floats, hence the 20 bytes from one list to the next. In these tests list 0
    // holds best laps, list 1 the mean lap of a race and list 2 the race times of timed runs; a
    // time of 0 is an empty place.
    void set_list(std::uint32_t record, std::uint32_t list, const Times& times) {
        for (std::uint32_t i = 0; i < 5; ++i) write_f32(rdram(), record + cr::kLists + 20 * list + 4 * i, times[i]);
    }
    Times list(std::uint32_t record, std::uint32_t list) {
        Times times{};
        for (std::uint32_t i = 0; i < 5; ++i) times[i] = mem_f32(rdram(), record + cr::kLists + 20 * list + 4 * i);
        return times;
    }
    // Read as signed bytes, so the 0xFF set by the constructor appears as -1 and player numbers
    // appear as they are.
    std::array<std::int8_t, 5> markers(std::uint32_t list) {
        std::array<std::int8_t, 5> m{};
        for (std::uint32_t i = 0; i < 5; ++i) m[i] = mem_s8(rdram(), game::record_new_entry(list, i));
        return m;
    }
    std::array<std::uint32_t, 5> holders(std::uint32_t course, std::uint32_t list) {
        std::array<std::uint32_t, 5> h{};
        for (std::uint32_t i = 0; i < 5; ++i) h[i] = mem_u32(rdram(), game::course_record_holder(course, list, i));
        return h;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    // Built from the machine's memory pointer, so it has to stay declared after machine_: members
    // are initialised in the order of their declaration.
    PlayerSaves saves_{machine_.rdram()};
};

// Each row presets the list, runs one lap through the update and reads the list back. With {30,
// 40, 50, 60, 70} and a lap of 40, the new time passes 30 and the equal 40, lands in the third
// place and pushes 70 out. A zero has to count as empty rather than as the fastest time, which the
// first two rows check.
TEST_F(RaceRecords, ALapTimeGoesIntoTheBestLapsInOrderAndAnEqualTimeGoesBehind) {
    struct Case {
        Times before;
        float lap;
        Times after;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 40.0f, {40, 0, 0, 0, 0}},           // empty list
        {{30, 0, 0, 0, 0}, 40.0f, {30, 40, 0, 0, 0}},         // slower goes into the first empty slot
        {{30, 40, 50, 0, 0}, 35.0f, {30, 35, 40, 50, 0}},     // between
        {{30, 40, 50, 60, 70}, 40.0f, {30, 40, 40, 50, 60}},  // equal time behind, the last drops out
        {{30, 40, 50, 60, 70}, 20.0f, {20, 30, 40, 50, 60}},  // new best
        {{30, 40, 50, 60, 70}, 80.0f, {30, 40, 50, 60, 70}},  // slower than all five: unchanged
    };
    track(2);
    for (const Case& c : cases) {
        set_list(saved_course(0, 2), 0, c.before);
        // The totals copy gets the same start as the player's own, because the update inserts into
        // both and the same result is expected from each.
        set_list(totals_course(2), 0, c.before);
        laps(0, {c.lap});
        run(game::routine::lap_records_update);
        EXPECT_EQ(list(saved_course(0, 2), 0), c.after) << c.lap;
        EXPECT_EQ(list(totals_course(2), 0), c.after) << c.lap;
    }
}

// The player's own list and the totals list start alike, so a routine that moved the markers for
// both copies would shift them twice. The lap of 35 lands behind 30: marker 10 stays, player 1's
// marker takes the second place, 11 to 13 move down and 14 drops out.
TEST_F(RaceRecords, OnlyTheTotalsCopyMovesTheMarkersAndHoldersAndAPakSaveBecomesTheHolder) {
    saves_.players(2);
    saves_.on_pak(1);
    track(1);
    const Times before{30, 40, 50, 60, 70};
    set_list(saved_course(1, 1), 0, before);
    set_list(totals_course(1), 0, before);
    for (std::uint32_t i = 0; i < 5; ++i) {
        write_u8(rdram(), game::record_new_entry(0, i), static_cast<std::uint8_t>(10 + i));
        write_u32(rdram(), game::course_record_holder(1, 0, i), 100 + i);
    }
    laps(1, {35.0f});
    // Player 0 takes part in the update too, so its lap count is set to zero explicitly and only
    // player 1 can enter a time.
    laps(0, {});
    run(game::routine::lap_records_update);
    EXPECT_EQ(markers(0), (std::array<std::int8_t, 5>{10, 1, 11, 12, 13}));
    EXPECT_EQ(holders(1, 0), (std::array<std::uint32_t, 5>{100, PlayerSaves::cell(1), 101, 102, 103}));

    // A save not on a pak moves the holders along but leaves the new slot's word as it was.
    laps(0, {32.0f});
    // Without this, player 1's 35 would still be counted as a lap and enter a second time. The
    // totals list now holds {30, 35, 40, 50, 60}, so player 0's 32 goes into the second place.
    laps(1, {});
    run(game::routine::lap_records_update);
    EXPECT_EQ(markers(0), (std::array<std::int8_t, 5>{10, 0, 1, 11, 12}));
    EXPECT_EQ(holders(1, 0), (std::array<std::uint32_t, 5>{100, PlayerSaves::cell(1), PlayerSaves::cell(1), 101, 102}));
}

// Two players with different lap counts on a mirrored course show which values are kept per player
// and which add up in the totals. The commit gets number 22 for the mirrored track 3, while the
// unmirrored tracks in the other tests commit under their own track number.
TEST_F(RaceRecords, BothCopiesChangeAlikeAndEachPlayerCommitsTheRaceRecordOnce) {
    saves_.players(2);
    track(3, true);
    laps(0, {50.0f, 40.0f, 45.0f});
    laps(1, {41.0f});
    // Player 1 drives vehicle 4, and only that vehicle is marked finished. The finished flag
    // therefore has to be looked up through the player's index: player 1's race is counted and
    // player 0's is not.
    write_u8(rdram(), game::player_record(1) + game::player_field::kIndex, 4);
    write_u8(rdram(), game::vehicle_record(4) + game::vehicle::kFinished, 1);
    const Log log = run(game::routine::lap_records_update);
    EXPECT_EQ(log,
              (Log{"commit(" + hex(PlayerSaves::cell(0)) + ",22)", "commit(" + hex(PlayerSaves::cell(1)) + ",22)"}));
    // Course 3 + 6 for the mirrored variant; the two players' records add up in the totals.
    EXPECT_EQ(list(totals_course(9), 0), (Times{40, 41, 45, 50, 0}));
    EXPECT_EQ(list(saved_course(0, 9), 0), (Times{40, 45, 50, 0, 0}));
    // List 1 takes the mean lap: (50 + 40 + 45) / 3 = 45 for player 0 and 41 / 1 = 41 for player
    // 1. Player 0 gets this entry although its vehicle is not marked finished.
    EXPECT_EQ(list(saved_course(0, 9), 1), (Times{45, 0, 0, 0, 0}));
    EXPECT_EQ(list(totals_course(9), 1), (Times{41, 45, 0, 0, 0}));
    // Three laps of player 0 and one of player 1 add up to four in the totals.
    EXPECT_EQ(mem_u16(rdram(), totals_course(9) + cr::kLaps), 4);
    EXPECT_EQ(mem_u16(rdram(), saved_course(1, 9) + cr::kRaces), 1);
    EXPECT_EQ(mem_u16(rdram(), saved_course(0, 9) + cr::kRaces), 0);
    EXPECT_EQ(mem_f32(rdram(), saved_course(0, 9) + cr::kTotalTime), 135.0f);
    // Nothing of the unmirrored course changed.
    for (std::uint32_t b = 0; b < game::kCourseRecordSize; ++b)
        ASSERT_EQ(runtime::mem_u8(rdram(), saved_course(0, 3) + b), 0);
}

// Places count from 0, and a podium place is counted only with at least place + 2 vehicles: a win
// needs two, a second place three, a third place four. The race itself is counted in each row,
// whatever the place.
TEST_F(RaceRecords, PlacesCountOnlyAgainstEnoughVehiclesAndTheSkipReadyCountersNeedTheWholeRace) {
    struct Case {
        std::int8_t place;
        std::int8_t vehicles;
        std::uint32_t counter;  // 0 = none
    };
    const Case cases[] = {{0, 1, 0}, {0, 2, cr::kFirstPlaces}, {1, 2, 0}, {1, 3, cr::kSecondPlaces},
                          {2, 3, 0}, {2, 4, cr::kThirdPlaces}, {3, 6, 0}};
    track(0);
    const std::uint32_t vehicle = game::vehicle_record(0);
    write_u8(rdram(), vehicle + game::vehicle::kFinished, 1);
    for (const Case& c : cases) {
        // The counters add up from run to run, so the record is zeroed before each row and an
        // expected 1 means this run alone.
        fill(rdram(), saved_course(0, 0), game::kCourseRecordSize, 0);
        write_u8(rdram(), vehicle + game::vehicle::kResultChoice, static_cast<std::uint8_t>(c.place));
        write_u8(rdram(), game::g_race_entry_count.address, static_cast<std::uint8_t>(c.vehicles));
        laps(0, {});
        run(game::routine::lap_records_update);
        EXPECT_EQ(mem_u16(rdram(), saved_course(0, 0) + cr::kRaces), 1);
        for (std::uint32_t counter : {cr::kFirstPlaces, cr::kSecondPlaces, cr::kThirdPlaces})
            EXPECT_EQ(mem_u16(rdram(), saved_course(0, 0) + counter), counter == c.counter ? 1 : 0)
                << int(c.place) << " of " << int(c.vehicles);
        // No laps: lists, laps and time stay as they were.
        EXPECT_EQ(list(saved_course(0, 0), 0), (Times{}));
        EXPECT_EQ(list(saved_course(0, 0), 1), (Times{}));
        EXPECT_EQ(mem_u16(rdram(), saved_course(0, 0) + cr::kLaps), 0);
    }
    // From here on the record is no longer zeroed. Two runs with the flag set give two skip-ready
    // races, but only the second has all three of the race's laps. The halfword 7 at +0x40 is
    // added in both runs, which gives 14 respawns.
    write_u8(rdram(), game::g_race_skip_ready_test.address, 1);
    write_u16(rdram(), game::g_race_laps.address, 3);
    write_u16(rdram(), game::player_record(0) + 0x40, 7);
    laps(0, {10, 11});
    run(game::routine::lap_records_update);
    laps(0, {10, 11, 12});
    run(game::routine::lap_records_update);
    EXPECT_EQ(mem_u16(rdram(), saved_course(0, 0) + cr::kSkipReadyRaces), 2);
    EXPECT_EQ(mem_u16(rdram(), saved_course(0, 0) + cr::kSkipReadyFullRaces), 1);
    EXPECT_EQ(mem_u16(rdram(), saved_course(0, 0) + cr::kRespawns), 14);
}

// The distance driven is divided by 528 before it is added: 5280 becomes 10. The sum is formed in
// single precision, where values just below 2^31 lie 128 apart. A sum of 2^31 or more is stored as
// 0xFFFFFFFF, as 2147483392 + 1000 shows.
TEST_F(RaceRecords, TheDistanceCounterIsUnsignedAndSaturates) {
    struct Case {
        std::uint32_t stored;
        float driven;
        std::uint32_t after;
    };
    const Case cases[] = {
        {0, 528.0f * 10, 10},
        {100, 527.0f, 100},                        // 100.998 truncated
        {0x7FFFFF00u, 528.0f * 100, 0x7FFFFF80u},  // single precision: 2147483392 + 100 rounds to +128
        {0x7FFFFF00u, 528.0f * 1000, 0xFFFFFFFFu},
        {0x80000000u, 0.0f, 0xFFFFFFFFu},  // read unsigned: no longer fits a signed word
        {0xFFFFFFFFu, 0.0f, 0xFFFFFFFFu},  // stays saturated
    };
    track(4);
    // The same table runs for three game types through the routine that picks the evaluation by
    // type, so the distance rule has to hold in each of them.
    for (std::uint32_t type : {0u, 1u, 2u}) {
        write_u32(rdram(), game::g_game_type.address, type);
        for (const Case& c : cases) {
            // The update writes its result back into these words, so both copies are set again
            // before each run.
            write_u32(rdram(), saved_course(0, 4) + cr::kDistance, c.stored);
            write_u32(rdram(), totals_course(4) + cr::kDistance, c.stored);
            write_f32(rdram(), game::vehicle_record(0) + game::vehicle::kDistanceDriven, c.driven);
            run(game::routine::track_lighting_setup);
            EXPECT_EQ(mem_u32(rdram(), saved_course(0, 4) + cr::kDistance), c.after) << type << " " << hex(c.stored);
            EXPECT_EQ(mem_u32(rdram(), totals_course(4) + cr::kDistance), c.after);
        }
    }
}

// The first run is unfinished and the second finished, with the same time and lap. Races, timed
// runs and laps therefore reach 2, while list 2 receives 99.5 only once. This differs from the lap
// record update, which counts a race only for a finished vehicle.
TEST_F(RaceRecords, ATimedRunCountsEvenUnfinishedButOnlyAFinishedOneEntersTheRaceTimes) {
    track(5);
    const std::uint32_t vehicle = game::vehicle_record(0);
    write_f32(rdram(), vehicle + game::vehicle::kRaceTime, 99.5f);
    laps(0, {33.0f});
    run(game::routine::race_time_records_update);
    EXPECT_EQ(list(saved_course(0, 5), 2), (Times{}));
    write_u8(rdram(), vehicle + game::vehicle::kFinished, 1);
    run(game::routine::race_time_records_update);
    EXPECT_EQ(list(saved_course(0, 5), 2), (Times{99.5f, 0, 0, 0, 0}));
    EXPECT_EQ(list(saved_course(0, 5), 0), (Times{}));  // laps are not best-of entries here
    for (std::uint32_t counter : {cr::kRaces, cr::kTimedRuns, cr::kLaps})
        EXPECT_EQ(mem_u16(rdram(), saved_course(0, 5) + counter), 2);
    // Player 0 is named as the maker of the new race time; an untouched place would still read -1.
    EXPECT_EQ(markers(2)[0], 0);
}

// Player 1 sits between two players with data, so leaving the loop at it would lose player 2's
// records. Its lap of 31 has to be absent from the totals as well, which hold 30 and 32 only, and
// no commit is made for its cell.
TEST_F(RaceRecords, DeviationAPlayerWithoutSaveDataIsSkippedAndLaterPlayersStillGetTheirRecords) {
    saves_.players(3);
    saves_.without_data(1);
    track(0);
    laps(0, {30.0f});
    laps(1, {31.0f});
    laps(2, {32.0f});
    const Log log = run(game::routine::lap_records_update);
    EXPECT_EQ(log, (Log{"commit(" + hex(PlayerSaves::cell(0)) + ",0)", "commit(" + hex(PlayerSaves::cell(2)) + ",0)"}));
    // The player's link to its save cell must survive the skip unchanged.
    EXPECT_EQ(mem_u32(rdram(), game::player_record(1) + game::player_field::kSaveContext), PlayerSaves::cell(1));
    EXPECT_EQ(list(saved_course(2, 0), 0), (Times{32.0f, 0, 0, 0, 0}));
    EXPECT_EQ(list(totals_course(0), 0), (Times{30.0f, 32.0f, 0, 0, 0}));
    EXPECT_EQ(list(saved_course(1, 0), 0), (Times{}));
}

// Adds the event record address and a shortcut into player 0's save data to the same setup, for
// the records that are not kept per course.
class ArenaRecords : public RaceRecords {
protected:
    static constexpr std::uint32_t kEvent = 0x80152038u;
    std::uint32_t saved(std::uint32_t offset) { return PlayerSaves::data(0) + offset; }
};

// The per-minute value is score / minutes as a signed integer division, then compared as unsigned
// with the stored best: 100 / 4 = 25 replaces 5 but not 30. Two divisors need care, since zero
// minutes must skip the division and INT32_MIN / -1 has no result in C++ that fits 32 bits.
TEST_F(ArenaRecords, EventTotalsKeepUnsignedMaximaAndAMatchWithoutMinutesLeavesThePerMinuteBest) {
    namespace et = game::event_totals;
    track(16);
    // Track 16 has its totals in the third 64-byte slot, while the commit at the end is expected
    // under the track number 16.
    const std::uint32_t record = saved(game::kSavedEventTotals + 64 * 2);
    struct Case {
        std::uint32_t stored_combo, combo;
        std::uint32_t stored_per_minute;
        std::int32_t score, minutes;
        std::uint32_t combo_after, per_minute_after;
    };
    const Case cases[] = {
        {10, 20, 5, 100, 4, 20, 25},
        {0x7FFFFFFFu, 0x80000000u, 30, 100, 4, 0x80000000u, 30},  // unsigned: the top bit wins
        {0x80000000u, 5, 0, -100, 4, 0x80000000u, 0xFFFFFFE7u},   // -25 is a large unsigned value
        {1, 1, 7, 100, 0, 1, 7},                                  // no minutes: unchanged, no trap
        {1, 1, 7, INT32_MIN, -1, 1, 0x80000000u},                 // the console's quotient
    };
    for (const Case& c : cases) {
        // Score and minutes are sums, so they equal the row's own values only when the record
        // starts from zero. The minutes are kept in 16 bits: -1 reads back as 0xFFFF.
        fill(rdram(), record, 64, 0);
        write_u32(rdram(), record + et::kBestCombo, c.stored_combo);
        write_u32(rdram(), record + et::kBestPerMinute, c.stored_per_minute);
        write_u32(rdram(), kEvent + 8, c.combo);
        write_u32(rdram(), kEvent + 0x14, static_cast<std::uint32_t>(c.score));
        write_u32(rdram(), game::g_type4_minutes.address, static_cast<std::uint32_t>(c.minutes));
        run(game::routine::event_totals_update);
        EXPECT_EQ(mem_u32(rdram(), record + et::kBestCombo), c.combo_after);
        EXPECT_EQ(mem_u32(rdram(), record + et::kBestPerMinute), c.per_minute_after) << c.score << "/" << c.minutes;
        EXPECT_EQ(mem_u32(rdram(), record + et::kScore), static_cast<std::uint32_t>(c.score));
        EXPECT_EQ(mem_u16(rdram(), record + et::kMinutes), static_cast<std::uint16_t>(c.minutes));
    }
    // The event counts are signed halfwords and their sums are signed words, so kind 9 is read at
    // byte 18 and added at byte 36. 0xFFFE has to arrive as -2, not as 65534.
    write_u16(rdram(), kEvent + 0x48 + 2 * 9, 0xFFFE);  // kind 9: -2
    write_u16(rdram(), kEvent + 0x48, 3);
    fill(rdram(), record, 64, 0);
    const Log log = run(game::routine::event_totals_update);
    EXPECT_EQ(runtime::mem_s32(rdram(), record + et::kEventKinds + 36), -2);
    EXPECT_EQ(runtime::mem_s32(rdram(), record + et::kEventKinds), 3);
    EXPECT_EQ(log, (Log{"commit(" + hex(PlayerSaves::cell(0)) + ",16)"}));
}

// A run is completed with exactly one lap. The 60 with two laps would beat 70 but is not taken,
// and the 50 without a lap leaves the best empty. A best of 0 means no time yet, so 70 enters
// although it is larger.
TEST_F(ArenaRecords, ASingleRunIsBestOnlyWhenCompletedAndAnEmptyBestTakesTheFirst) {
    namespace sr = game::single_run;
    track(18);
    const std::uint32_t record = saved(game::kSavedSingleRun);
    const std::uint32_t totals = game::kTotalsSingleRun;
    struct Run {
        float time;
        std::uint8_t laps;
        float best_after;
    };
    const Run runs[] = {{50.0f, 0, 0.0f}, {70.0f, 1, 70.0f}, {60.0f, 2, 70.0f}, {65.0f, 1, 65.0f}, {66.0f, 1, 65.0f}};
    write_u8(rdram(), game::g_race_skip_ready_test.address, 1);
    for (const Run& r : runs) {
        write_f32(rdram(), game::vehicle_record(0) + game::vehicle::kRaceTime, r.time);
        write_u8(rdram(), game::g_vehicle_laps_done.address, r.laps);
        run(game::routine::single_run_stats_update);
        EXPECT_EQ(mem_f32(rdram(), record + sr::kBestTime), r.best_after);
        EXPECT_EQ(mem_f32(rdram(), totals + sr::kBestTime), r.best_after);
    }
    // The time of each run counts, completed or not: 50 + 70 + 60 + 65 + 66 = 311. Three of the
    // five runs have one lap.
    EXPECT_EQ(mem_f32(rdram(), record + sr::kTotalTime), 311.0f);
    EXPECT_EQ(mem_u16(rdram(), record + sr::kRuns), 5);
    EXPECT_EQ(mem_u16(rdram(), record + sr::kCompleted), 3);
    EXPECT_EQ(mem_u16(rdram(), record + sr::kSkipReadyRuns), 5);
    EXPECT_EQ(mem_u16(rdram(), record + sr::kSkipReadyCompleted), 3);
}

// Player 0 shares neither the winner's side nor a tie, so it is the only one without a win. The
// score for a player is its row without the diagonal: 3 - 2 + 1 = 2 for player 0.
TEST_F(ArenaRecords, AVersusWinGoesToTheWinnerItsSideAndATieAndScoresCountBySign) {
    namespace vr = game::versus_record;
    saves_.players(4);
    track(9);
    // Scores [row][column]: row scores against column.
    const std::int8_t scores[4][4] = {{0, 3, -2, 1}, {4, 0, 0, 0}, {-5, 1, 0, 2}, {0, 0, 6, 9}};
    for (std::uint32_t r = 0; r < 4; ++r)
        for (std::uint32_t c = 0; c < 4; ++c)
            write_u8(rdram(), game::g_player_score_bytes.address + 4 * r + c, static_cast<std::uint8_t>(scores[r][c]));
    write_u8(rdram(), game::g_finish_order.address, 2);  // player 2 won
    const std::uint8_t sides[6] = {1, 0, 0, 1, 1, 1};    // player 1 shares the winner's side
    for (std::uint32_t v = 0; v < 6; ++v) write_u8(rdram(), game::kVehicleSides + v, sides[v]);
    write_u8(rdram(), game::g_result_tie_flags.address + 3, 1);  // tie flag read by player index
    run(game::routine::versus_stats_update);
    const std::uint16_t wins[4] = {0, 1, 1, 1};
    const std::uint16_t score_for[4] = {2, 4, static_cast<std::uint16_t>(-2), 6};
    // The column adds up by size: player 0 has 4 + 5 = 9 against it, the 5 coming from player 2's
    // -5. The diagonal counts here but not in the player's own score: player 3 has 1 + 0 + 2 + 9 =
    // 12 against it and 6 for it.
    const std::uint16_t against[4] = {9, 4, 8, 12};
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t record = PlayerSaves::data(p) + game::kSavedVersus + 12 * 3;
        EXPECT_EQ(mem_u16(rdram(), record + vr::kMatches), 1);
        EXPECT_EQ(mem_u16(rdram(), record + vr::kWins), wins[p]) << p;
        EXPECT_EQ(mem_u16(rdram(), record + vr::kScoreFor), score_for[p]) << p;
        EXPECT_EQ(mem_u16(rdram(), record + vr::kScoreAgainst), against[p]) << p;
    }
    // Each of the four players adds its match to the shared record, so one match of four counts as
    // 4.
    EXPECT_EQ(mem_u16(rdram(), game::kTotalsVersus + 12 * 3 + vr::kMatches), 4);
}

// The commit's second argument shows which record was updated. A type also needs a track of its
// own kind: type 4 on track 2 and type 0 on track 15 commit nothing, just like type 7.
TEST_F(ArenaRecords, TheEvaluationFollowsTheGameTypeAndTypesAboveSixEvaluateNothing) {
    struct Case {
        std::int32_t type;
        std::int8_t track;
        std::string commit;  // "" = nothing
    };
    const Case cases[] = {{0, 2, "2"},   {3, 2, "2"}, {1, 2, "2"}, {2, 2, "2"}, {4, 15, "15"},
                          {5, 18, "18"}, {6, 7, "7"}, {7, 2, ""},  {4, 2, ""},  {0, 15, ""}};
    for (const Case& c : cases) {
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.type));
        track(c.track);
        const Log log = run(game::routine::track_lighting_setup);
        EXPECT_EQ(log, c.commit.empty() ? Log{} : Log{"commit(" + hex(PlayerSaves::cell(0)) + "," + c.commit + ")"})
            << c.type << " on " << int(c.track);
    }
}

}  // namespace race_records_test
}  // namespace world_test
