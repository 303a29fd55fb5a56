// The reset watch frame by frame on scripted positions and clocks, with recording fakes for the
// route locating and the reset to the track: falls, the 6 and 12 s stuck waits, the held
// stages of 3.5 and 2.25 s, the readiness test, blinking and the farthest main-path mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/reset_watch.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test::reset_watch {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;
using Log = std::vector<std::string>;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace r = game::routine;

// Guest address where the last test writes its main path points; the path header is pointed at it.
constexpr std::uint32_t kMainPoints = 0x80610000u;

std::uint32_t rec(std::uint32_t v) { return game::vehicle_race_record(v); }
std::uint32_t veh(std::uint32_t v) { return game::vehicle_record(v); }

// The constructor puts six vehicles in a normal driving state: settled, no respawn pending, speed
// 30 and a race clock well past the start. Each test then disturbs a few fields and runs one
// routine a frame, so what the log shows comes from those fields.
class ResetWatch : public ::testing::Test {
protected:
    ResetWatch() {
        test_support::GuestMachine::register_rows(game::reset_watch_rows());
        // The second argument is the address of a race record. Subtracting record 0 and dividing
        // by the record size of 2056 turns it into an index, so the log reads "locate(2,1)" for
        // vehicle 1. The first number is the plain first argument and not the vehicle: it is 2 for
        // vehicle 1 and vehicle 2 alike.
        calls_.add("locate", r::vehicle_route_locate, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "locate(" + std::to_string(ctx->r[runtime::kA0]) + "," +
                   std::to_string((static_cast<std::uint32_t>(ctx->r[runtime::kA1]) - rec(0)) / 2056) + ")";
        });
        calls_.add("reset_to_track", r::vehicle_reset_to_track, 2);
        std::uint8_t* m = rdram();
        // 20 seconds is past the first five, during which slow vehicles are not timed.
        runtime::write_f32(m, game::g_race_clock.address, 20.0f);
        runtime::write_u32(m, game::g_game_mode.address, 0x400000);
        runtime::write_u32(m, game::g_game_type.address, 0);
        runtime::write_u8(m, game::g_race_record_count.address, 6);
        runtime::write_f32(m, game::kStuckPaceThreshold, 0.5f);
        for (std::uint32_t v = 0; v < 6; ++v) {
            write_s16(m, rec(v) + race::kVehicleNumber, static_cast<std::int32_t>(v));
            // -1 stands for no respawn pending. A 0 would count as pending and make the vehicle
            // not ready.
            write_s16(m, rec(v) + race::kRespawnState, -1);
            runtime::write_u8(m, rec(v) + race::kSettledLatchB, 1);
            runtime::write_f32(m, rec(v) + race::kDesiredSpeed, 1.0f);
            runtime::write_f32(m, rec(v) + race::kSpeed, 30.0f);
        }
        // Vehicles 1 and 2 are watched plain computer vehicles.
        write_s16(m, rec(1) + race::kPlainComputer, 1);
        write_s16(m, rec(2) + race::kPlainComputer, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Runs one frame of the watch with the given clock for vehicle 1 and returns only that frame's
    // calls, as the log is cleared first. The clocks of the other vehicles are left alone.
    Log watch(float clock_of_1) {
        runtime::write_f32(rdram(), rec(1) + race::kLastStepClock, clock_of_1);
        calls_.clear();
        machine_.call().call(r::vehicles_reset_watch);
        return calls_.log();
    }
    bool ready(std::uint32_t v) { return machine_.call().u32(v).call(r::vehicle_ready_test) == 1; }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(ResetWatch, AVehicleIsReadyOnlyWhenDrivingNormally) {
    EXPECT_TRUE(ready(3));
    struct Case {
        const char* what;
        std::uint32_t field;
        std::uint32_t value;
    };
    // One field at a time is spoilt and then restored, so each row alone must make vehicle 3 not
    // ready.
    for (const Case c :
         {Case{"reset stage", veh(3) + vehicle::kResetStage, 1}, Case{"crashed", rec(3) + race::kCrashed, 1},
          Case{"respawn pending", rec(3) + race::kRespawnState, 0},
          Case{"not settled", rec(3) + race::kSettledLatchB, 0}, Case{"just placed", rec(3) + race::kRoutePlaced, 1}}) {
        const std::uint8_t old = mem_u8(rdram(), c.field);
        // Writes a single byte even where the field is wider. For the respawn state, which holds
        // -1 in a halfword, one zero byte is enough to make it differ from -1.
        runtime::write_u8(rdram(), c.field, static_cast<std::uint8_t>(c.value));
        EXPECT_FALSE(ready(3)) << c.what;
        runtime::write_u8(rdram(), c.field, old);
    }
    // With six race records the valid vehicles are 0 to 5, so an index of 6 finds no record and is
    // not ready.
    EXPECT_FALSE(ready(6));
}

TEST_F(ResetWatch, ACrashedVehicleIsHeldThenPutBackAfterTheWait) {
    // The wait depends on the game type: 3.5 s in type 0 and 2.25 s in type 6.
    for (const auto& [game_type, wait] : {std::pair{0, 3.5f}, std::pair{6, 2.25f}}) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(game_type));
        // Puts the stage and the crash flag back for each game type, since the pass before leaves
        // the vehicle in stage 2.
        runtime::write_u8(rdram(), veh(2) + vehicle::kResetStage, 0);
        runtime::write_u8(rdram(), rec(2) + race::kCrashed, 1);
        runtime::write_f32(rdram(), rec(2) + race::kLastStepClock, 10.0f);
        calls_.clear();
        machine_.call().u32(2).call(r::vehicle_reset_stage_update);
        EXPECT_EQ(calls_.log(), Log{"locate(2,2)"});
        EXPECT_EQ(mem_u8(rdram(), veh(2) + vehicle::kResetStage), 1);
        EXPECT_EQ(mem_u8(rdram(), veh(2) + vehicle::kResetPlaced), 255);
        // The stage is timed from the vehicle's own step clock at the moment the hold begins.
        EXPECT_EQ(mem_f32(rdram(), veh(2) + vehicle::kResetStageClock), 10.0f);
        // Exactly the wait is not enough: in game type 0 the vehicle is still held at 13.5 and
        // moves on at 13.51.
        runtime::write_f32(rdram(), rec(2) + race::kLastStepClock, 10.0f + wait);
        machine_.call().u32(2).call(r::vehicle_reset_stage_update);
        EXPECT_EQ(mem_u8(rdram(), veh(2) + vehicle::kResetStage), 1) << game_type;
        runtime::write_f32(rdram(), rec(2) + race::kLastStepClock, 10.01f + wait);
        machine_.call().u32(2).call(r::vehicle_reset_stage_update);
        EXPECT_EQ(mem_u8(rdram(), veh(2) + vehicle::kResetStage), 2) << game_type;
    }
    // A retired vehicle is not held.
    runtime::write_u8(rdram(), veh(3) + vehicle::kState, 1);
    // The same crash flag that started the hold for vehicle 2 must leave the stage at 0 here,
    // because the state is 1.
    runtime::write_u8(rdram(), rec(3) + race::kCrashed, 1);
    machine_.call().u32(3).call(r::vehicle_reset_stage_update);
    EXPECT_EQ(mem_u8(rdram(), veh(3) + vehicle::kResetStage), 0);
}

