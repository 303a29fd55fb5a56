// The simulation step on plain guest memory with recording fakes at the guest addresses of
// what it calls (the per-vehicle step records the vehicle it got in s4): the gates, the
// computer schedule and its round-robin cursor, step times since each vehicle's own last step,
// a drop-out during a step, an empty computer list, the players' reset requests, playback
// ticks, pose publishing, the clutch rule and the sound listeners.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/simulation_step.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using Log = std::vector<std::string>;
namespace race = game::race;
namespace vehicle = game::vehicle;

constexpr float kTick = 0.5f;  // a power of two keeps the products exact
// Schedule rows written over the table's ROM address: row 0 (1, 2, -1), row 1 (1, 1, -1),
// row 2 (2, -1, 0).
constexpr std::int16_t kSchedule[] = {1, 2, -1, 1, 1, -1, 2, -1, 0};

// One simulation step runs for real against recording fakes. step() returns the calls of that step
// alone, in order, while the tick count, schedule column, round-robin cursor and last step times
// stay in guest memory. Tests that call it repeatedly rely on that carry-over.
class SimulationStep : public ::testing::Test {
protected:
    SimulationStep() {
        test_support::GuestMachine::register_rows(game::simulation_step_rows());
        // The vehicle number arrives in s4 and not as an ordinary argument, so this entry builds
        // its own log text instead of giving an argument count.
        calls_.add("step", game::routine::vehicles_step, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "step(" + std::to_string(ctx->r[runtime::kS4]) + ")";
        });
        calls_.add("controls", game::routine::players_controls_update);
        calls_.add("playback", game::routine::vehicle_controls_playback, 1);
        calls_.add("contacts", game::routine::vehicles_pair_contacts);
        calls_.add("event_reset", game::routine::vehicle_event_record_reset, 1);
        calls_.add("reset_to_track", game::routine::vehicle_reset_to_track, 2);
        calls_.add("poses", game::routine::vehicles_pose_update);
        calls_.add("listener", game::routine::emitter_vectors_set, 1);
        std::uint8_t* m = rdram();
        // In this mode the simulation runs and players may ask for a reset; 0x200000 runs too but
        // refuses resets.
        runtime::write_u32(m, game::g_game_mode.address, 0x400000u);
        runtime::write_u16(m, game::g_sim_enabled.address, 1);
        runtime::write_f32(m, game::g_seconds_per_tick.address, kTick);
        for (std::uint32_t k = 0; k < std::size(kSchedule); ++k)
            write_s16(m, game::g_cpu_schedule + 2 * k, kSchedule[k]);
        // A respawn state of -1 means none is pending, which both a normal step and a granted
        // reset need.
        for (std::uint32_t v = 0; v < 6; ++v) {
            write_s16(m, game::vehicle_race_record(v) + race::kVehicleNumber, static_cast<std::int32_t>(v));
            write_s16(m, game::vehicle_race_record(v) + race::kRespawnState, -1);
        }
        // Player 0 drives vehicle 0; computer vehicles 2 to 5.
        write_s16(m, game::g_player_vehicle_count.address, 1);
        runtime::write_u8(m, game::player_record(0) + game::player_field::kIndex, 0);
        runtime::write_u32(m, game::vehicle_record(0) + vehicle::kPlayerRecord, game::player_record(0));
        // Vehicle 1 is neither the player's nor in this list, so no step reaches it.
        set_computers({2, 3, 4, 5});
        // Row 1 steps one computer vehicle a tick; tests that need another pace choose their own
        // row.
        schedule_row(1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    // Entries past the new size keep their old numbers, so the count alone marks the end of the
    // list. The cursor goes back to 0, so a test that wants another start must set it after this
    // call.
    void set_computers(const std::vector<std::int16_t>& list) {
        for (std::uint32_t k = 0; k < list.size(); ++k)
            write_s16(rdram(), game::g_cpu_vehicle_list.address + 2 * k, list[k]);
        write_s16(rdram(), game::g_cpu_vehicle_count.address, static_cast<std::int32_t>(list.size()));
        write_s16(rdram(), game::g_cpu_step_cursor.address, 0);
    }
    // Current and base row get the same number, so the schedule stays on this row whichever of the
    // two a step goes by.
    void schedule_row(std::int16_t row) {
        write_s16(rdram(), game::g_cpu_schedule_row.address, row);
        write_s16(rdram(), game::g_cpu_schedule_base_row.address, row);
        write_s16(rdram(), game::g_cpu_schedule_col.address, 0);
    }
    Log step() {
        // Clearing first keeps calls of earlier steps out of the returned log.
        calls_.clear();
        machine_.call().call(game::routine::simulation_step);
        return calls_.log();
    }
    // The vehicles stepped by the last step, computer ones only.
    static int computer_steps(const Log& log) {
        int n = 0;
        // rfind with position 0 is a prefix test. The player's own step(0) is left out, and each
        // match adds 1.
        for (const auto& line : log) n += line.rfind("step(", 0) == 0 && line != "step(0)";
        return n;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(SimulationStep, NothingMovesOutsideTheRaceModesOrWhileTheSimulationIsOff) {
    struct Case {
        std::uint32_t mode;
        std::uint16_t enabled;
        bool runs;
    };
    // The third case has a running mode but the simulation switched off, so both gates are tested
    // separately.
    for (const Case c : {Case{0x0, 1, false}, Case{0x1000, 1, false}, Case{0x400000, 0, false}, Case{0x8, 1, true},
                         Case{0x200000, 1, true}}) {
        runtime::write_u32(rdram(), game::g_game_mode.address, c.mode);
        runtime::write_u16(rdram(), game::g_sim_enabled.address, c.enabled);
        // All cases share one machine and the tick count accumulates, so each compares with its
        // own starting value.
        const std::int32_t before = mem_s32(rdram(), game::g_race_ticks.address);
        const Log log = step();
        EXPECT_EQ(mem_s32(rdram(), game::g_race_ticks.address), before + (c.runs ? 1 : 0)) << std::hex << c.mode;
        // An empty log means that a gated step does not even update the controls.
        EXPECT_EQ(log.empty(), !c.runs) << std::hex << c.mode;
    }
    // Two of the five cases run, and only those advance the clock: 2 x 0.5 = 1.0 s.
    EXPECT_EQ(mem_f32(rdram(), game::g_race_clock.address), 2 * kTick);
}

TEST_F(SimulationStep, ARowOfOneTwoStepsTwoThenOneComputerVehicleInTurn) {
    // The row is 1, 2, -1 with the column at 0, yet the first step takes two vehicles: the column
    // moves on before it is read. Next it meets -1, goes back to column 0 and takes one.
    schedule_row(0);
    std::vector<int> counts;
    Log all;
    for (int k = 0; k < 4; ++k) {
        const Log log = step();
        counts.push_back(computer_steps(log));
        for (const auto& line : log)
            if (line.rfind("step(", 0) == 0 && line != "step(0)") all.push_back(line);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 2, 1}));
    // Six computer steps over four vehicles: after 5 the cursor wraps to the head of the list.
    EXPECT_EQ(all, (Log{"step(2)", "step(3)", "step(4)", "step(5)", "step(2)", "step(3)"}));
}

// A step time is the number of ticks since that vehicle's own last step times the tick length.
// Vehicle 2 last ran at ticks 3 and 5, so it gets 2 x 0.5 = 1.0 s.
TEST_F(SimulationStep, VehiclesSteppedOnAlternateTicksGetTwiceTheTick) {
    set_computers({2, 3});
    for (int k = 0; k < 5; ++k) step();
    // Ticks 1..5: vehicle 2 at 1, 3, 5; vehicle 3 at 2, 4.
    EXPECT_EQ(mem_f32(rdram(), game::vehicle_race_record(2) + race::kStepSeconds), 2 * kTick);
    EXPECT_EQ(mem_f32(rdram(), game::vehicle_race_record(3) + race::kStepSeconds), 2 * kTick);
    // The fifth tick belongs to vehicle 2, so vehicle 3 keeps the tick and clock of its step at
    // tick 4.
    EXPECT_EQ(mem_s32(rdram(), game::vehicle_race_record(3) + race::kLastStepTick), 4);
    EXPECT_EQ(mem_f32(rdram(), game::vehicle_race_record(3) + race::kLastStepClock), 4 * kTick);
    EXPECT_EQ(mem_f32(rdram(), game::vehicle_race_record(0) + race::kStepSeconds), kTick) << "the player every tick";
}

TEST_F(SimulationStep, AVehicleDroppingOutDuringItsStepLeavesTheCursorOnTheNextOne) {
    schedule_row(2);  // two a tick
    // Position 1 holds vehicle 3, so it is the first computer vehicle of this step.
    write_s16(rdram(), game::g_cpu_step_cursor.address, 1);
    // Vehicle 3 (list position 1 of 4) drops out: the list closes up, count and cursor go down.
    calls_.on("step", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        if (ctx->r[runtime::kS4] != 3) return;
        const std::int16_t rest[] = {2, 4, 5};
        for (std::uint32_t k = 0; k < 3; ++k) write_s16(m, game::g_cpu_vehicle_list.address + 2 * k, rest[k]);
        write_s16(m, game::g_cpu_vehicle_count.address, 3);
        // The step moves the cursor on after the vehicle returns: 0 becomes 1, which is vehicle 4
        // in the closed list. Left at 1, it would become 2 and vehicle 4 would lose its turn.
        write_s16(m, game::g_cpu_step_cursor.address, 0);
    });
    EXPECT_EQ(step(), (Log{"controls", "step(0)", "step(3)", "step(4)"}));
    // No poses appear in the log above because the cursor stands at 2 of 3 and the round is not
    // complete.
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_step_cursor.address), 2);
    EXPECT_EQ(computer_steps(step()), 2);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_step_cursor.address), 1) << "5 then the wrap to 2";
}

