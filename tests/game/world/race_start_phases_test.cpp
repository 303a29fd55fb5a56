// The race phases against recording fakes of every neighbour: what each phase calls, in which
// order and with which registers, which phase it asks for next, and the race's end conditions
// per game type, the quit, the count-down and the time limits.
#include "game/world/race_start_phases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Written into the request word before a frame, so that a phase that asks for nothing can be told
// from one that asks for a value.
constexpr std::uint32_t kUnchanged = 0xDEAD0000u;

// The %g format drops trailing zeros, which keeps the expected log lines short: 180.0 is logged as
// 180 and 3.5 stays 3.5.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// Fixture that records the calls a phase makes to its neighbours. Comparing the whole log checks
// the calls, their order and their arguments in one step, and a call too many fails just like a
// missing one. Memory and the fakes' answers last for the whole test, so a test can play several
// frames in a row.
class RacePhases : public ::testing::Test {
protected:
    RacePhases() {
        test_support::GuestMachine::register_rows(game::race_start_phases_rows());
        namespace r = game::routine;
        calls_.add("init", r::init_state_begin);
        calls_.add("entries", r::race_model_entries_setup);
        // A number as the third argument sets how many arguments appear in the log, here two as in
        // world(1,0). The fakes' answers describe the plain case: the world set-up succeeds,
        // vehicles are ready, the end check says no and no limit has run out.
        calls_.add("world", r::race_world_setup, 2).returns({1});
        calls_.add("pak", r::controller_pak_check, 2);
        calls_.add("clear", r::players_clear_input, 1);
        calls_.add("vehicles", r::vehicles_frame_update);
        calls_.add("setup1", r::race_setup_1);
        // Besides its argument this neighbour is handed a register, s2, which must hold the
        // address of the race records. The log shows the comparison as 1 or 0 rather than the
        // address.
        calls_.add("setup2", r::race_setup_2, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "setup2(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + ",s2=" +
                   std::to_string(static_cast<std::uint32_t>(ctx->r[runtime::kS2]) ==
                                  game::g_vehicle_race_records.address) +
                   ")";
        });
        calls_.add("timer", r::frame_timer_start, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "timer(" + number(runtime::fpr_float(*ctx, 12)) + ")";
        });
        calls_.add("clock", r::race_clock_set, 1);
        calls_.add("remaining", r::frame_timer_remaining);
        // The value is read when the call happens, so a test can change remaining_ between frames
        // without installing the fake again.
        calls_.on("remaining",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, remaining_); });
        calls_.add("expired", r::frame_timer_expired).returns({0});
        calls_.add("sound", r::sound_play_if_enabled, 4);
        calls_.add("levels", r::race_sound_levels_post, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "levels(t0=" + std::to_string(ctx->r[runtime::kT0]) + ")";
        });
        // The values are taken from f20, f22, s1 and s2 instead of the usual argument registers,
        // so the phase has to load exactly these before the call.
        calls_.add("fade", r::sound_cmd_post_level, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "fade(" + number(runtime::fpr_float(*ctx, 20)) + "," + number(runtime::fpr_float(*ctx, 22)) + "," +
                   std::to_string(ctx->r[runtime::kS1]) + "," + std::to_string(ctx->r[runtime::kS2]) + ")";
        });
        calls_.add("frame", r::race_frame_update);
        calls_.add("rank", r::race_results_rank);
        calls_.add("release", r::race_recordings_release);
        calls_.add("hud", r::race_hud_release);
        calls_.add("ready", r::vehicle_ready_test, 1).returns({1});
        calls_.add("endcheck", r::race_end_check).returns({0});
        calls_.add("reset", r::vehicle_race_record_reset, 1);
        calls_.add("objects", r::vehicle_objects_spawn, 1);
        calls_.add("model", r::vehicle_model_select, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "model(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 2)) + ",t0=" + std::to_string(ctx->r[runtime::kT0]) +
                   ",t1=" + std::to_string(ctx->r[runtime::kT1]) + ")";
        });
        calls_.add("stop", r::vehicles_sounds_stop);
        calls_.add("nodes", r::players_release_nodes);
        calls_.add("results", r::billboard_render);
        calls_.add("menu", r::post_race_menu_update);
        calls_.add("fog", r::view_fog_setup, 2);
        write_f32(rdram(), game::g_ticks_per_second.address, 60.0f);
        // Each test starts with no phase asked for and no view, so fog calls appear only in the
        // test that sets a view count.
        write_u32(rdram(), game::g_game_mode_request.address, kUnchanged);
        write_u16(rdram(), game::g_view_count.address, 0);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The word holds phase bits, and more than one may be set. A request is not carried over into
    // it by the tests' frames: a test that wants the next phase writes it here itself.
    void mode(std::uint32_t bits) { write_u32(rdram(), game::g_game_mode.address, bits); }
    std::uint32_t requested() { return mem_u32(rdram(), game::g_game_mode_request.address); }
    void game_type(std::int32_t type) {
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
    }
    void players(std::int16_t count) {
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
    }
    // The byte read here serves as the race's over flag. It is separate from the end flag below,
    // and some endings set only the first.
    bool race_over() { return mem_u8(rdram(), game::g_parts_not_wanted.address) != 0; }
    bool end_flag() { return mem_u8(rdram(), game::g_race_end_flag.address) != 0; }
    // Plays one frame and returns the calls of that frame alone.
    Log frame() {
        calls_.clear();
        machine_.call().call(game::routine::race_start_update);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    float remaining_ = 3.5f;
};

