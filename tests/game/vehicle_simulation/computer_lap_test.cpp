// Four computer drivers race round the synthetic game's circuit with the synthetic game's own
// driver data, clutch figures, routes, handling data and road: the simulation step, the vehicles' turns, the
// physics, the drivers, the vehicle contacts and the track collision are all the game's, stepped
// tick by tick; the sound layer, the route locating and the reset are no-op rows (the reset
// counts its calls). The test follows each vehicle round the circle by its own angle about the
// circle's centre, an oracle apart from the game's progress bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/race_quit.h"
#include "game/flow/route_stepping.h"
#include "game/race_support/path_links.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/route_anchors.h"
#include "game/race_support/route_data.h"
#include "game/race_support/route_loading.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/vehicle_simulation/computer_driving.h"
#include "game/vehicle_simulation/engine_sounds.h"
#include "game/vehicle_simulation/finish_order.h"
#include "game/vehicle_simulation/impact_sounds.h"
#include "game/vehicle_simulation/lap_progress.h"
#include "game/vehicle_simulation/path_projection.h"
#include "game/vehicle_simulation/progress_tracking.h"
#include "game/vehicle_simulation/race_grid.h"
#include "game/vehicle_simulation/reset_watch.h"
#include "game/vehicle_simulation/simulation_step.h"
#include "game/vehicle_simulation/vehicle_contacts.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "game/vehicle_simulation/vehicle_render_sync.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "game/world/race_frame.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/race_support/ground_fixture.h"
#include "tests/game/system_services/track_machine.h"
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"
#include "tests/support/synthetic_game/route_block_writer.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace vehicle_simulation_test {
namespace {

using runtime::mem_f32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace dr = game::driver_record;

constexpr std::uint32_t kDrivers = 4;
constexpr float kTick = 1.0f / 60.0f;
constexpr std::uint32_t kRouteBlock = 0x80380000u;
constexpr std::int16_t kNoSection = -1;
constexpr double kTwoPi = 2 * std::numbers::pi;
// The lanes are 30 apart round radius 400; a driver's first place is on its own lane, 25 apart
// along the road behind the start line (a vehicle stands 1.5 above the road, on its wheels).
constexpr double kLaneSpacing = 30.0;
constexpr double kGridStep = 25.0;
constexpr float kStartHeight = 1.5f;
// The reset watch times nothing in a race's first five seconds; a driver still finding its
// first node then may call itself stuck.
constexpr float kWatchFrom = 5.0f;

double lane_radius(std::uint32_t k) {
    return test_support::kSyntheticCircuitRadius + kLaneSpacing * (static_cast<double>(k) - 1.5);
}

float g_starts[game::kVehicleCount][3];
int g_resets = 0;

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}
void plenty_of_time(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, 100.0f); }
void count_reset(std::uint8_t*, runtime::GuestCpuContext*) { ++g_resets; }
void pose_set_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t v = runtime::mem_u16(rdram, r + race::kVehicleNumber) % game::kVehicleCount;
    for (std::uint32_t i = 0; i < 3; ++i) {
        write_f32(rdram, r + race::kPosition + 4 * i, g_starts[v][i]);
        write_f32(rdram, r + race::kWorldVelocity + 4 * i, 0.0f);
    }
}

constexpr runtime::GuestFunctionRow kNeighbourRows[] = {
    {game::routine::players_controls_update, nothing, 0},
    {game::routine::vehicle_pose_set_start, pose_set_start, 0},
    {game::routine::sound_play, nothing, 0},
    {game::routine::sound_play_at, nothing, 0},
    {game::routine::sound_play_ex, nothing, 0},
    {game::routine::sound_stop, nothing, 0},
    {game::routine::sound_stop_if_valid, nothing, 0},
    {game::routine::sound_is_playing, nothing, 0},
    {game::routine::sound_slot_clear, nothing, 0},
    {game::routine::sound_set_volume, nothing, 0},
    {game::routine::sound_set_params, nothing, 0},
    {game::routine::sound_set_position, nothing, 0},
    {game::routine::emitter_vectors_set, nothing, 0},
    {game::routine::vehicle_sounds_stop, nothing, 0},
    {game::routine::vehicle_route_locate, nothing, 0},
    {game::routine::vehicle_reset_to_track, count_reset, 0},
    {game::routine::vehicle_event_record_reset, nothing, 0},
    {game::routine::object_position_by_id, nothing, 0},
    {game::routine::overlay_b_score_event, nothing, 0},
    {game::routine::text_set_color_index, nothing, 0},
    {game::routine::text_draw, nothing, 0},
    {game::routine::func_800CC8C8, nothing, 0},
    {game::routine::save_type_setting3_get, nothing, 0},
    {game::routine::frame_timer_remaining, plenty_of_time, 0},
    {game::os::kStopThread, nothing, 0},
    {game::os::kStartThread, nothing, 0},
};

