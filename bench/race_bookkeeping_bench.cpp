// One frame's race bookkeeping for six vehicles and one simulation step, as a share of the
// 16.7 ms frame on one core (goal 0.02). The track's paths are a route block of 2,000 main-path
// points and 15 side paths loaded by the game's loaders; every vehicle stands far from all of
// them, so the progress tracking finds none near and runs its wide scans over every point each
// frame. The bookkeeping is the progress tracking, the race positions, the reset watch (its
// stuck timers running, the players' direction back to the track recomputed) and the respawn
// blinking. The simulation step is the real step loop with its computer schedule, the vehicles'
// turns, reset stages, poses and player controls; the physics, the computer driving and the
// vehicle sounds are no-op rows.
//
// The progress tracking and what it calls are the bodies the game's section table holds at
// their guest addresses, so the figure includes whatever the game has there: the set-up says
// whether the tracking looked at the vehicles (a body that only stands in for it does nothing
// and costs nothing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/race_quit.h"
#include "game/race_support/route_data.h"
#include "game/sections/section_table.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/vehicle_simulation/euler_rotation.h"
#include "game/vehicle_simulation/finish_order.h"
#include "game/vehicle_simulation/player_controls.h"
#include "game/vehicle_simulation/reset_watch.h"
#include "game/vehicle_simulation/simulation_step.h"
#include "game/vehicle_simulation/vehicle_contacts.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "runtime/base/function_table.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/race_support/route_fixture.h"
#include "tests/support/synthetic_game/route_block_writer.h"

namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;

constexpr int kMainPoints = 2000;
constexpr int kSidePaths = 15;
constexpr int kSidePathPoints = 40;
constexpr int kGates = 8;
constexpr std::uint32_t kPlayers = 2;
constexpr std::uint32_t kTicks = 1800;
constexpr float kClock = 30.0f;

// The progress tracking's squared-distance bounds in the game's data: the starting best, near
// enough on the main path, near enough on a side path, lost, and tracked.
constexpr std::uint32_t kTrackingStart = 0x8012457Cu;
constexpr std::uint32_t kTrackingNear = 0x80124574u;
constexpr std::uint32_t kTrackingSideNear = 0x80124578u;
constexpr std::uint32_t kTrackingLost = 0x80124580u;
constexpr std::uint32_t kTrackingTracked = 0x80124584u;
// Vehicle 0's tracked point before the first frame; the nearest point to it is point 0.
constexpr std::int16_t kFirstTrackedPoint = 7;

// Schedule rows written over the table's ROM address: row 0 steps two computers, then one.
constexpr std::int16_t kSchedule[] = {2, 1, -1};

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// The physics, the computer driving and the vehicle sounds, and what a reset would call.
constexpr runtime::GuestFunctionRow kFakedRows[] = {
    {game::routine::vehicle_step_run, nothing, 0},           {game::routine::computer_driver_update, nothing, 0},
    {game::routine::vehicle_sound_update, nothing, 0},       {game::routine::emitter_vectors_set, nothing, 0},
    {game::routine::vehicle_route_locate, nothing, 0},       {game::routine::vehicle_reset_to_track, nothing, 0},
    {game::routine::vehicle_event_record_reset, nothing, 0}, {game::routine::vehicle_sounds_stop, nothing, 0},
};

// Every function of the game's resident code (boot segment and main section) as the game's
// section table holds it, so whatever the routines under test call by address finds the body
// the game has there; the benchmark's own rows are laid over these afterwards.
void register_game_code() {
    static const game::SectionTable table({});
    for (std::size_t index : {std::size_t{0}, std::size_t{1}}) {
        const runtime::RecompiledSection& section = table.sections()[index];
        for (std::uint64_t k = 0; k < section.function_count; ++k)
            runtime::register_function(section.vram + section.functions[k].offset, section.functions[k].function);
    }
}