// One frame does the request, the world set-up and the first count frame, which starts at
// "vehicles". The timer gets 3.5 seconds and the clock the same span in ticks, 3.5 * 60 = 210. The
// shown number is the remaining time plus the offset, 3.5 + 0.5 = 4.
TEST_F(RacePhases, ARequestSetsUpTheWorldAndRunsTheFirstCountFrameInTheSameFrame) {
    mode(game::race_phase::kRequested);
    write_u8(rdram(), game::g_setting_26.address, 3);
    // The first race record names vehicle 4, and this number has to reach setup2 as its argument.
    write_u16(rdram(), game::g_vehicle_race_records.address + game::race::kVehicleNumber, 4);
    write_f32(rdram(), game::kCountdownOffset, 0.5f);
    EXPECT_EQ(frame(), (Log{"init", "entries", "world(1,0)", "clear(0)", "vehicles", "setup1", "setup2(4,s2=1)",
                            "timer(3.5)", "clock(210)", "remaining", "pak(0,1)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_pace_mode.address), 3) << "the rank mode comes from its setting";
    EXPECT_EQ(mem_u8(rdram(), game::g_race_start_pending.address), 0) << "the timer starts once";
    EXPECT_EQ(mem_s16(rdram(), game::g_countdown_number.address), 4);
    EXPECT_EQ(requested(), game::race_phase::kStartCount);

    // The request is turned into the mode by hand. Since the pending flag was cleared by the first
    // frame, neither the timer nor the clock is set again, which would restart the count.
    mode(game::race_phase::kStartCount);
    EXPECT_EQ(frame(), (Log{"vehicles", "setup1", "setup2(4,s2=1)", "remaining", "pak(0,1)"}))
        << "later count frames start no timer";
}

// The set-up is tried again in each frame for as long as it fails. The pak check still runs, while
// init and entries belong to the request and are not repeated.
TEST_F(RacePhases, AFailedWorldSetUpStaysAndChecksThePaksEachFrame) {
    calls_["world"].returns({0});
    mode(game::race_phase::kWorldSetUp);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(frame(), (Log{"world(1,0)", "pak(0,1)"}));
        EXPECT_EQ(requested(), kUnchanged);
    }
}

// A remaining time of -5 would start the race at once in a normal count. Here the frame makes no
// call at all, so not even the pending timer is started.
TEST_F(RacePhases, WithTheRaceTextOffTheCountNeverEnds) {
    write_u8(rdram(), game::g_race_restart.address, 1);
    write_u8(rdram(), game::g_race_start_pending.address, 1);
    remaining_ = -5.0f;
    mode(game::race_phase::kStartCount);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(requested(), kUnchanged);
}

// The shown number is remaining + offset cut towards zero, and the race starts when it is 0 or
// less. 0.25 + 0.8 = 1.05 still shows 1 and waits, while -0.5 shows 0 and -1.5 shows -1, and both
// start.
TEST_F(RacePhases, TheCountAsksForTheRaceStartOnceTheShownNumberReachesZero) {
    struct Row {
        float remaining;
        float offset;
        std::int16_t shown;
        bool starts;
    };
    const std::vector<Row> rows = {
        {2.99f, 0.0f, 2, false}, {1.2f, 0.5f, 1, false},  {0.9f, 0.0f, 0, true},
        {-0.5f, 0.0f, 0, true},  {-1.5f, 0.0f, -1, true}, {0.25f, 0.8f, 1, false},
    };
    mode(game::race_phase::kStartCount);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.remaining);
        remaining_ = row.remaining;
        write_f32(rdram(), game::kCountdownOffset, row.offset);
        // A row that starts the race leaves its request behind, so the marker value is put back
        // before each row.
        write_u32(rdram(), game::g_game_mode_request.address, kUnchanged);
        frame();
        EXPECT_EQ(mem_s16(rdram(), game::g_countdown_number.address), row.shown);
        EXPECT_EQ(requested(), row.starts ? game::race_phase::kRaceStart : kUnchanged);
    }
}