class ComputerLap : public testing::Test {
protected:
    ComputerLap() {
        core_services_test::register_core_service_rows();
        core_services_test::write_game_constants(rdram_);
        race_support_test::register_ground_rows();
        track_.bind(test_support::flat_ring_track(test_support::kSyntheticCircuitRadius,
                                                  test_support::kSyntheticRoadHalfWidth, 32));
        race_support_test::store_ground_constants(rdram_);
        race_support_test::store_box_tables(rdram_);
        for (std::uint32_t k = 0; k < 7; ++k) write_f32(rdram_, game::kContactImpulseScale + 4 * k, 0.5f);
        write_f32(rdram_, game::kBoxDeepFacing, -0.5f);
        register_physics_rows();
        write_handling_data(rdram_);
        for (runtime::GuestFunctionRows rows :
             {game::simulation_step_rows(), game::vehicle_turn_rows(), game::vehicle_pose_rows(),
              game::vehicle_contacts_rows(), game::race_quit_rows(), game::computer_driving_rows(),
              game::engine_sound_rows(), game::impact_sound_rows(), game::route_loading_rows(),
              game::route_anchor_rows(), game::path_link_rows(), game::path_walking_rows(), game::route_stepping_rows(),
              game::reset_watch_rows(), game::geometry_transform_rows(), game::vehicle_render_sync_rows(),
              runtime::GuestFunctionRows(kNeighbourRows)})
            test_support::GuestMachine::register_rows(rows);
        for (const test_support::GuestImage& image : test_support::computer_driver_data())
            core_services_test::write_bytes(rdram_, image.base(), image.bytes());
        for (const test_support::GuestImage& image : test_support::clutch_data())
            core_services_test::write_bytes(rdram_, image.base(), image.bytes());
        load_routes();
        race();
        g_resets = 0;
        for (std::uint32_t v = 0; v < kDrivers; ++v) place(v);
    }

    void load_routes() {
        write_f32(rdram_, game::kMainAnchorStartDistance, 1.0e30f);
        write_f32(rdram_, game::kRouteAnchorStartDistance, 1.0e30f);
        write_f32(rdram_, game::kPathLinkStartDistance, 1.0e30f);
        write_f32(rdram_, game::kRouteSpeedScale, 0.5f);
        test_support::place_guest_bytes(rdram_, kRouteBlock, test_support::race_track_route_resource());
        write_u32(rdram_, game::g_route_data_source.address, kRouteBlock);
        machine_.call().call(game::routine::track_route_table_load);
        machine_.call().call(game::routine::track_path_nodes_load);
        for (std::int32_t k = 0; k < 4; ++k) ASSERT_GT(game::route_entry_count(rdram_, k), 0);
    }

