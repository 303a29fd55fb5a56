// The simulation step on the game's thread 5, woken by the scheduler's retraces: each wake is
// one tick whatever number of retraces piled up while the thread was stopped, the schedule
// rows step their computer vehicles in turn across the ticks, a computer's step time covers
// the ticks since its own last step (never the retraces missed), and a computer dropping out
// in its own turn on the thread (the real per-vehicle step) closes the list and hands the
// next row end to the row of one computer fewer. Per wake the player's vehicle is stepped
// once, not at all behind the gates, and as the recorded playback answers in game type 2.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "tests/game/vehicle_simulation/simulation_thread_world.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace vehicle_simulation_test {
namespace {

using runtime::GuestCpuContext;

// One computer's turn: the vehicle and the ticks its step time covers.
struct Turn {
    std::uint32_t vehicle;
    int ticks;
    bool operator==(const Turn&) const = default;
};

std::string describe(const std::vector<Turn>& turns) {
    std::string text;
    for (const Turn& t : turns) text += std::to_string(t.vehicle) + "/" + std::to_string(t.ticks) + " ";
    return text;
}

struct Schedule {
    const char* name;
    std::vector<std::int16_t> rows;
    std::int16_t row;
    std::vector<std::int16_t> computers;
    std::int16_t dropping_out;             // -1: none
    std::vector<int> retraces;             // per wake; more than one pile up while the thread is stopped
    std::vector<std::vector<Turn>> turns;  // per tick
};

void PrintTo(const Schedule& s, std::ostream* out) { *out << s.name; }

const Schedule kSchedules[] = {
    {"RowOneTwoStepsTwoThenOne",
     {1, 2, -1},
     0,
     {2, 3, 4, 5},
     -1,
     {1, 1, 1, 1},
     {{{2, 1}, {3, 1}}, {{4, 2}}, {{5, 3}, {2, 2}}, {{3, 3}}}},
    // Alternate computers get twice the tick; the retraces missed while stopped add none.
    {"AlternateComputersGetTwiceTheTick",
     {1, 1, -1},
     0,
     {2, 3},
     -1,
     {1, 3, 1, 2, 4},
     {{{2, 1}}, {{3, 2}}, {{2, 2}}, {{3, 2}}, {{2, 2}}}},
    // Row 3 serves three computers, row 4 four: vehicle 4, at place 2 of 4, drops out in its
    // turn of tick 2; tick 3 still finishes row 4, whose end hands over to row 3.
    {"DropOutAtPlaceTwoOfFour",
     {0, 0, -1, 0, 0, -1, 0, 0, -1, 1, 1, -1, 1, 2, -1},
     4,
     {2, 3, 4, 5},
     4,
     {1, 1, 2, 1, 1, 1},
     {{{2, 1}, {3, 1}}, {{4, 2}}, {{5, 3}, {2, 2}}, {{3, 3}}, {{5, 2}}, {{2, 3}}}},
};

class SimulationThread : public SimulationThreadWorld, public ::testing::WithParamInterface<Schedule> {};

TEST_P(SimulationThread, EachWakeIsOneTickThatStepsThePlayerThenTheScheduledComputersInTurn) {
    const Schedule& c = GetParam();
    race(c.computers, c.rows, c.row);
    if (c.dropping_out >= 0) {
        const auto v = static_cast<std::uint32_t>(c.dropping_out);
        // Its turn is the game's own: slow, it leaves the race at once.
        runtime::write_u8(rdram(), game::vehicle_record(v) + game::vehicle::kState, 1);
        runtime::write_f32(rdram(), game::vehicle_race_record(v) + game::race::kSpeed, 1.0f);
        on_vehicle_step([v](std::uint8_t* m, GuestCpuContext* ctx, std::uint32_t vehicle) {
            if (vehicle == v) game::vehicles_step(m, ctx);
        });
    }
    std::vector<std::int32_t> ticks_after;
    ASSERT_TRUE(run_main([&](std::uint8_t* m, GuestCpuContext* ctx) {
        for (const int retraces : c.retraces) {
            if (retraces == 1) {
                retrace(m, ctx);
            } else {
                retraces_while_stopped(m, ctx, retraces);
            }
            ticks_after.push_back(runtime::mem_s32(m, game::g_race_ticks.address));
        }
    }));
    std::vector<std::int32_t> one_per_wake;
    for (std::int32_t t = 1; t <= static_cast<std::int32_t>(c.retraces.size()); ++t) one_per_wake.push_back(t);
    EXPECT_EQ(ticks_after, one_per_wake);

    std::vector<std::vector<Turn>> turns(c.retraces.size());
    std::size_t player_steps = 0;
    for (const Step& s : steps()) {
        EXPECT_TRUE(s.thread_5) << "vehicle " << s.vehicle << " at tick " << s.tick;
        ASSERT_GE(s.tick, 1);
        ASSERT_LE(s.tick, static_cast<std::int32_t>(turns.size()));
        std::vector<Turn>& tick = turns[static_cast<std::size_t>(s.tick - 1)];
        const int covered = static_cast<int>(s.seconds / kTick);
        EXPECT_EQ(s.seconds, static_cast<float>(covered) * kTick);
        if (s.vehicle == 0) {
            ++player_steps;
            EXPECT_TRUE(tick.empty()) << "the player is stepped first, at tick " << s.tick;
            EXPECT_EQ(covered, 1) << "the player every tick";
            continue;
        }
        tick.push_back({s.vehicle, covered});
    }
    EXPECT_EQ(player_steps, c.retraces.size());
    for (std::size_t t = 0; t < turns.size(); ++t)
        EXPECT_EQ(turns[t], c.turns[t]) << "tick " << t + 1 << ": " << describe(turns[t]);
    if (c.dropping_out >= 0) {
        const std::uint8_t* m = rdram();
        EXPECT_EQ(runtime::mem_s16(m, game::g_cpu_vehicle_count.address), 3);
        EXPECT_EQ(runtime::mem_s16(m, game::g_cpu_schedule_row.address), 3);
        EXPECT_EQ(runtime::mem_s8(m, game::vehicle_record(4) + game::vehicle::kState), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Schedules, SimulationThread, ::testing::ValuesIn(kSchedules),
                         [](const ::testing::TestParamInfo<Schedule>& info) { return std::string(info.param.name); });

// What one wake does to the player's vehicle, by the gates and, in game type 2, by what the
// playback answers on the thread (the tick length comes back through thread 5's own stack).
struct PlayerWakes {
    const char* name;
    std::uint32_t game_mode;
    std::uint16_t sim_enabled;
    std::uint32_t game_type;
    std::vector<std::uint32_t> answers;      // the playback's, call by call
    std::vector<std::int32_t> ticks;         // g_race_ticks after each wake
    std::vector<int> player_steps;           // per wake
    std::vector<std::int32_t> player_ticks;  // the player's race record +0x710 after each wake
};

void PrintTo(const PlayerWakes& p, std::ostream* out) { *out << p.name; }

constexpr float kRecordedTick = 0.125f;
constexpr std::uint32_t kSkipTick = 0xFFFFFFFFu;  // -1

const PlayerWakes kPlayerWakes[] = {
    {"SimulationOff", 0x400000u, 0, 1, {}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"OutsideTheRaceModes", 0x1000u, 1, 1, {}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"RaceModeEight", 0x8u, 1, 1, {}, {1, 2, 3}, {1, 1, 1}, {1, 2, 3}},
    // -1 skips the tick, 0 plays one record, 1 plays two (the second pass answers 0).
    {"PlaybackSkipsPlaysOnceAndTwice", 0x400000u, 1, 2, {kSkipTick, 0, 1, 0}, {1, 2, 3}, {0, 1, 2}, {0, 1, 3}},
};

class PlayerOnTheThread : public SimulationThreadWorld, public ::testing::WithParamInterface<PlayerWakes> {};

TEST_P(PlayerOnTheThread, EachWakeStepsThePlayerAsTheGatesAndThePlaybackSay) {
    const PlayerWakes& c = GetParam();
    race({}, {0, 0, -1}, 0);
    runtime::write_u32(rdram(), game::g_game_mode.address, c.game_mode);
    runtime::write_u32(rdram(), game::g_game_type.address, c.game_type);
    test_support::FakeGuestFunction playback(game::routine::vehicle_controls_playback);
    playback.returns(c.answers).on_call([](std::uint8_t* m, GuestCpuContext* ctx) {
        runtime::write_f32(m, runtime::arg_u32(m, ctx, 1), kRecordedTick);
    });
    std::vector<std::int32_t> ticks, player_ticks;
    std::vector<int> player_steps;
    ASSERT_TRUE(run_main([&](std::uint8_t* m, GuestCpuContext* ctx) {
        runtime::write_u16(m, game::g_sim_enabled.address, c.sim_enabled);
        for (std::size_t k = 0; k < c.ticks.size(); ++k) {
            const std::size_t before = steps().size();
            retrace(m, ctx);
            ticks.push_back(runtime::mem_s32(m, game::g_race_ticks.address));
            player_steps.push_back(static_cast<int>(steps().size() - before));
            player_ticks.push_back(runtime::mem_s32(m, game::vehicle_race_record(0) + game::race::kLastStepTick));
        }
    }));
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(player_steps, c.player_steps);
    EXPECT_EQ(player_ticks, c.player_ticks);
    const float tick_length = c.game_type == 2 ? kRecordedTick : kTick;
    for (const Step& s : steps()) {
        EXPECT_TRUE(s.thread_5);
        EXPECT_EQ(s.vehicle, 0u);
        EXPECT_EQ(s.seconds, tick_length);
    }
    const std::uint32_t r = game::vehicle_race_record(0);
    EXPECT_EQ(runtime::mem_f32(rdram(), r + game::race::kLastStepClock),
              static_cast<float>(c.player_ticks.back()) * tick_length);
}

INSTANTIATE_TEST_SUITE_P(Wakes, PlayerOnTheThread, ::testing::ValuesIn(kPlayerWakes),
                         [](const ::testing::TestParamInfo<PlayerWakes>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vehicle_simulation_test