// Types 4 and 6 turn their minutes into seconds under one rule each, 3 * 60 = 180 and 2 * 60 =
// 120, and use a fixed limit otherwise. Type 2 reads a table by track, and type 0 on track 3 shows
// that the table is not used for other types.
TEST_F(RacePhases, TheRaceStartsWithTheGameTypesTimeLimit) {
    struct Row {
        const char* shows;
        std::int32_t type;
        std::int32_t rule;
        std::int32_t minutes;
        std::int8_t track;
        float limit;
    };
    const std::vector<Row> rows = {
        {"type 4 rule 0, 3 min", 4, 0, 3, 0, 180.0f},
        {"type 4 other rule", 4, 1, 3, 0, 600.0f},
        {"type 5", 5, 0, 9, 0, 300.0f},
        {"type 6 rule 1, 2 min", 6, 1, 2, 0, 120.0f},
        {"type 6 other rule", 6, 0, 2, 0, 1200.0f},
        {"type 1", 1, 0, 0, 0, 1800.0f},
        {"type 2, track 3", 2, 0, 0, 3, 95.5f},
        {"type 2, track 5", 2, 0, 0, 5, 140.0f},
        {"type 2 outside the tracks", 2, 0, 0, 6, 600.0f},
        {"type 2 negative track", 2, 0, 0, -1, 600.0f},
        {"type 0", 0, 0, 0, 3, 600.0f},
    };
    // Track 5 is the last entry used and track 6 already falls back to 600, as does -1, so the
    // track has to be read as a signed byte and checked at both ends before it indexes the table.
    write_f32(rdram(), game::kTrackTimeLimits + 4 * 3, 95.5f);
    write_f32(rdram(), game::kTrackTimeLimits + 4 * 5, 140.0f);
    write_f32(rdram(), game::g_race_clock.address, 0.25f);
    mode(game::race_phase::kRaceStart);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        game_type(row.type);
        // Both types' rules and minutes get the same numbers, so only the game type decides which
        // pair is used.
        write_u32(rdram(), game::g_type4_rule.address, static_cast<std::uint32_t>(row.rule));
        write_u32(rdram(), game::g_type6_rule.address, static_cast<std::uint32_t>(row.rule));
        write_u32(rdram(), game::g_type4_minutes.address, static_cast<std::uint32_t>(row.minutes));
        write_u32(rdram(), game::g_type6_minutes.address, static_cast<std::uint32_t>(row.minutes));
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(row.track));
        // Set again for each row, since a zero left over from the row before would hide a missing
        // reset.
        write_f32(rdram(), game::g_lead_sound_time.address, 9.0f);
        EXPECT_EQ(frame(), (Log{"timer(" + number(row.limit) + ")", "sound(78,0,1,0)", "levels(t0=0)"}));
        EXPECT_EQ(requested(), game::race_phase::kRacing);
        // The pak check's clock starts from the race clock, so its interval counts from the start
        // of the race.
        EXPECT_EQ(mem_f32(rdram(), game::kPakCheckClock), 0.25f);
        EXPECT_EQ(mem_f32(rdram(), game::g_lead_sound_time.address), 0.0f) << "the counters are reset";
    }
}