    // A race of game type 0 at difficulty 2, every vehicle a computer's, with the schedule row of
    // four computer vehicles.
    void race() {
        write_u32(rdram_, game::g_game_type.address, 0);
        write_u32(rdram_, game::g_game_mode.address, 0x400000u);
        write_u16(rdram_, game::g_sim_enabled.address, 1);
        write_f32(rdram_, game::g_seconds_per_tick.address, kTick);
        write_f32(rdram_, game::g_frame_seconds.address, kTick);
        write_u16(rdram_, game::g_player_count.address, 0);
        write_u16(rdram_, game::g_player_vehicle_count.address, 0);
        write_u8(rdram_, game::g_race_record_count.address, kDrivers);
        write_u16(rdram_, game::g_race_vehicle_count.address, kDrivers);
        write_u8(rdram_, game::g_race_difficulty.address, 2);
        write_u16(rdram_, game::g_route_choice_turn.address, 0xFFFF);
        for (std::uint32_t k = 0; k < kDrivers; ++k) {
            write_u16(rdram_, game::g_cpu_vehicle_list.address + 2 * k, static_cast<std::uint16_t>(k));
            write_u16(rdram_, game::g_cpu_driver_list.address + 2 * k, static_cast<std::uint16_t>(k));
        }
        write_u16(rdram_, game::g_cpu_vehicle_count.address, kDrivers);
        write_u16(rdram_, game::g_cpu_driver_count.address, kDrivers);
        write_u16(rdram_, game::g_cpu_schedule_row.address, kDrivers);
        write_u16(rdram_, game::g_cpu_schedule_base_row.address, kDrivers);
        write_u16(rdram_, game::g_cpu_schedule_col.address, 0xFFFF);
    }

    // Vehicle v on lane v, 25 x (v + 1) behind the start line, facing along the road; its driver
    // on its lane's route at node 0, as a race starts.
    void place(std::uint32_t v) {
        const double a = -kGridStep * (v + 1) / test_support::kSyntheticCircuitRadius;
        g_starts[v][0] = static_cast<float>(lane_radius(v) * std::cos(a));
        g_starts[v][1] = kStartHeight;
        g_starts[v][2] = static_cast<float>(lane_radius(v) * std::sin(a));
        const std::uint32_t r = game::vehicle_race_record(v);
        write_u16(rdram_, r + race::kVehicleNumber, static_cast<std::uint16_t>(v));
        write_u16(rdram_, r + race::kActive, 1);
        write_u16(rdram_, r + race::kRespawnState, 0xFFFF);
        write_u8(rdram_, r + race::kDriverKind, 1);
        write_u16(rdram_, r + race::kPlainComputer, 1);
        write_u8(rdram_, r + race::kAutomaticGearbox, 1);
        write_f32(rdram_, r + race::kDesiredSpeed, 1.0f);
        write_f32(rdram_, r + race::kTimeScale, 1.0f);
        write_f32(rdram_, r + race::kTimeScaleFactor, 1.0f);
        write_u8(rdram_, game::model_entry_address(v) + game::model_entry::kSelection, game::model_entry::kComputer);
        machine_.call().u32(r).call(game::routine::vehicle_dynamics_reset);
        write_u16(rdram_, r + race::kRunning, 1);
        const std::uint32_t d = game::driver_record_of(v);
        write_u16(rdram_, d + dr::kSectionSignal, static_cast<std::uint16_t>(kNoSection));
        write_u16(rdram_, d + dr::kPreferredRoute, static_cast<std::uint16_t>(v));
        write_u16(rdram_, d + dr::kRoute, static_cast<std::uint16_t>(v));
        write_u16(rdram_, d + dr::kNode, 0);
    }

    float f(std::uint32_t address) const { return mem_f32(rdram_, address); }
    double angle_of(std::uint32_t v) const {
        const std::uint32_t r = game::vehicle_race_record(v);
        return std::atan2(f(r + race::kPosition + 8), f(r + race::kPosition));
    }

    system_services_test::TrackMachine track_;
    test_support::GuestMachine& machine_ = track_.machine();
    std::uint8_t* rdram_ = machine_.rdram();
};