// The schedule asks for two vehicles a tick but the list is empty. The cursor must stay at 0, and
// every step counts as a completed round, so the poses still go out.
TEST_F(SimulationStep, WithNoComputerVehicleLeftTheScheduleStepsNoneAndPosesArePublishedEveryStep) {
    set_computers({});
    schedule_row(2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(step(), (Log{"controls", "step(0)", "poses"}));
        EXPECT_EQ(mem_s16(rdram(), game::g_cpu_step_cursor.address), 0);
    }
}

TEST_F(SimulationStep, PosesArePublishedOnlyWhenTheRoundRobinComesFullCircle) {
    // At one vehicle a tick the cursor runs 1, 2, 0, and poses follow the return to 0, on every
    // third step.
    set_computers({2, 3, 4});
    std::vector<bool> published;
    for (int k = 0; k < 6; ++k) {
        const Log log = step();
        published.push_back(std::find(log.begin(), log.end(), "poses") != log.end());
    }
    EXPECT_EQ(published, (std::vector<bool>{false, false, true, false, false, true}));
}

// Each case starts from a state in which the request is granted and changes only what its name
// says, so a refusal points to a single rule. The crashed and slow cases show that the stricter
// settings still allow a reset when their condition is met.
TEST_F(SimulationStep, AResetRequestIsGrantedOnlyWhenEveryRuleAllowsIt) {
    struct Case {
        const char* what;
        void (*arrange)(std::uint8_t*);
        bool granted;
    };
    const Case cases[] = {
        {"plain request", [](std::uint8_t*) {}, true},
        {"mode without player resets",
         [](std::uint8_t* m) { runtime::write_u32(m, game::g_game_mode.address, 0x200000u); }, false},
        {"respawn pending",
         [](std::uint8_t* m) { write_s16(m, game::vehicle_race_record(0) + race::kRespawnState, -2); }, false},
        {"finished", [](std::uint8_t* m) { runtime::write_u8(m, game::vehicle_record(0) + vehicle::kFinished, 1); },
         false},
        {"dropping out", [](std::uint8_t* m) { runtime::write_u8(m, game::vehicle_record(0) + vehicle::kState, 1); },
         false},
        {"controls frozen", [](std::uint8_t* m) { runtime::write_u8(m, game::g_controls_frozen.address, 1); }, false},
        {"game type 6 not crashed", [](std::uint8_t* m) { runtime::write_u32(m, game::g_game_type.address, 6); },
         false},
        {"game type 6 crashed",
         [](std::uint8_t* m) {
             runtime::write_u32(m, game::g_game_type.address, 6);
             runtime::write_u8(m, game::vehicle_race_record(0) + race::kCrashed, 1);
         },
         true},
        {"eliminating, slow",
         [](std::uint8_t* m) {
             runtime::write_u8(m, game::g_reset_eliminates.address, 1);
             // The limit itself is refused: 9.9 passes here and 10.0 in the next case does not.
             runtime::write_f32(m, game::vehicle_race_record(0) + race::kSpeed, 9.9f);
         },
         true},
        {"eliminating, at 10.0",
         [](std::uint8_t* m) {
             runtime::write_u8(m, game::g_reset_eliminates.address, 1);
             runtime::write_f32(m, game::vehicle_race_record(0) + race::kSpeed, 10.0f);
         },
         false},
        {"eliminating, held",
         [](std::uint8_t* m) {
             runtime::write_u8(m, game::g_reset_eliminates.address, 1);
             // Speed is back at 0.0 for this case, so the reset stage alone causes the refusal.
             runtime::write_u8(m, game::vehicle_record(0) + vehicle::kResetStage, 1);
         },
         false},
    };
    for (const Case& c : cases) {
        // Every rule back to allowing the reset, then the case's one change.
        std::uint8_t* m = rdram();
        // The cases share one machine, so every field that any of them changes is restored here. A
        // new case that touches another field needs that field added to this list.
        runtime::write_u32(m, game::g_game_mode.address, 0x400000u);
        runtime::write_u32(m, game::g_game_type.address, 0);
        runtime::write_u8(m, game::g_reset_eliminates.address, 0);
        runtime::write_u8(m, game::g_controls_frozen.address, 0);
        write_s16(m, game::vehicle_race_record(0) + race::kRespawnState, -1);
        runtime::write_u8(m, game::vehicle_race_record(0) + race::kCrashed, 0);
        // Cleared before the step, so the flag read afterwards belongs to this case.
        runtime::write_u8(m, game::vehicle_race_record(0) + race::kResetIssued, 0);
        runtime::write_f32(m, game::vehicle_race_record(0) + race::kSpeed, 0.0f);
        runtime::write_u8(m, game::vehicle_record(0) + vehicle::kFinished, 0);
        runtime::write_u8(m, game::vehicle_record(0) + vehicle::kState, 0);
        runtime::write_u8(m, game::vehicle_record(0) + vehicle::kResetStage, 0);
        // The request is raised again for each case, before arrange() makes its change.
        runtime::write_u8(m, game::vehicle_race_record(0) + race::kResetRequest, 1);
        c.arrange(m);
        const Log log = step();
        const bool reset = std::find(log.begin(), log.end(), "reset_to_track(0,0)") != log.end();
        EXPECT_EQ(reset, c.granted) << c.what;
        // The issued flag has to agree with the recorded call: set on a grant, still 0 on a
        // refusal.
        EXPECT_EQ(runtime::mem_u8(m, game::vehicle_race_record(0) + race::kResetIssued), c.granted ? 1u : 0u) << c.what;
    }
}