// With two entries, the first two vehicles get their position copied and their start value
// cleared. The third keeps 7, and its previous position stays 0. The positions are 10 * k + axis,
// so the value checked at offset 8 is 2 for vehicle 0 and 12 for vehicle 1.
TEST_F(RacePhases, TheCountersResetTakesEveryActiveVehiclesPosition) {
    write_u8(rdram(), game::g_race_entry_count.address, 2);
    write_u8(rdram(), game::g_player_leading.address, 1);
    for (std::uint32_t k = 0; k < 3; ++k) {
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            write_f32(rdram(), game::vehicle_record(k) + game::vehicle::kPosition + 4 * axis,
                      static_cast<float>(10 * k + axis));
        }
        write_f32(rdram(), game::vehicle_record(k) + game::vehicle::kStartValue, 7.0f);
    }
    machine_.call().call(game::routine::race_counters_reset);
    EXPECT_EQ(mem_u8(rdram(), game::g_player_leading.address), 0);
    for (std::uint32_t k = 0; k < 3; ++k) {
        const bool active = k < 2;
        EXPECT_EQ(mem_f32(rdram(), game::kVehiclePrevPositions + 12 * k + 8),
                  active ? static_cast<float>(10 * k + 2) : 0.0f);
        EXPECT_EQ(mem_f32(rdram(), game::vehicle_record(k) + game::vehicle::kStartValue), active ? 0.0f : 7.0f);
    }
}

// The three race records name the vehicles 2, 0 and 5, and the spawn flag and model are then read
// from the record of that vehicle number, not of the loop position.
TEST_F(RacePhases, TheModelChoiceIsAppliedOncePerVehicleAndItsObjectsSpawnEachFrame) {
    write_u8(rdram(), game::g_race_entry_count.address, 3);
    const std::int16_t vehicles[3] = {2, 0, 5};
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_u16(rdram(), game::vehicle_race_record(k) + game::race::kVehicleNumber,
                  static_cast<std::uint16_t>(vehicles[k]));
    }
    write_u8(rdram(), game::vehicle_race_record(2) + game::race::kSpawn, 1);
    write_u8(rdram(), game::vehicle_race_record(2) + game::race::kModel, 9);
    write_u8(rdram(), game::vehicle_race_record(5) + game::race::kSpawn, 1);
    write_u8(rdram(), game::vehicle_race_record(5) + game::race::kModel, 4);
    write_u8(rdram(), game::g_vehicle_model_selected.address + 5, 1);
    calls_.clear();
    machine_.call().call(game::routine::race_vehicles_spawn);
    EXPECT_EQ(calls_.log(), (Log{"model(2,9,1,t0=0,t1=2)", "objects(2)", "objects(5)"}))
        << "vehicle 0 is not spawned; vehicle 5's model was chosen before";
    // The model fake only records its call, so the routine itself must have marked vehicle 2 as
    // chosen; otherwise its model would be selected again here.
    calls_.clear();
    machine_.call().call(game::routine::race_vehicles_spawn);
    EXPECT_EQ(calls_.log(), (Log{"objects(2)", "objects(5)"}));
}