// The circle of the route tests' block with 15 side paths just outside it, each bypassing a
// twentieth of the circle.
test_support::RouteBlock track_paths() {
    test_support::RouteBlock block = test_support::circle_route_block(kMainPoints, kGates);
    for (int n = 0; n < kSidePaths; ++n) {
        test_support::RoutePathNode node;
        const double from = 2 * std::numbers::pi * n / kSidePaths;
        for (int k = 0; k < kSidePathPoints; ++k) {
            const double angle = from + 2 * std::numbers::pi / 20 * k / (kSidePathPoints - 1);
            node.points.push_back({static_cast<std::int16_t>(std::lround(1030.0 * std::cos(angle))), 0,
                                   static_cast<std::int16_t>(std::lround(1030.0 * std::sin(angle)))});
        }
        block.nodes.push_back(node);
    }
    return block;
}

struct RaceBookkeeping {
    race_support_test::RouteMachine route;
    std::uint8_t* rdram = route.rdram();
    bool tracking_measured = false;

    RaceBookkeeping() {
        register_game_code();
        core_services_test::register_core_service_rows();
        core_services_test::write_game_constants(rdram);
        for (runtime::GuestFunctionRows rows :
             {game::reset_watch_rows(), game::finish_order_rows(), game::simulation_step_rows(),
              game::vehicle_turn_rows(), game::vehicle_pose_rows(), game::player_controls_rows(),
              game::vehicle_contacts_rows(), game::euler_rotation_rows(), game::race_quit_rows(),
              game::geometry_transform_rows(), runtime::GuestFunctionRows(kFakedRows)})
            test_support::GuestMachine::register_rows(rows);
        route.load(track_paths());
        if (game::main_point_count(rdram) != kMainPoints || game::path_node_count(rdram) != kSidePaths)
            throw std::runtime_error("The route block did not load as written.");
        race();
        frame();
        tracking_measured =
            runtime::mem_s16(rdram, game::vehicle_record(0) + vehicle::kTrackedPoint) != kFirstTrackedPoint;
        for (std::uint32_t v = 0; v < kPlayers; ++v) {
            if (runtime::mem_f32(rdram, game::vehicle_record(v) + vehicle::kTrackDirection) == 0.0f)
                throw std::runtime_error("The reset watch gave a player no direction back to the track.");
        }
        if (runtime::mem_u32(rdram, game::g_race_ticks.address) != kTicks + 1 ||
            runtime::mem_u8(rdram, game::vehicle_record(2) + vehicle::kResetStage) != 0)
            throw std::runtime_error("The simulation step did not take its tick, or a vehicle was put back.");
        std::fprintf(stderr, "progress tracking at its guest address: %s\n",
                     tracking_measured ? "looked at the vehicles (its scans are in the figure)"
                                       : "left the vehicles untouched (a stand-in; its scans are not in the figure)");
    }