TEST_F(ResetWatch, AFallResetsOneVehicleAFrameInEveryGameType) {
    runtime::write_u32(rdram(), game::g_game_type.address, 5);
    // Offset 4 in the position is the height. Vehicle 1 is barely below -190 and vehicle 2 far
    // below.
    runtime::write_f32(rdram(), veh(1) + vehicle::kPosition + 4, -190.5f);
    runtime::write_f32(rdram(), veh(2) + vehicle::kPosition + 4, -300.0f);
    runtime::write_f32(rdram(), veh(3) + vehicle::kPosition + 4, -300.0f);  // not watched
    // Vehicles 1 and 2 have both fallen, but a frame resets only the first one found; vehicle 2
    // has to wait for a later frame.
    EXPECT_EQ(watch(20.0f), Log{"reset_to_track(1,0)"});
    EXPECT_EQ(mem_u8(rdram(), rec(1) + race::kResetIssued), 1);
    // Already being reset: the next one.
    runtime::write_u8(rdram(), veh(1) + vehicle::kResetStage, 2);
    EXPECT_EQ(watch(20.0f), Log{"reset_to_track(2,0)"});
    // Vehicle 2 is now retired and vehicle 1 still in its reset stage, so no fallen vehicle is
    // left to reset. Vehicle 3 is still down but is not a watched one.
    runtime::write_u8(rdram(), veh(2) + vehicle::kState, 1);
    EXPECT_TRUE(watch(20.0f).empty());
}

