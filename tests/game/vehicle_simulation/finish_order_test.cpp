// The finish order and the race positions on hand-set records of six vehicles: finished
// vehicles by time (ties in race-record order), retired ones at the back by distance, racing
// ones between by truncated distance, and the one-second run-on after the last human player's
// finish, with the frame timer as recording fakes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/finish_order.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using Log = std::vector<std::string>;
namespace race = game::race;
namespace vehicle = game::vehicle;

constexpr float kLapLength = 100.0f;
// Part of the order value of a retired vehicle, chosen large against the finish times used here,
// so that retired vehicles sort behind the finishers.
constexpr float kRetiredBase = 1000.0f;

// Six vehicles race over three laps, with vehicle 0 as the one human player. Tests set distances
// first and then call finish() or retire(), since the finish routine these run also works out the
// places that places() reads back.
class FinishOrder : public ::testing::Test {
protected:
    FinishOrder() {
        test_support::GuestMachine::register_rows(game::finish_order_rows());
        calls_.add("timer_remaining", game::routine::frame_timer_remaining);
        // The fixed 3.0 seconds remaining makes the extension predictable: to leave one second,
        // the timer must be extended by 1 - 3 = -2, the value the run-on test expects. The amount
        // is read from register 12, which carries the first float argument.
        calls_.on("timer_remaining",
                  [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, 3.0f); });
        calls_.add("timer_extend", game::routine::frame_timer_extend, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "timer_extend(" + std::to_string(runtime::fpr_float(*ctx, 12)) + ")";
        });
        std::uint8_t* m = rdram();
        runtime::write_u8(m, game::g_race_record_count.address, 6);
        runtime::write_u16(m, game::g_race_vehicle_count.address, 6);
        runtime::write_u16(m, game::g_race_laps.address, 3);
        runtime::write_u16(m, game::g_player_count.address, 1);
        runtime::write_f32(m, game::g_lap_length.address, kLapLength);
        runtime::write_f32(m, game::kRetiredOrderBase, kRetiredBase);
        for (std::uint32_t v = 0; v < 6; ++v) {
            runtime::write_u16(m, game::vehicle_race_record(v) + race::kVehicleNumber, static_cast<std::uint16_t>(v));
            runtime::write_u8(m, game::vehicle_race_record(v) + race::kDriverKind, v == 0 ? 2 : 1);
            // 0xEE reads back as -18, which is no valid place, so a place that was not written can
            // be told from place 0.
            runtime::write_u8(m, game::vehicle_record(v) + vehicle::kPlace, 0xEE);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    void finish(std::uint32_t v, float time) {
        // Three laps equal the race length set in the constructor, which makes this a full finish.
        runtime::write_u8(rdram(), game::vehicle_race_record(v) + race::kLaps, 3);
        machine_.call().u32(v).f32(time).call(game::routine::vehicle_finish_record);
    }
    // Leaves the race after `laps` laps, `distance` along.
    void retire(std::uint32_t v, std::int8_t laps, float distance, float clock) {
        // Laps, state 2 and distance must all be in memory before the call, because the routine
        // takes just the vehicle number and the time as arguments.
        runtime::write_u8(rdram(), game::vehicle_race_record(v) + race::kLaps, static_cast<std::uint8_t>(laps));
        runtime::write_u8(rdram(), game::vehicle_record(v) + vehicle::kState, 2);
        runtime::write_f32(rdram(), game::vehicle_record(v) + vehicle::kProgress, distance);
        machine_.call().u32(v).f32(clock).call(game::routine::vehicle_finish_record);
    }
    void distance(std::uint32_t v, float d) {
        runtime::write_f32(rdram(), game::vehicle_record(v) + vehicle::kProgress, d);
    }
    // Indexed by vehicle number, with places counted from 0 for the leader.
    std::array<int, 6> places() {
        std::array<int, 6> out{};
        for (std::uint32_t v = 0; v < 6; ++v) out[v] = mem_s8(rdram(), game::vehicle_record(v) + vehicle::kPlace);
        return out;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(FinishOrder, FinishedRetiredAndRacingVehiclesTakeTheirBlocksOfPlaces) {
    distance(1, 250.5f);
    distance(2, 251.9f);  // truncates to 251: ahead of vehicle 1
    distance(4, 180.0f);
    // Vehicle 5 is entered before the faster vehicle 3, so the order of the calls cannot pass for
    // the order of the times.
    finish(5, 90.0f);
    finish(3, 85.0f);
    retire(0, 1, 150.0f, 100.0f);
    // Finished: 3 (85) then 5 (90); retired: 0 last; racing by distance: 2, 1, 4.
    EXPECT_EQ(places(), (std::array<int, 6>{5, 3, 2, 0, 4, 1}));
    EXPECT_EQ(mem_f32(rdram(), game::vehicle_record(0) + vehicle::kFinishTime), 100.0f) << "keeps the time passed in";
}

TEST_F(FinishOrder, EqualTimesAndEqualTruncatedDistancesKeepRaceRecordOrder) {
    distance(1, 40.2f);
    distance(2, 40.9f);
    // Vehicle 4 is entered first with the same time, yet vehicle 3 must lead: the tie goes to the
    // lower race record, not to the earlier call.
    finish(4, 60.0f);
    finish(3, 60.0f);
    EXPECT_EQ(places()[3], 0);
    EXPECT_EQ(places()[4], 1);
    EXPECT_EQ(places()[1], 2) << "40.2 and 40.9 count as equal";
    EXPECT_EQ(places()[2], 3);
}

TEST_F(FinishOrder, RetiredVehiclesAreOrderedByDistanceBehindEveryFinisher) {
    // A slow time of 500 still beats the retired values of 1680 and 1780, although the times
    // passed for the retired vehicles, 30 and 40, are shorter.
    finish(1, 500.0f);
    retire(2, 2, 220.0f, 30.0f);
    retire(3, 1, 120.0f, 40.0f);
    // Values 900 + 1000 - distance: 1680 for vehicle 2, 1780 for vehicle 3.
    EXPECT_EQ(places()[1], 0);
    // The racing vehicles 0, 4 and 5 fill places 1 to 3, which leaves the last two for the retired
    // ones.
    EXPECT_EQ(places()[2], 4);
    EXPECT_EQ(places()[3], 5);
}

TEST_F(FinishOrder, AVehicleRetiredAfterItsLastLapIsOrderedByItsTime) {
    finish(1, 80.0f);
    // State 2 marks it as retired, but with all three laps done its time of 70 counts and beats
    // 80. The distance of 10 plays no part.
    retire(2, 3, 10.0f, 70.0f);
    EXPECT_EQ(places()[2], 0);
    EXPECT_EQ(places()[1], 1);
}

TEST_F(FinishOrder, TheRaceRunsOnOneSecondOnlyWhenTheLastHumanPlayerFinishes) {
    struct Case {
        std::int32_t game_type;
        std::int16_t players;
        std::vector<std::uint32_t> finishing;  // in order
        // The value 99 matches no index, so no finish in that case may touch the timer.
        std::size_t extended_after;            // index into finishing, or none
    };
    const Case cases[] = {
        {0, 1, {0}, 0},
        {0, 2, {0, 1}, 1},   // both human players
        {2, 2, {0}, 0},      // playback: vehicle 0 alone counts
        {0, 2, {2, 0}, 99},  // a computer vehicle and one of two players
    };
    for (const Case& c : cases) {
        test_support::GuestMachine::register_rows(game::finish_order_rows());
        for (std::uint32_t v = 0; v < 6; ++v) {
            // The cases share one machine, so the finished flags here and the count of finished
            // players below must go back to 0, or finishes from an earlier case would count in
            // this one.
            runtime::write_u8(rdram(), game::vehicle_record(v) + vehicle::kFinished, 0);
            // Vehicles 0 and 1 are marked human in each case, even with one player, so the first
            // case also shows that the player count limits how many finishes are awaited.
            runtime::write_u8(rdram(), game::vehicle_race_record(v) + race::kDriverKind, v < 2 ? 2 : 1);
        }
        runtime::write_u8(rdram(), game::g_players_finished.address, 0);
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(c.players));
        for (std::size_t k = 0; k < c.finishing.size(); ++k) {
            // Clearing before each finish ties the timer calls to the very finish that caused
            // them.
            calls_.clear();
            finish(c.finishing[k], 50.0f + static_cast<float>(k));
            const Log expected = k == c.extended_after ? Log{"timer_remaining", "timer_extend(-2.000000)"} : Log{};
            EXPECT_EQ(calls_.log(), expected) << "type " << c.game_type << " players " << c.players << " finish " << k;
        }
    }
}

TEST_F(FinishOrder, PositionsWithNoRaceRecordsWriteNothing) {
    runtime::write_u8(rdram(), game::g_race_record_count.address, 0);
    machine_.call().call(game::routine::race_positions_update);
    // The cast is needed because places are read as signed bytes: the untouched 0xEE comes back as
    // -18, not 238.
    EXPECT_EQ(places()[0], static_cast<std::int8_t>(0xEE));
}

}  // namespace
}  // namespace vehicle_simulation_test