TEST_F(SimulationStep, InGameTypeFourAGrantedResetAlsoResetsThePlayersStuntRecord) {
    runtime::write_u32(rdram(), game::g_game_type.address, 4);
    runtime::write_u8(rdram(), game::vehicle_race_record(0) + race::kResetRequest, 1);
    set_computers({});
    // The whole log is compared because the order counts: controls are updated first, then the
    // stunt record and the vehicle are reset, and the vehicle is stepped afterwards in the same
    // tick.
    EXPECT_EQ(step(), (Log{"controls", "event_reset(0)", "reset_to_track(0,0)", "step(0)", "poses"}));
}

TEST_F(SimulationStep, AVehicleOutOfTheRaceOnlyHasItsContactsResolved) {
    runtime::write_u8(rdram(), game::vehicle_record(0) + vehicle::kState, 2);
    set_computers({});
    // In state 2 the contacts call takes the place of step(0); the pose update still follows.
    EXPECT_EQ(step(), (Log{"controls", "contacts", "poses"}));
}

// In game type 2 the playback routine decides how often the player's vehicle is stepped: -1 not at
// all, 0 once, 1 twice. It also supplies the step time through its second argument.
TEST_F(SimulationStep, PlaybackAnswersSkipStepOnceOrStepTwice) {
    struct Case {
        std::int32_t answer;
        int steps;
        std::int32_t ticks_advanced;
    };
    runtime::write_u32(rdram(), game::g_game_type.address, 2);
    set_computers({});
    for (const Case c : {Case{-1, 0, 0}, Case{0, 1, 1}, Case{1, 2, 2}}) {
        calls_["playback"].returns({static_cast<std::uint32_t>(c.answer), 0});
        calls_.on("playback", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            // 0.25 differs from the fixture's tick of 0.5, so the checks can tell the recorded
            // step time from the normal one.
            runtime::write_f32(m, runtime::arg_u32(m, ctx, 1), 0.25f);
        });
        const std::uint32_t r = game::vehicle_race_record(0);
        // The vehicle's own tick count starts at 10 for every answer and goes up by one per step
        // taken, so two steps end at 12.
        runtime::write_u32(rdram(), r + race::kLastStepTick, 10);
        const Log log = step();
        EXPECT_EQ(static_cast<int>(std::count(log.begin(), log.end(), "step(0)")), c.steps) << c.answer;
        EXPECT_EQ(mem_s32(rdram(), r + race::kLastStepTick), 10 + c.ticks_advanced) << c.answer;
        if (c.steps > 0) {
            EXPECT_EQ(mem_f32(rdram(), r + race::kStepSeconds), 0.25f);
            // The clock is the vehicle's tick count times the recorded step time: 11 x 0.25 = 2.75
            // after one step, 12 x 0.25 = 3.0 after two.
            EXPECT_EQ(mem_f32(rdram(), r + race::kLastStepClock), static_cast<float>(10 + c.ticks_advanced) * 0.25f);
        }
    }
}