TEST_F(ResetWatch, ASlowVehicleIsPutBackAfterSixSecondsOrTwelveWhileItsPlayerHoldsOn) {
    runtime::write_f32(rdram(), rec(1) + race::kSpeed, 10.0f);
    EXPECT_TRUE(watch(30.0f).empty());  // timing starts
    EXPECT_EQ(mem_f32(rdram(), rec(1) + race::kStuckClock), 30.0f);
    // 36 - 30 is exactly 6 seconds, which is not past the wait; 36.5 is.
    EXPECT_TRUE(watch(36.0f).empty());
    EXPECT_EQ(watch(36.5f), Log{"locate(2,1)"});
    // A stuck vehicle goes straight to stage 2, without the held stage 1 that a crash goes
    // through.
    EXPECT_EQ(mem_u8(rdram(), veh(1) + vehicle::kResetStage), 2);
    EXPECT_EQ(mem_s8(rdram(), veh(1) + vehicle::kState), -1);
    // A stuck clock of 0 means not timing, so the next slow spell starts its wait afresh.
    EXPECT_EQ(mem_f32(rdram(), rec(1) + race::kStuckClock), 0.0f);

    // Player 0 drives vehicle 1 and holds a patience button.
    runtime::write_u8(rdram(), veh(1) + vehicle::kResetStage, 0);
    runtime::write_u8(rdram(), veh(1) + vehicle::kState, 0);
    runtime::write_u8(rdram(), game::player_record(0) + game::player_field::kIndex, 1);
    // The held buttons share bit 0x10 with the patience buttons, and that overlap is what doubles
    // the wait. The extra bit 0x8000 shows that other buttons may be held too.
    runtime::write_u32(rdram(), game::player_record(0) + game::player_field::kHeld, 0x8010);
    runtime::write_u32(rdram(), game::player_record(0) + game::player_field::kPatienceButtons, 0x10);
    // Timing restarts at 40, so 46.5 is 6.5 s in, past the short wait but not the long one, and
    // 52.5 is 12.5 s in, past both.
    watch(40.0f);
    EXPECT_TRUE(watch(46.5f).empty());
    EXPECT_EQ(watch(52.5f), Log{"locate(2,1)"});
}

TEST_F(ResetWatch, FastFinishedOrEarlyVehiclesAreNotTimedButAStuckDriverGoesAtOnce) {
    struct Case {
        const char* what;
        std::uint32_t field;
        std::uint32_t value;
        bool timed;
    };
    // Vehicle 1 gets one setting a row. The speed and pace values are float bit patterns, as they
    // are written as raw words, and the last row is the control that must be timed.
    for (const Case c : {Case{"fast", rec(1) + race::kSpeed, 0x41C80000u /* 25.0 */, false},
                         Case{"finished", veh(1) + vehicle::kFinished, 1, false},
                         Case{"players finished", game::g_players_finished.address, 1, false},
                         Case{"game type 1", game::g_game_type.address, 1, false},
                         Case{"slow pace wanted", rec(1) + race::kDesiredSpeed, 0x3F000000u /* 0.5 */, false},
                         Case{"slow", rec(1) + race::kSpeed, 0x41200000u /* 10.0 */, true}}) {
        runtime::write_f32(rdram(), rec(1) + race::kStuckClock, 0.0f);
        // Saves the whole aligned word around the field, so the same restore at the end of the
        // pass serves byte and word fields.
        const std::uint32_t old = mem_u32(rdram(), c.field & ~3u);
        // These two are byte fields. A word write there would also change the bytes next to them.
        if (c.field == game::g_players_finished.address || c.field == veh(1) + vehicle::kFinished) {
            runtime::write_u8(rdram(), c.field, static_cast<std::uint8_t>(c.value));
        } else {
            runtime::write_u32(rdram(), c.field, c.value);
        }
        watch(30.0f);
        // If timing starts, the stuck clock takes the vehicle's clock of 30, so any nonzero value
        // means timed.
        EXPECT_EQ(mem_f32(rdram(), rec(1) + race::kStuckClock) != 0.0f, c.timed) << c.what;
        runtime::write_u32(rdram(), c.field & ~3u, old);
    }
    // The speed is back at 30 by now, so neither slowness nor a wait can cause this reset: the
    // driver's own stuck flag is enough.
    runtime::write_u16(rdram(), rec(1) + race::kDriverStuck, 1);
    EXPECT_EQ(watch(30.0f), Log{"locate(2,1)"});
    // Before five seconds of race nothing is timed and the timers are cleared.
    runtime::write_f32(rdram(), rec(2) + race::kStuckClock, 3.0f);
    runtime::write_f32(rdram(), game::g_race_clock.address, 4.9f);
    runtime::write_u8(rdram(), veh(1) + vehicle::kResetStage, 0);
    EXPECT_TRUE(watch(30.0f).empty());
    EXPECT_EQ(mem_f32(rdram(), rec(2) + race::kStuckClock), 0.0f);
}