// Every driver goes round the circuit the way the route runs (counter-clockwise seen from above)
// and comes back past its start within a minute of race time, staying on the road all the way,
// with its steering a number in -1 .. 1 at every tick; the game's reset watch, run after every
// step as the race frame does, never finds a vehicle stuck or puts one back.
TEST_F(ComputerLap, FourDriversLapTheCircuitWithoutAReset) {
    constexpr int kMostTicks = 60 * 60;
    double travelled[kDrivers] = {};
    double last[kDrivers];
    for (std::uint32_t v = 0; v < kDrivers; ++v) last[v] = angle_of(v);
    double widest = 0.0;
    int ticks = 0;
    std::ostringstream trail;
    for (; ticks < kMostTicks; ++ticks) {
        machine_.call().call(game::routine::simulation_step);
        machine_.call().call(game::routine::vehicles_reset_watch);
        bool all_lapped = true;
        for (std::uint32_t v = 0; v < kDrivers; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v);
            const float steering = f(r + race::kSteeringInput);
            ASSERT_TRUE(std::isfinite(steering)) << "vehicle " << v << " tick " << ticks;
            ASSERT_LE(std::fabs(steering), 1.0f) << "vehicle " << v << " tick " << ticks;
            if (f(game::g_race_clock.address) >= kWatchFrom) {
                ASSERT_EQ(runtime::mem_u16(rdram_, r + race::kDriverStuck), 0)
                    << "vehicle " << v << " tick " << ticks << trail.str();
            }
            ASSERT_EQ(runtime::mem_u8(rdram_, r + race::kResetIssued), 0) << "vehicle " << v << " tick " << ticks;
            ASSERT_EQ(runtime::mem_u8(rdram_, game::vehicle_record(v) + game::vehicle::kResetStage), 0)
                << "vehicle " << v << " tick " << ticks;
            const float x = f(r + race::kPosition), z = f(r + race::kPosition + 8);
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(z)) << "vehicle " << v << " tick " << ticks;
            const double off = std::fabs(std::hypot(x, z) - test_support::kSyntheticCircuitRadius);
            widest = std::max(widest, off);
            ASSERT_LT(off, test_support::kSyntheticRoadHalfWidth) << "vehicle " << v << " tick " << ticks;
            const double a = angle_of(v);
            double step = a - last[v];
            if (step > std::numbers::pi) step -= kTwoPi;
            if (step < -std::numbers::pi) step += kTwoPi;
            travelled[v] += step;
            last[v] = a;
            all_lapped = all_lapped && travelled[v] > kTwoPi;
            // Where each driver was every five seconds, for a failure's message.
            if (ticks % 300 == 0) {
                const std::uint32_t d = game::driver_record_of(v);
                trail << "tick " << ticks << " vehicle " << v << " at (" << x << ", " << z << ") speed "
                      << f(r + race::kSpeed) << " steering " << steering << " route "
                      << runtime::mem_s16(rdram_, d + dr::kRoute) << " node " << runtime::mem_s16(rdram_, d + dr::kNode)
                      << " throttle " << f(r + race::kThrottleInput) << "\n";
            }
        }
        if (all_lapped) break;
    }
    for (std::uint32_t v = 0; v < kDrivers; ++v)
        EXPECT_GT(travelled[v], kTwoPi) << "vehicle " << v << " after " << ticks << " ticks\n" << trail.str();
    EXPECT_EQ(g_resets, 0);
    std::printf("all four lapped after %.1f s; widest off the circle %.1f\n", ticks * kTick, widest);
}

// Vehicle 3, the last on the grid, is a player's who presses nothing (its controls are the
// no-op row, its pedals and steering 0) while the other three drive off ahead of it: over twenty
// seconds it stays where the grid put it, declutched with its engine idling in first gear.
TEST_F(ComputerLap, APlayersVehicleWithNothingPressedStandsStill) {
    constexpr std::uint32_t kPlayer = 3;
    constexpr int kTicks = 20 * 60;
    const std::uint32_t r = game::vehicle_race_record(kPlayer);
    write_u8(rdram_, r + race::kDriverKind, 2);
    write_u16(rdram_, r + race::kPlainComputer, 0);
    write_u8(rdram_, game::model_entry_address(kPlayer) + game::model_entry::kSelection, game::model_entry::kPlayer);
    write_u8(rdram_, game::player_record(0) + game::player_field::kIndex, kPlayer);
    write_u32(rdram_, game::vehicle_record(kPlayer) + game::vehicle::kPlayerRecord, game::player_record(0));
    write_u16(rdram_, game::g_player_vehicle_count.address, 1);
    write_u16(rdram_, game::g_cpu_vehicle_count.address, kDrivers - 1);
    write_u16(rdram_, game::g_cpu_schedule_row.address, kDrivers - 1);
    write_u16(rdram_, game::g_cpu_schedule_base_row.address, kDrivers - 1);
    for (const std::uint32_t input : {race::kThrottleInput, race::kBrakeInput, race::kSteeringInput})
        write_f32(rdram_, r + input, 0.0f);
    const float x = f(r + race::kPosition), z = f(r + race::kPosition + 8);
    for (int t = 0; t < kTicks; ++t) machine_.call().call(game::routine::simulation_step);
    EXPECT_LT(std::hypot(f(r + race::kPosition) - x, f(r + race::kPosition + 8) - z), 1.0f);
    EXPECT_EQ(f(r + race::kClutchInput), 1.0f);
    // The others did drive off.
    const std::uint32_t ahead = game::vehicle_race_record(0);
    EXPECT_GT(std::hypot(f(ahead + race::kPosition) - g_starts[0][0], f(ahead + race::kPosition + 8) - g_starts[0][2]),
              100.0f);
}