    void race() {
        write_u32(rdram, game::g_game_type.address, 0);
        write_u32(rdram, game::g_game_mode.address, 0x400000u);
        write_u16(rdram, game::g_sim_enabled.address, 1);
        write_f32(rdram, game::g_seconds_per_tick.address, 1.0f / 60.0f);
        write_f32(rdram, game::g_race_clock.address, kClock);
        write_u16(rdram, game::g_player_count.address, kPlayers);
        write_u16(rdram, game::g_player_vehicle_count.address, kPlayers);
        write_u8(rdram, game::g_race_record_count.address, game::kVehicleCount);
        write_u16(rdram, game::g_race_vehicle_count.address, game::kVehicleCount);
        write_u16(rdram, game::g_race_laps.address, 3);
        write_f32(rdram, game::kStuckPaceThreshold, 0.5f);
        write_f32(rdram, kTrackingStart, 1.0e30f);
        write_f32(rdram, kTrackingNear, 16.0f * 16.0f);
        write_f32(rdram, kTrackingSideNear, 16.0f * 16.0f);
        write_f32(rdram, kTrackingLost, 60.0f * 60.0f);
        write_f32(rdram, kTrackingTracked, 150.0f * 150.0f);
        for (std::uint32_t k = 0; k < std::size(kSchedule); ++k)
            write_u16(rdram, game::g_cpu_schedule + 2 * k, static_cast<std::uint16_t>(kSchedule[k]));
        const std::int16_t computers[] = {2, 3, 4, 5};
        for (std::uint32_t k = 0; k < std::size(computers); ++k)
            write_u16(rdram, game::g_cpu_vehicle_list.address + 2 * k, static_cast<std::uint16_t>(computers[k]));
        write_u16(rdram, game::g_cpu_vehicle_count.address, std::size(computers));

        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v), w = game::vehicle_record(v);
            const bool player = v < kPlayers;
            // Inside the circle, 500 or more from every path point, each in its own route section.
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(v) / 6.0f;
            const float x = 400.0f * std::cos(angle), z = 400.0f * std::sin(angle);
            for (const std::uint32_t at : {r + race::kPosition, r + race::kLivePosition, w + vehicle::kPosition}) {
                write_f32(rdram, at, x);
                write_f32(rdram, at + 8, z);
            }
            for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, w + vehicle::kOrientation + 16 * k, 1.0f);
            write_u16(rdram, r + race::kVehicleNumber, static_cast<std::uint16_t>(v));
            write_u16(rdram, r + race::kActive, 1);
            write_u16(rdram, r + race::kRespawnState, 0xFFFF);
            write_u16(rdram, r + race::kRunning, 1);
            write_u8(rdram, r + race::kReady, 1);
            write_u8(rdram, r + race::kDriverKind, player ? 2 : 1);
            write_u16(rdram, r + race::kPlainComputer, player ? 0 : 1);
            write_f32(rdram, r + race::kDesiredSpeed, 1.0f);
            write_f32(rdram, r + race::kSpeed, 5.0f);  // slow: the stuck timers run
            write_f32(rdram, r + race::kTimeScale, 1.0f);
            write_f32(rdram, r + race::kTimeScaleFactor, 1.0f);
            write_f32(rdram, r + race::kStuckClock, 27.0f);
            const auto section = static_cast<std::uint16_t>(v);
            write_u16(rdram, r + race::kCurrentRoute, section);
            write_u16(rdram, r + race::kNextRoute, static_cast<std::uint16_t>(section + 1));
            write_u8(rdram, r + race::kLaps, 1);
            write_u8(rdram, game::model_entry_address(v) + game::model_entry::kSelection,
                     player ? game::model_entry::kPlayer : game::model_entry::kComputer);
            write_u16(rdram, w + vehicle::kTrackedNode, 0xFFFF);
            write_u16(rdram, w + vehicle::kTrackedPoint, static_cast<std::uint16_t>(250 * v + kFirstTrackedPoint));
            write_u16(rdram, w + vehicle::kTrackedMainPoint, static_cast<std::uint16_t>(250 * v + 3));
            write_f32(rdram, w + vehicle::kProgress, 1000.0f + 300.0f * static_cast<float>(v));
            write_f32(rdram, w + vehicle::kBestProgress, 5000.0f);  // no new best: directions recomputed
            write_f32(rdram, w + vehicle::kNoProgressClock, 20.0f);
            write_u8(rdram, w + vehicle::kBlinking, 1);
            write_f32(rdram, w + vehicle::kBlinkStartClock, 29.0f);
            write_u8(rdram, w + vehicle::kPlace, static_cast<std::uint8_t>(v));
            if (player) {
                const std::uint32_t p = game::player_record(v);
                write_u8(rdram, p + game::player_field::kIndex, static_cast<std::uint8_t>(v));
                write_u32(rdram, w + vehicle::kPlayerRecord, p);
                write_u16(rdram, p + game::player_field::kNode, 0xFFFF);
            }
        }
        // The side paths' points, not the main path's, for the players' direction back.
        write_u16(rdram, game::vehicle_record(1) + vehicle::kTrackedNode, 3);
        write_u16(rdram, game::vehicle_record(1) + vehicle::kTrackedPoint, 10);
    }

    void bookkeeping() {
        route.machine.call().call(game::routine::vehicles_path_steer);
        route.machine.call().call(game::routine::race_positions_update);
        route.machine.call().call(game::routine::vehicles_reset_watch);
        route.machine.call().call(game::routine::vehicles_flash_update);
    }

    // The race clock and every vehicle's last step go back to where the set-up put them, so every
    // frame is the same frame: the stuck timers never run out.
    void rewind() {
        write_u32(rdram, game::g_race_ticks.address, kTicks);
        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            write_u32(rdram, game::vehicle_race_record(v) + race::kLastStepTick, kTicks - 1);
            write_f32(rdram, game::vehicle_race_record(v) + race::kLastStepClock, kClock);
        }
    }

    void frame() {
        rewind();
        bookkeeping();
        route.machine.call().call(game::routine::simulation_step);
    }
};