// Neither the end check nor the ready test is asked: the results are ranked, recordings and
// display are released, and the ended phase is requested within the same frame.
TEST_F(RacePhases, QuittingRanksAndEndsTheRaceAtOnce) {
    mode(game::race_phase::kRacing);
    write_u8(rdram(), game::g_race_end_request.address, 1);
    EXPECT_EQ(frame(), (Log{"frame", "rank", "release", "hud"}));
    EXPECT_EQ(requested(), game::race_phase::kEnded);
}

// The interval must be exceeded: 13.0 - 10.0 is exactly 3 and does nothing, while 13.25 triggers
// the check. The check comes before the frame's other calls and stores the clock it ran at, so the
// next interval counts from 13.25.
TEST_F(RacePhases, ThePaksAreCheckedEveryThreeSecondsOfRaceTime) {
    mode(game::race_phase::kRacing);
    game_type(7);
    write_f32(rdram(), game::kPakCheckClock, 10.0f);
    for (const auto& [clock, checked] : {std::pair{13.0f, false}, std::pair{13.25f, true}}) {
        write_f32(rdram(), game::g_race_clock.address, clock);
        const Log log = frame();
        EXPECT_EQ(!log.empty() && log.front() == "pak(0,1)", checked) << clock;
    }
    EXPECT_EQ(mem_f32(rdram(), game::kPakCheckClock), 13.25f);
}

// In the race types the over flag is withdrawn while the time limit runs, and the end phase
// is asked for only once the end check and every player agree.
TEST_F(RacePhases, TheOverFlagIsWithdrawnUntilTheEndCheckAgrees) {
    mode(game::race_phase::kRacing);
    game_type(0);
    players(2);
    write_u16(rdram(), game::g_race_laps.address, 3);
    for (std::uint32_t p = 0; p < 2; ++p) {
        // Player p drives vehicle p + 1, so the finished flags have to be found through the
        // player's index. Reading vehicle 0 for player 0 would find a vehicle that is not
        // finished.
        write_u8(rdram(), game::player_record(p) + game::player_field::kIndex, static_cast<std::uint8_t>(p + 1));
        write_u8(rdram(), game::vehicle_record(p + 1) + game::vehicle::kFinished, 1);
    }
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kLaps, 3);
    write_u8(rdram(), game::vehicle_record(2) + game::vehicle::kFinished, 0);
    EXPECT_EQ(frame(), (Log{"frame"})) << "player 2's vehicle has not finished";

    write_u8(rdram(), game::vehicle_record(2) + game::vehicle::kFinished, 1);
    EXPECT_EQ(frame(), (Log{"frame", "rank", "fade(0,3,1,0)"}));
    EXPECT_TRUE(race_over());
    EXPECT_FALSE(end_flag()) << "the finish line does not set the end flag";
    EXPECT_EQ(mem_u32(rdram(), game::g_race_lap_target_reached.address), 1u);

    // With the flag already up, a frame takes the other path: it asks the ready tests and the end
    // check instead of looking for the finish. Both players are ready, but the end check says no,
    // so nothing is released.
    EXPECT_EQ(frame(), (Log{"frame", "ready(0)", "ready(1)", "endcheck", "expired"}));
    EXPECT_FALSE(race_over()) << "withdrawn while the limit runs";
    EXPECT_EQ(requested(), kUnchanged);

    // The flag was withdrawn in the frame before. As both vehicles are still finished, this frame
    // raises it again, and the next one can go through the end tests once more.
    frame();
    calls_["endcheck"].returns({1});
    // The first ready call answers 1 and the second 0, so the agreeing end check is not enough.
    // Both players are still asked.
    calls_["ready"].returns({1, 0});
    EXPECT_EQ(frame(), (Log{"frame", "ready(0)", "ready(1)", "endcheck", "expired"}));
    EXPECT_EQ(requested(), kUnchanged) << "player 2 is not ready";

    frame();
    calls_["ready"].returns({1});
    calls_["expired"].returns({1});
    EXPECT_EQ(frame(), (Log{"frame", "ready(0)", "ready(1)", "endcheck", "release", "hud", "expired"}));
    EXPECT_EQ(requested(), game::race_phase::kEnded);
    EXPECT_TRUE(race_over()) << "kept once the limit has run out";
}