TEST_F(ResetWatch, ARespawnedVehicleBlinksLongerAtFirstThenShorter) {
    write_s16(rdram(), rec(4) + race::kActive, 1);
    runtime::write_u8(rdram(), veh(4) + vehicle::kBlinking, 1);
    runtime::write_f32(rdram(), veh(4) + vehicle::kBlinkStartClock, 0.0f);
    // Frames of blink bit: on phases of 3 frames in the first two seconds, 2, then 1; off 1.
    std::string seen;
    for (int frame = 0; frame < 24; ++frame) {
        // Eight frames in each of three spans since the blink began at clock 0: 0.5 s, 2.5 s and
        // 4.5 s.
        const float clock = frame < 8 ? 0.5f : frame < 16 ? 2.5f : 4.5f;
        runtime::write_f32(rdram(), rec(4) + race::kLastStepClock, clock);
        machine_.call().call(r::vehicles_flash_update);
        // Bit 0x8 of the race record's flags is the blink bit; it is drawn as # when set.
        seen += (mem_u32(rdram(), rec(4) + race::kFlags) & 0x8) != 0 ? '#' : '.';
    }
    // A phase keeps the length it began with: the two-frame phase that starts in frame 15 runs on
    // through frame 16, although the clock has by then reached the span of one-frame phases.
    EXPECT_EQ(seen, ".###.###.##.##.##.#.#.#.");
    // Stopped blinking: the bit is cleared.
    runtime::write_u8(rdram(), veh(4) + vehicle::kSettledLatchB, 1);
    machine_.call().call(r::vehicles_flash_update);
    EXPECT_EQ(mem_u32(rdram(), rec(4) + race::kFlags) & 0x8, 0u);
}

TEST_F(ResetWatch, TheFarthestMarkIsAnEvenPointNotBehindTheVehicleAndOnlyGrows) {
    runtime::write_u16(rdram(), game::g_path_header_data.address + game::path_header::kMainCount, 20);
    runtime::write_u32(rdram(), game::g_path_header_data.address + game::path_header::kMainPoints, kMainPoints);
    // A point takes 6 bytes, three halfwords, and only the third, its z, is set. Point k therefore
    // lies at z = 10 k, and the path runs from 0 to 190.
    for (std::int32_t k = 0; k < 20; ++k) write_s16(rdram(), kMainPoints + 6 * k + 4, 10 * k);
    runtime::write_f32(rdram(), game::kProgressMarkReach, 1000.0f);
    struct Case {
        float z;
        std::int16_t mark;
    };
    // Nearest 7: 6. Nearest 8 ahead of it: 8. Nearest 10, behind it: 8 (kept). Far away: kept.
    for (const Case c :
         {Case{71.0f, 6}, Case{81.0f, 8}, Case{99.0f, 8}, Case{500.0f, 8}, Case{121.0f, 12}, Case{30.0f, 12}}) {
        runtime::write_f32(rdram(), veh(0) + vehicle::kPosition + 8, c.z);
        machine_.call().call(r::path_progress_mark_update);
        EXPECT_EQ(runtime::mem_s16(rdram(), rec(0) + race::kFarthestMainPoint), c.mark) << c.z;
    }
}

}  // namespace
}  // namespace vehicle_simulation_test::reset_watch