// The same four drivers in a race of one lap, with the race frame's bookkeeping run after every
// tick as the race frame runs it: the snapshot of the vehicles, the gate crossings with the laps
// and the finish, the progress along the circuit and the positions, over the synthetic game's own
// bookkeeping data. The test's oracle is again each vehicle's angle about the circle's centre.
class OneLapRace : public ComputerLap {
protected:
    // A progress no measurement gives: the vehicle has not been tracked yet.
    static constexpr float kGridProgress = -1000.0f;

    OneLapRace() {
        for (runtime::GuestFunctionRows rows :
             {game::race_frame_rows(), game::progress_tracking_rows(), game::lap_progress_rows(),
              game::finish_order_rows(), game::path_projection_rows(), game::race_grid_rows()})
            test_support::GuestMachine::register_rows(rows);
        for (const test_support::GuestImage& image : test_support::race_bookkeeping_data())
            core_services_test::write_bytes(rdram_, image.base(), image.bytes());
        machine_.call().s32(-1).call(game::routine::route_anchors_compute);
        write_u16(rdram_, game::g_race_laps.address, 1);
        write_u16(rdram_, game::g_race_vehicle_count.address, kDrivers);
        // As the grid leaves every vehicle: in route record 0 heading for record 1, its path
        // position untracked, ready (settled, no respawn), its first gate side unknown.
        for (std::uint32_t v = 0; v < kDrivers; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v);
            write_u16(rdram_, r + race::kCurrentRoute, 0);
            write_u16(rdram_, r + race::kNextRoute, 1);
            machine_.call().u32(r).u32(game::vehicle_record(v)).call(game::routine::vehicle_race_state_reset);
            write_u8(rdram_, r + race::kSettledLatchB, 1);
            write_u16(rdram_, game::vehicle_record(v) + game::vehicle::kTrackedNode, 0xFFFF);
            write_f32(rdram_, game::vehicle_record(v) + game::vehicle::kProgress, kGridProgress);
        }
    }

    void frame() {
        machine_.call().call(game::routine::simulation_step);
        machine_.call().call(game::routine::vehicles_render_sync);
        machine_.call().call(game::routine::race_progress_update);
        machine_.call().call(game::routine::vehicles_reset_watch);
    }

    float vf(std::uint32_t v, std::uint32_t field) const { return f(game::vehicle_record(v) + field); }
};