// With the flag preset, the frame goes straight to the end tests. The limit has not run out, yet
// the over flag stays up in type 4, unlike in the race types.
TEST_F(RacePhases, SkippingTheReadyTestEndsWithTheEndCheckAlone) {
    mode(game::race_phase::kRacing);
    game_type(4);
    players(2);
    write_u8(rdram(), game::g_race_skip_ready_test.address, 1);
    write_u8(rdram(), game::g_parts_not_wanted.address, 1);
    calls_["endcheck"].returns({1});
    EXPECT_EQ(frame(), (Log{"frame", "endcheck", "rank", "release", "hud", "expired"})) << "type 4 ranks again";
    EXPECT_TRUE(race_over()) << "type 4 keeps the flag";
}

// Vehicles 0 and 1 form side 1 and the side size is 2. One of them out leaves one and plays the
// warning; both out ends the race with both flags set.
TEST_F(RacePhases, GameTypeSixWarnsOnceAtOneLeftAndEndsWhenASideIsOut) {
    mode(game::race_phase::kRacing);
    game_type(6);
    players(3);
    write_u32(rdram(), game::g_type6_rule.address, 0);
    write_u32(rdram(), game::g_type6_side_size.address, 2);
    const std::uint8_t sides[3] = {1, 1, 0};
    for (std::uint32_t k = 0; k < 3; ++k) write_u8(rdram(), game::kVehicleSides + k, sides[k]);
    auto knocks = [&](std::uint8_t a, std::uint8_t b) {
        write_u8(rdram(), game::vehicle_record(0) + game::vehicle::kTypeSixCount, a);
        write_u8(rdram(), game::vehicle_record(1) + game::vehicle::kTypeSixCount, b);
    };
    knocks(0, 0);
    EXPECT_EQ(frame(), (Log{"frame"}));
    knocks(1, 0);
    EXPECT_EQ(frame(), (Log{"frame", "sound(2,0,2,0)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_type6_side_out.address + 1), 1);
    // The other vehicle is now the one that is out, so the side again has one left. The sound must
    // not be repeated, which means it cannot depend on the current count alone.
    knocks(0, 1);
    EXPECT_EQ(frame(), (Log{"frame"})) << "the warning plays once";
    EXPECT_FALSE(race_over());
    knocks(1, 1);
    EXPECT_EQ(frame(), (Log{"frame", "rank"}));
    EXPECT_TRUE(race_over());
    EXPECT_TRUE(end_flag());
}

// Each rule looks at its own value. Rule 0 asks the timer, rule 1 ends as soon as one player
// reaches the score of 10, and rule 2 waits until both vehicles have reached the count of 5. The
// time running out is ignored outside rule 0, as the second rule 1 row and the last row are set up
// to tell apart.
TEST_F(RacePhases, GameTypeFourEndsByItsRule) {
    mode(game::race_phase::kRacing);
    game_type(4);
    players(2);
    const std::uint32_t parts = 0x80300000u;
    for (std::uint32_t k = 0; k < 2; ++k) {
        // The count of rule 2 is not in the vehicle record but at +0x40 of the part record it
        // points to, so each vehicle gets a separate one.
        write_u32(rdram(), game::vehicle_record(k) + game::vehicle::kPartRecord, parts + 0x100 * k);
    }
    struct Row {
        const char* shows;
        std::int32_t rule;
        std::uint32_t expired;
        std::int32_t scores[2];
        std::uint16_t counts[2];
        bool over;
    };
    const std::vector<Row> rows = {
        {"rule 0, time left", 0, 0, {0, 0}, {0, 0}, false},
        {"rule 0, time up", 0, 1, {0, 0}, {0, 0}, true},
        {"rule 1, below the target", 1, 1, {9, 4}, {0, 0}, false},
        {"rule 1, player 2 at the target", 1, 0, {9, 10}, {0, 0}, true},
        {"rule 2, one of two at the count", 2, 0, {0, 0}, {5, 2}, false},
        {"rule 2, both at the count", 2, 0, {0, 0}, {5, 7}, true},
        {"other rule", 3, 1, {99, 99}, {9, 9}, false},
    };
    write_u32(rdram(), game::g_type4_score_target.address, 10);
    write_u32(rdram(), game::g_type4_count_target.address, 5);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        write_u32(rdram(), game::g_type4_rule.address, static_cast<std::uint32_t>(row.rule));
        calls_["expired"].returns({row.expired});
        for (std::uint32_t k = 0; k < 2; ++k) {
            write_u32(rdram(), game::g_vehicle_event_records.address + 120 * k + 0x14,
                      static_cast<std::uint32_t>(row.scores[k]));
            write_u16(rdram(), parts + 0x100 * k + 0x40, row.counts[k]);
            // The state is cleared for each row, so the mark at the count is seen to be made by
            // that row. Vehicle 0 gets it even while the race goes on, because it is set per
            // vehicle.
            write_u8(rdram(), game::vehicle_record(k) + game::vehicle::kState, 0);
        }
        write_u8(rdram(), game::g_parts_not_wanted.address, 0);
        write_u8(rdram(), game::g_race_end_flag.address, 0);
        frame();
        EXPECT_EQ(race_over(), row.over);
        EXPECT_EQ(end_flag(), row.over);
        if (row.rule == 2) {
            EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(0) + game::vehicle::kState), 1) << "marked at the count";
        }
    }
}