RaceBookkeeping& race_bookkeeping() {
    static RaceBookkeeping f;
    return f;
}

void BM_RaceBookkeepingAndStep(benchmark::State& state) {
    RaceBookkeeping& f = race_bookkeeping();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_RaceBookkeepingAndStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two halves alone, to say where the time goes.
void BM_RaceBookkeepingOnly(benchmark::State& state) {
    RaceBookkeeping& f = race_bookkeeping();
    for (auto _ : state) {
        f.bookkeeping();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_RaceBookkeepingOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the progress tracking cannot go below with every vehicle lost: each vehicle's squared
// distance to every side-path and main-path point, read from guest memory and kept when
// strictly smaller, written plainly. Until the tracking's own body is at its address, this
// says what its scans will add to the figure above.
void BM_WideScanFloor(benchmark::State& state) {
    RaceBookkeeping& f = race_bookkeeping();
    const std::uint8_t* m = f.rdram;
    const auto squared = [m](std::uint32_t point, const std::int16_t p[3]) {
        float sum = 0.0f;
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            const auto d = static_cast<float>(runtime::mem_s16(m, point + 2 * axis) - p[axis]);
            sum += d * d;
        }
        return sum;
    };
    for (auto _ : state) {
        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v);
            std::int16_t p[3];
            for (std::uint32_t axis = 0; axis < 3; ++axis)
                p[axis] = static_cast<std::int16_t>(runtime::mem_f32(m, r + race::kPosition + 4 * axis));
            float best = runtime::mem_f32(m, kTrackingStart);
            std::int32_t best_node = -1, best_point = 0;
            for (std::int32_t n = 0; n < game::path_node_count(m); ++n) {
                const std::uint32_t node = game::path_node_address(m, n);
                const std::uint32_t points = runtime::mem_u32(m, node + game::path_node::kPoints);
                for (std::int32_t k = 0; k < runtime::mem_u16(m, node + game::path_node::kPointCount); ++k) {
                    const float d = squared(points + game::kPathPointSize * static_cast<std::uint32_t>(k), p);
                    if (d < best) best = d, best_node = n, best_point = k;
                }
            }
            const std::uint32_t main =
                runtime::mem_u32(m, game::g_path_header_data.address + game::path_header::kMainPoints);
            for (std::int32_t k = 0; k < game::main_point_count(m); ++k) {
                const float d = squared(main + game::kPathPointSize * static_cast<std::uint32_t>(k), p);
                if (d < best) best = d, best_node = -1, best_point = k;
            }
            benchmark::DoNotOptimize(best_node);
            benchmark::DoNotOptimize(best_point);
        }
    }
}
BENCHMARK(BM_WideScanFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    using bench_support::frame_share_report;
    return bench_support::run_with_ratios(
        argc, argv,
        {frame_share_report("race bookkeeping (6 lost vehicles, 2,000 points, 15 paths) and one step / the 60 Hz frame",
                            "BM_RaceBookkeepingAndStep", 0.02),
         frame_share_report("the bookkeeping alone / the 60 Hz frame", "BM_RaceBookkeepingOnly", std::nullopt),
         frame_share_report("the lost vehicles' scans written plainly (a floor) / the 60 Hz frame", "BM_WideScanFloor",
                            std::nullopt)});
}