TEST(DriveFactor, TheClutchOpensStandingStillAndWhenBrakingSlowly) {
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::simulation_step_rows());
    std::uint8_t* m = machine.rdram();
    runtime::write_f32(m, game::kClutchThrottleThreshold, 0.5f);
    runtime::write_f32(m, game::kClutchBrakeThreshold, 0.25f);
    runtime::write_f32(m, game::kClutchBrakeFade, 0.001f);
    struct Case {
        std::int16_t readout;
        float throttle, brake, clutch;
    };
    const Case cases[] = {
        {999, 0.4f, 0.0f, 1.0f},   // standing, little throttle
        {-999, 0.4f, 0.0f, 1.0f},  // the readout's size counts
        {999, 0.5f, 0.0f, 0.0f},   // enough throttle
        {1000, 0.0f, 0.0f, 0.0f},  // moving, no brake
        {3999, 0.0f, 0.3f, 1.0f},  // braking slowly
        {4500, 0.0f, 0.3f, 500.0f * 0.001f},
        {5000, 0.0f, 0.3f, 0.0f},
        {4500, 0.0f, 0.25f, 0.0f},  // brake not above the threshold
    };
    const std::uint32_t r = game::vehicle_race_record(1);
    for (const Case& c : cases) {
        write_s16(m, r + race::kEngineReadout, c.readout);
        runtime::write_f32(m, r + race::kThrottleInput, c.throttle);
        runtime::write_f32(m, r + race::kBrakeInput, c.brake);
        // -7.0 is no valid result, so the cases that expect 0.0 also prove that the routine wrote
        // the field.
        runtime::write_f32(m, r + race::kClutchInput, -7.0f);
        machine.call().u32(r).call(game::routine::vehicle_drive_factor_update);
        EXPECT_EQ(mem_f32(m, r + race::kClutchInput), c.clutch) << c.readout << " " << c.brake;
    }
}