// In the timed types the end comes with the limit; a player short of the laps is told so,
// except a time-trial entrant that is a loaded ghost.
TEST_F(RacePhases, TheTimeLimitEndsTheRaceAndWarnsAPlayerShortOfTheLaps) {
    mode(game::race_phase::kRacing);
    players(2);
    write_u16(rdram(), game::g_race_laps.address, 2);
    write_u8(rdram(), game::vehicle_race_record(0) + game::race::kLaps, 2);
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kLaps, 1);
    // Player 2's save cell chain: cell -> slot, slot +0x28 -> ghost cell -> ghost, ghost +5.
    const std::uint32_t cell = 0x80300000u, slot = 0x80300010u, ghost_cell = 0x80300060u, ghost = 0x80300080u;
    write_u32(rdram(), cell, slot);
    write_u32(rdram(), slot + 0x28, ghost_cell);
    write_u32(rdram(), ghost_cell, ghost);
    struct Row {
        const char* shows;
        std::int32_t type;
        std::uint32_t save_cell;
        std::int8_t owner;
        bool warned;
    };
    const std::vector<Row> rows = {
        {"type 5 warns", 5, 0, 0, true},
        {"type 2 live player warns", 2, cell, -1, true},
        {"type 2 loaded ghost is quiet", 2, cell, 0, false},
        {"type 2 without a save cell warns", 2, 0, 0, true},
        {"type 2 with a broken chain warns", 2, 0x80300100u, 0, true},
        {"type 7 with a loaded ghost still warns", 7, cell, 3, true},
    };
    calls_["expired"].returns({1});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        game_type(row.type);
        // The handles are words by player, so +4 belongs to the second player, the one short of a
        // lap. The broken chain row uses an address whose memory was not written, where the first
        // link reads as zero; the warning then has to play as for a live player.
        write_u32(rdram(), game::g_player_save_handles.address + 4, row.save_cell);
        write_u8(rdram(), ghost + 5, static_cast<std::uint8_t>(row.owner));
        write_u8(rdram(), game::g_parts_not_wanted.address, 0);
        write_u8(rdram(), game::g_race_end_flag.address, 0);
        Log expected = {"frame", "expired", "rank", "fade(0,3,1,0)"};
        if (row.warned) expected.push_back("sound(22,0,1,0)");
        EXPECT_EQ(frame(), expected);
        EXPECT_TRUE(race_over());
        EXPECT_TRUE(end_flag());
    }
    // Now both players have their two laps. The calls are those of the quiet row, but the race
    // counts as run to the end, so only the over flag is set.
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kLaps, 2);
    write_u8(rdram(), game::g_parts_not_wanted.address, 0);
    write_u8(rdram(), game::g_race_end_flag.address, 0);
    EXPECT_EQ(frame(), (Log{"frame", "expired", "rank", "fade(0,3,1,0)"}));
    EXPECT_FALSE(end_flag()) << "every player ran the laps";
}

