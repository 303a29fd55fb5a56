// The race end test as a table over the rule flags, the players' laps and speeds, and the game
// types, and the timed end of a two-player elimination race frame by frame.
#include <gtest/gtest.h>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/race_end.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test {
namespace {

namespace race = game::race;

// GoogleTest builds a new fixture for each test, so the tests share no guest memory, but the cases
// inside one test do. The constructor lays out three race records and a race of 2 laps; a test
// then sets the rule flags and the vehicles and calls check(), which returns the routine's result
// as an unsigned word.
class RaceEnd : public ::testing::Test {
protected:
    RaceEnd() {
        test_support::GuestMachine::register_rows(game::race_end_rows());
        std::uint8_t* m = rdram();
        runtime::write_u8(m, game::g_race_record_count.address, 3);
        runtime::write_u16(m, game::g_race_laps.address, 2);
        runtime::write_f32(m, game::g_frame_seconds.address, 1.5f);
        // Gives race record v the vehicle number v, so that record and vehicle indices agree
        // throughout these tests.
        for (std::uint32_t v = 0; v < 3; ++v) {
            runtime::write_u16(m, game::vehicle_race_record(v) + race::kVehicleNumber, static_cast<std::uint16_t>(v));
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t check() { return machine_.call().call(game::routine::race_end_check); }

    // Vehicle v: driver kind, laps, speed.
    void set(std::uint32_t v, std::uint8_t kind, std::uint8_t laps, float speed) {
        // The tests pass kind 2 for a player and 1 for a computer vehicle.
        const std::uint32_t r = game::vehicle_race_record(v);
        runtime::write_u8(rdram(), r + race::kDriverKind, kind);
        runtime::write_u8(rdram(), r + race::kLaps, laps);
        runtime::write_f32(rdram(), r + race::kSpeed, speed);
    }

    test_support::GuestMachine machine_;
};

TEST_F(RaceEnd, ThePlayersMustBeAtRestAsTheRulesSay) {
    struct Case {
        const char* what;
        std::uint8_t eliminates;
        std::int32_t game_type;
        float speed0, speed1;  // vehicles 0 and 1 are players; vehicle 2 a computer at speed 50
        std::uint8_t laps1;
        std::int16_t type4_end;
        std::uint32_t expected;
    };
    // With the race set to 2 laps, laps1 of 2 means player 1 has finished and 1 means he has not.
    // Player 0 has always finished, so player 1 decides the rows that turn on laps.
    const Case cases[] = {
        {"both at rest", 0, 0, 0.0f, 5.0f, 2, 0, 1},
        {"5.0 exactly is at rest, just above is not", 0, 0, 5.0f, 5.001f, 2, 0, 0},
        {"a moving player who has not finished holds the race", 0, 0, 0.0f, 30.0f, 1, 0, 0},
        {"eliminating: an unfinished player is not waited for", 1, 0, 0.0f, 30.0f, 1, 0, 1},
        {"eliminating: a finished player must stop", 1, 0, 0.0f, 30.0f, 2, 0, 0},
        {"playback: only the first race record", 0, 2, 0.0f, 30.0f, 2, 0, 1},
        {"game type 4: at rest gives the end flag's low half", 0, 4, 0.0f, 0.0f, 2, 1, 1},
        {"game type 4: no end flag yet", 0, 4, 0.0f, 0.0f, 2, 0, 0},
        {"game type 4: moving", 0, 4, 9.0f, 0.0f, 2, 1, 0},
    };
    // Each pass writes all the inputs again, since the guest memory carries over from one row to
    // the next. The timed end stays off so that only speeds, laps and flags decide the result.
    for (const Case& c : cases) {
        runtime::write_u8(rdram(), game::g_reset_eliminates.address, c.eliminates);
        runtime::write_u16(rdram(), game::g_player_count.address, 2);
        runtime::write_u32(rdram(), game::g_timed_end_enabled.address, 0);
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        // Going through uint16_t keeps the upper half of the word 0: an end flag of 1 is stored as
        // 0x00000001.
        runtime::write_u32(rdram(), game::g_game_type4_end.address, static_cast<std::uint16_t>(c.type4_end));
        set(0, 2, 2, c.speed0);
        set(1, 2, c.laps1, c.speed1);
        set(2, 1, 0, 50.0f);
        EXPECT_EQ(check(), c.expected) << c.what;
    }
}

TEST_F(RaceEnd, ATwoPlayerEliminationRaceEndsFourSecondsAfterTheFirstPlayerFinishes) {
    runtime::write_u8(rdram(), game::g_reset_eliminates.address, 1);
    runtime::write_u16(rdram(), game::g_player_count.address, 2);
    runtime::write_u32(rdram(), game::g_timed_end_enabled.address, 1);
    // One second a frame makes the timer count calls in whole numbers, which floats hold exactly,
    // so the comparisons below can be exact.
    runtime::write_f32(rdram(), game::g_frame_seconds.address, 1.0f);
    set(0, 2, 1, 40.0f);
    set(1, 2, 1, 40.0f);
    // Both players have 1 of 2 laps, so the race goes on and the timer must not have started.
    EXPECT_EQ(check(), 0u);
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_race_end_timer.address), 0.0f);
    set(1, 2, 2, 40.0f);
    EXPECT_EQ(check(), 0u) << "the call that starts the timer";
    // The call that first sees a finished player already adds its own frame, so the timer reads
    // 1.0 and not 0.
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_race_end_timer.address), 1.0f);
    EXPECT_EQ(check(), 0u) << "2.0";
    EXPECT_EQ(check(), 0u) << "3.0";
    EXPECT_EQ(check(), 0u) << "exactly 4.0 is not past";
    // The fifth call since the finish takes the timer past 4.0. The race ends although both
    // players still drive at 40 and player 0 has not finished, which shows that the timer
    // overrides the wait for them.
    EXPECT_EQ(check(), 1u) << "5.0";
}

}  // namespace
}  // namespace vehicle_simulation_test