// The listener word is the emitter node's whole address as the race's sound start stores it:
// read as a halfword, 0x801A0040 gave 0xFFFF801A and the node's vectors were written far outside
// guest memory (the program ended on resuming a paused race).
TEST_F(SimulationStep, EachPlayerWithAListenerHearsFromItsVehicleThroughTheWholeNodeWord) {
    write_s16(rdram(), game::g_player_count.address, 2);
    runtime::write_u32(rdram(), game::player_record(0) + game::player_field::kNode, 0x801A0040u);
    // All bits set marks a player without a listener; player 1 is counted but must cause no call.
    runtime::write_u32(rdram(), game::player_record(1) + game::player_field::kNode, 0xFFFFFFFFu);
    std::vector<std::uint32_t> args;
    // The log text holds only the first argument, so this handler collects all five.
    calls_.on("listener", [&args](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        for (int k = 0; k < 5; ++k) args.push_back(runtime::arg_u32(m, ctx, k));
    });
    machine_.call().call(game::routine::players_listener_update);
    const std::uint32_t view = game::view_record(0);
    // Exactly five values means one call, for player 0 only: the node word unshortened, then the
    // vehicle's live position, the sound origin and two vectors inside the player's view record.
    EXPECT_EQ(args, (std::vector<std::uint32_t>{0x801A0040u, game::vehicle_race_record(0) + race::kLivePosition,
                                                game::kSoundOrigin, view + 0x18, view + 0x0C}));
}

}  // namespace
}  // namespace vehicle_simulation_test