// Every driver completes the lap and finishes once, on the clock at which the test saw it pass
// the start line's gate (within the tick it passed it); the places follow those times. While a
// driver is tracked its progress grows as its angle does, by the circle's radius per radian
// (within the along-track offset of a lane 45 off the path): whenever it changes it is where the
// angle puts it, so it never jumps or falls back.
TEST_F(OneLapRace, FourDriversFinishInTheOrderTheyPassTheLine) {
    constexpr int kMostTicks = 75 * 60;
    // The start line's gate lies halfway between main-path points 0 and 1.
    const double line = std::numbers::pi / test_support::kSyntheticCircuitPoints;
    constexpr double kProgressSlack = 15.0;
    constexpr double kLapLength = kTwoPi * test_support::kSyntheticCircuitRadius;
    constexpr double kPointSpacing = kLapLength / test_support::kSyntheticCircuitPoints;
    double unwrapped[kDrivers];
    double crossed_at[kDrivers];
    double tracked_from_angle[kDrivers];
    float tracked_from_progress[kDrivers];
    bool tracked[kDrivers] = {};
    float last_progress[kDrivers];
    for (std::uint32_t v = 0; v < kDrivers; ++v) {
        unwrapped[v] = angle_of(v);
        crossed_at[v] = -1.0;
        tracked_from_angle[v] = 0.0;
        tracked_from_progress[v] = 0.0f;
        last_progress[v] = kGridProgress;
    }
    int ticks = 0;
    for (; ticks < kMostTicks; ++ticks) {
        const float clock_before = f(game::g_race_clock.address);
        frame();
        bool all_finished = true;
        for (std::uint32_t v = 0; v < kDrivers; ++v) {
            double step = angle_of(v) - std::remainder(unwrapped[v], kTwoPi);
            step = std::remainder(step, kTwoPi);
            const double before = unwrapped[v];
            unwrapped[v] += step;
            if (before < kTwoPi + line && unwrapped[v] >= kTwoPi + line && crossed_at[v] < 0) {
                // Where within the tick the line was passed, as a share of the tick's turn.
                const double share = (kTwoPi + line - before) / step;
                crossed_at[v] = clock_before + share * (f(game::g_race_clock.address) - clock_before);
            }
            const std::int8_t finished = runtime::mem_s8(rdram_, game::vehicle_record(v) + game::vehicle::kFinished);
            all_finished = all_finished && finished == 1;
            if (finished == 1) continue;
            ASSERT_LT(crossed_at[v], 0.0) << "vehicle " << v << " passed the line at " << crossed_at[v]
                                          << " and has not finished, tick " << ticks;
            const float progress = vf(v, game::vehicle::kProgress);
            if (!tracked[v]) {
                if (progress != kGridProgress) {
                    tracked[v] = true;
                    tracked_from_progress[v] = progress;
                    tracked_from_angle[v] = unwrapped[v];
                    last_progress[v] = progress;
                }
                continue;
            }
            // A vehicle whose nearest point lies outside its route section (past the loop's last
            // point, before the line's gate) keeps its progress until it is back in one.
            if (progress == last_progress[v]) continue;
            last_progress[v] = progress;
            const double expected = tracked_from_progress[v] +
                                    test_support::kSyntheticCircuitRadius * (unwrapped[v] - tracked_from_angle[v]);
            ASSERT_NEAR(progress, expected, kProgressSlack) << "vehicle " << v << " tick " << ticks;
        }
        if (all_finished) break;
    }
    ASSERT_LT(ticks, kMostTicks);
    std::uint32_t by_time[kDrivers];
    for (std::uint32_t v = 0; v < kDrivers; ++v) {
        by_time[v] = v;
        const std::uint32_t r = game::vehicle_race_record(v);
        EXPECT_EQ(runtime::mem_s8(rdram_, r + race::kLaps), 1) << "vehicle " << v;
        ASSERT_GE(crossed_at[v], 0.0) << "vehicle " << v;
        EXPECT_NEAR(vf(v, game::vehicle::kFinishTime), crossed_at[v], kTick) << "vehicle " << v;
        // Tracked round the whole lap: the progress stopped within two main-path points of the
        // line, where it froze at the finish.
        EXPECT_TRUE(tracked[v]) << "vehicle " << v;
        EXPECT_GT(last_progress[v], kLapLength - 2 * kPointSpacing) << "vehicle " << v;
        EXPECT_EQ(vf(v, game::vehicle::kProgress), last_progress[v]) << "vehicle " << v;
    }
    std::sort(by_time, by_time + kDrivers,
              [&](std::uint32_t a, std::uint32_t b) { return crossed_at[a] < crossed_at[b]; });
    for (std::uint32_t place = 0; place < kDrivers; ++place) {
        EXPECT_EQ(runtime::mem_s8(rdram_, game::vehicle_record(by_time[place]) + game::vehicle::kPlace),
                  static_cast<std::int8_t>(place))
            << "vehicle " << by_time[place];
    }
    std::printf("finishes at %.2f %.2f %.2f %.2f s\n", crossed_at[by_time[0]], crossed_at[by_time[1]],
                crossed_at[by_time[2]], crossed_at[by_time[3]]);
}

}  // namespace
}  // namespace vehicle_simulation_test