// The two lists are numbered differently: the reset takes the vehicle number from the race record,
// here 3 and 4, while the objects take the vehicle record's own index, here 1 and 2. With two
// entries the third vehicle is not touched.
TEST_F(RacePhases, TheEndedPhaseResetsTheVehiclesAndStartsTheResultsTimer) {
    mode(game::race_phase::kEnded);
    write_u8(rdram(), game::g_race_entry_count.address, 2);
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_u16(rdram(), game::vehicle_race_record(k) + game::race::kVehicleNumber,
                  static_cast<std::uint16_t>(k + 3));
        write_u8(rdram(), game::vehicle_record(k) + game::vehicle::kOwnIndex, static_cast<std::uint8_t>(k + 1));
        write_u32(rdram(), game::vehicle_record(k) + game::vehicle::kFlags, 0x7Fu);
    }
    EXPECT_EQ(frame(), (Log{"reset(3)", "objects(1)", "reset(4)", "objects(2)", "stop", "nodes", "timer(4)"}));
    // Only the bit 0x08 is cleared, 0x7F becoming 0x77; the other flags have to survive.
    EXPECT_EQ(mem_u32(rdram(), game::vehicle_record(0) + game::vehicle::kFlags), 0x77u);
    EXPECT_EQ(mem_u32(rdram(), game::vehicle_record(2) + game::vehicle::kFlags), 0x7Fu);
    EXPECT_EQ(requested(), game::race_phase::kResults);
}

// When two phase bits are set, only the one tested first runs: results before the menu that
// follows them, racing before ended. A mode without a known phase bit makes no call, and the fog
// of the two views does not follow in the results or menu frames.
TEST_F(RacePhases, ThePhaseBitsAreTestedInOrderAndTheViewsFogFollowsInTheCountAndTheRace) {
    write_u16(rdram(), game::g_view_count.address, 2);
    // The fake logs its arguments as signed decimals, so the view record address has to be
    // converted in the same way to match.
    const std::string fog0 = "fog(0," + std::to_string(static_cast<std::int32_t>(game::view_record(0) + 0x24)) + ")";
    const std::string fog1 = "fog(1," + std::to_string(static_cast<std::int32_t>(game::view_record(1) + 0x24)) + ")";
    game_type(7);
    struct Row {
        std::uint32_t mode;
        Log log;
    };
    const std::vector<Row> rows = {
        {game::race_phase::kResults | game::race_phase::kAfterResults, {"results"}},
        {game::race_phase::kAfterResults, {"menu"}},
        {game::race_phase::kRacing | game::race_phase::kEnded, {"frame", "expired", fog0, fog1}},
        {0x1u, {}},
    };
    for (const Row& row : rows) {
        mode(row.mode);
        EXPECT_EQ(frame(), row.log) << std::hex << row.mode;
    }
}

}  // namespace
}  // namespace world_test
