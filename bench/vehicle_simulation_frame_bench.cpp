// The vehicle simulation's share of a race frame on one core: one simulation_step with six
// vehicles driving on the 2,000-polygon synthetic track (goal 0.05 of the 16.7 ms frame), and
// one vehicles_frame_update with four views (goal 0.01). Everything the step runs is the game's
// own: the step loop and the vehicles' turns, the physics of every vehicle, the five computer
// drivers on a circle of driving routes loaded by the game's loaders, the vehicle contacts,
// the engine and impact sounds, the track collision and wheel contacts. The player's controls
// are a row that holds the throttle and steers a little; the sound layer's calls, the thread
// stop and start around the snapshot and the save calls are no-op rows.
//
// The synthetic track is a field of small polygons of every orientation: the vehicles start on
// seeded floor polygons, settle, bump into their neighbours and fall through the gaps. Every
// 60 steps (a second of the race) the guest memory of the race goes back to the start, outside
// the timing, so each figure is a mean over the same first second of driving.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/flow/race_quit.h"
#include "game/flow/route_stepping.h"
#include "game/race_support/path_links.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/route_anchors.h"
#include "game/race_support/route_data.h"
#include "game/race_support/route_loading.h"
#include "game/race_support/vehicle_track_collision.h"
#include "game/race_support/wheel_surface.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_follow.h"
#include "game/vehicle_simulation/chase_cameras.h"
#include "game/vehicle_simulation/computer_driving.h"
#include "game/vehicle_simulation/engine_sounds.h"
#include "game/vehicle_simulation/impact_sounds.h"
#include "game/vehicle_simulation/reset_watch.h"
#include "game/vehicle_simulation/scripted_cameras.h"
#include "game/vehicle_simulation/simulation_step.h"
#include "game/vehicle_simulation/vehicle_contacts.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "game/vehicle_simulation/vehicle_render_sync.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/race_support/ground_fixture.h"
#include "tests/game/system_services/track_machine.h"
#include "tests/game/vehicle_simulation/camera_rig.h"
#include "tests/game/vehicle_simulation/driver_constants.h"
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"
#include "tests/support/synthetic_game/route_block_writer.h"
#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace {

using runtime::mem_f32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace dr = game::driver_record;

constexpr std::uint32_t kViews = 4;
// One second at 1/60 s per tick. Both benchmarks go back to the start after this many steps, and
// check_driving uses the same number for its own run and its thresholds.
constexpr int kStepsPerStart = 60;
constexpr float kTick = 1.0f / 60.0f;
// The route block and the tilt record are 64 KiB apart. A route block that outgrew this gap would
// have its end overwritten by body_tilt_data, which runs after load_routes.
constexpr std::uint32_t kRouteBlock = 0x80380000u;
constexpr std::uint32_t kTiltRecord = 0x80390000u;
// The race's guest memory below the track block: every global and record the step writes.
constexpr std::uint32_t kRaceMemoryBytes = system_services_test::kTrackBlock - runtime::kGuestMemoryBase;
// Must stay a multiple of 4, because driving_routes sets a gate at each quarter of the circle. At
// radius 300 neighbouring nodes are about 19.6 units apart, which leaves them distinct after
// rounding to whole numbers.
constexpr int kRouteNodes = 96;
constexpr double kRouteRadius = 300.0;
// Schedule row 0 steps all five computers at every tick.
constexpr std::int16_t kSchedule[] = {5, 5, -1};

// Built once from a fixed seed and then shared. place_vehicles picks its floor polygons from the
// same object that the track machine is bound to, so the starts lie on the track being queried.
const test_support::TrackGeometry& track() {
    static const test_support::TrackGeometry t = test_support::synthetic_track(20261217);
    return t;
}

// Changes neither guest memory nor the registers, so the caller goes on with both as they were.
void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}
// Gives the same 100 however long the frame has taken. Guest code that asks for the remaining time
// therefore decides the same way on a slow host as on a fast one.
void plenty_of_time(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, 100.0f); }

// The player on port 0 holds the throttle and steers a little.
void scripted_player(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    // The inputs are constant and rewritten at each call, so the player's vehicle drives the same
    // way after each restart. Only race record 0 is touched; the computer drivers set their own
    // inputs.
    const std::uint32_t r = game::vehicle_race_record(0);
    write_f32(rdram, r + race::kThrottleInput, 1.0f);
    write_f32(rdram, r + race::kBrakeInput, 0.0f);
    write_f32(rdram, r + race::kSteeringInput, 0.2f);
    write_u8(rdram, r + race::kGearInput, 1);
}

// Where vehicle_pose_set_start puts each vehicle: chosen before the first placement.
float g_starts[game::kVehicleCount][3];
void pose_set_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    // The modulo keeps the index inside g_starts whatever number the record holds.
    const std::uint32_t v = runtime::mem_u16(rdram, r + race::kVehicleNumber) % game::kVehicleCount;
    for (std::uint32_t i = 0; i < 3; ++i) {
        write_f32(rdram, r + race::kPosition + 4 * i, g_starts[v][i]);
        // The vehicle is put down at rest, so no speed from before the placement carries over.
        write_f32(rdram, r + race::kWorldVelocity + 4 * i, 0.0f);
    }
}

// The track queries of the first second, counted on their way to the game's routines.
struct TrackQueries {
    // Filled only while check_driving has the counting rows registered. The counts are not reset,
    // which is enough because the one shared SimulationFrame runs that check once.
    int boxes = 0, wheels = 0;
};
TrackQueries g_queries;
// Counts, then hands the same memory and context to the game's routine, so the vehicles behave
// exactly as they would without the counter.
void counted_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    ++g_queries.boxes;
    game::vehicles_track_collision(rdram, ctx);
}
void counted_wheel(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    ++g_queries.wheels;
    game::vehicle_wheel_surface_update(rdram, ctx);
}
// In force only during check_driving, which afterwards registers the ground rows again so that the
// counting stays out of the measured steps.
constexpr runtime::GuestFunctionRow kCountedQueryRows[] = {
    {game::routine::vehicles_track_collision, counted_box, 0},
    {game::routine::vehicle_wheel_surface_update, counted_wheel, 0},
};

// Registered as the last table in the constructor. These rows must come after the game's own,
// since a later table holding one of the same routines would bring that routine back.
constexpr runtime::GuestFunctionRow kNeighbourRows[] = {
    {game::routine::players_controls_update, scripted_player, 0},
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
    {game::routine::vehicle_reset_to_track, nothing, 0},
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

// A circle of driving routes (all four the same) around the track's middle.
test_support::RouteBlock driving_routes() {
    test_support::RouteBlock block;
    for (int i = 0; i < kRouteNodes; ++i) {
        // Node i sits at angle 2 * pi * i / 96: node 0 at (300, 0, 0), node 24 at (0, 0, 300),
        // node 48 at (-300, 0, 0). place_vehicles inverts this formula to find a driver's node, so
        // the two must change together.
        const double a = 2 * std::numbers::pi * i / kRouteNodes;
        const test_support::RoutePoint p{static_cast<std::int16_t>(std::lround(kRouteRadius * std::cos(a))), 0,
                                         static_cast<std::int16_t>(std::lround(kRouteRadius * std::sin(a)))};
        block.main_path.push_back(p);
        for (auto& route : block.routes) route.push_back({p.x, p.y, p.z, 60, 0});
    }
    for (int g = 0; g < 4; ++g) {
        // The added 0.5 puts a gate halfway between two nodes. Gate 1 is at position 24.5, between
        // nodes 24 and 25, at an angle of 91.875 degrees.
        const double a = 2 * std::numbers::pi * (g * kRouteNodes / 4 + 0.5) / kRouteNodes;
        test_support::RouteGate gate;
        gate.x = static_cast<float>(kRouteRadius * std::cos(a));
        gate.z = static_cast<float>(kRouteRadius * std::sin(a));
        // (-sin a, cos a) is the tangent of the circle, pointing towards rising node numbers,
        // which is the way the route runs.
        gate.direction_x = static_cast<float>(-std::sin(a));
        gate.direction_z = static_cast<float>(std::cos(a));
        // A squared distance, to be compared without a square root: 100 units around the gate.
        gate.radius_squared = 100 * 100;
        block.gates.push_back(gate);
    }
    // Only gate 0 carries flags; the other three keep the default of RouteGate.
    block.gates[0].flags = 0x1 | 0x2 | 0x4;
    return block;
}

// One race in guest memory together with a snapshot of its start. The constructor builds the race,
// takes the snapshot and proves that the vehicles drive; the benchmarks then only step and restart
// it.
struct SimulationFrame {
    // Member order matters: machine refers into track_machine, and rdram is taken from machine.
    // Both would still point at the old object after a copy, so the frame is kept in one place and
    // handed out by reference.
    system_services_test::TrackMachine track_machine;
    test_support::GuestMachine& machine = track_machine.machine();
    std::uint8_t* rdram = machine.rdram();
    std::vector<std::uint8_t> start;
    int steps_since_start = 0;

    // The order is rows and constants first, then routes, race globals, vehicles and views,
    // because the later stages call guest routines that need the rows and data of the earlier
    // ones. An exception from load_routes or check_driving leaves no frame behind, so no figure
    // comes from a race that failed its checks.
    SimulationFrame() {
        core_services_test::register_core_service_rows();
        core_services_test::write_game_constants(rdram);
        race_support_test::register_ground_rows();
        track_machine.bind(track());
        race_support_test::store_ground_constants(rdram);
        race_support_test::store_box_tables(rdram);
        for (std::uint32_t k = 0; k < 7; ++k) write_f32(rdram, game::kContactImpulseScale + 4 * k, 0.5f);
        write_f32(rdram, game::kBoxDeepFacing, -0.5f);
        vehicle_simulation_test::register_physics_rows();
        vehicle_simulation_test::write_handling_data(rdram);
        vehicle_simulation_test::write_camera_constants(rdram);
        for (runtime::GuestFunctionRows rows : {game::simulation_step_rows(),
                                                game::vehicle_turn_rows(),
                                                game::reset_watch_rows(),
                                                game::vehicle_pose_rows(),
                                                game::vehicle_contacts_rows(),
                                                game::race_quit_rows(),
                                                game::computer_driving_rows(),
                                                game::engine_sound_rows(),
                                                game::impact_sound_rows(),
                                                game::route_loading_rows(),
                                                game::route_anchor_rows(),
                                                game::path_link_rows(),
                                                game::path_walking_rows(),
                                                game::route_stepping_rows(),
                                                game::geometry_transform_rows(),
                                                game::camera_follow_rows(),
                                                game::chase_camera_rows(),
                                                game::scripted_camera_rows(),
                                                game::camera_director_rows(),
                                                game::vehicle_render_sync_rows(),
                                                runtime::GuestFunctionRows(kNeighbourRows)})
            test_support::GuestMachine::register_rows(rows);
        load_routes();
        vehicle_simulation_test::write_driver_constants(rdram);
        body_tilt_data();
        race();
        place_vehicles();
        views();
        // Taken when the setup is complete and before the first step. Anything written to guest
        // memory below the track block after this point is lost at the next restart.
        start.assign(rdram, rdram + kRaceMemoryBytes);
        check_driving();
    }

    void load_routes() {
        // The three start distances far exceed any distance on a circle of radius 300, where even
        // a squared distance stays at or below 360,000. They have to be in memory before the two
        // loaders run.
        write_f32(rdram, game::kMainAnchorStartDistance, 1.0e30f);
        write_f32(rdram, game::kRouteAnchorStartDistance, 1.0e30f);
        write_f32(rdram, game::kPathLinkStartDistance, 1.0e30f);
        write_f32(rdram, game::kRouteSpeedScale, 0.5f);
        // The routes are written as a block of guest bytes and read back by the game's loaders,
        // not placed in its tables directly. The source pointer must be set before the first of
        // the two calls.
        test_support::place_guest_bytes(rdram, kRouteBlock, test_support::write_route_block(driving_routes()));
        write_u32(rdram, game::g_route_data_source.address, kRouteBlock);
        machine.call().call(game::routine::track_route_table_load);
        machine.call().call(game::routine::track_path_nodes_load);
        // The count of route 0 speaks for the others, since driving_routes gives all four the same
        // 96 points. Stopping here keeps a loading failure from showing up later as vehicles that
        // merely drive oddly.
        if (game::route_entry_count(rdram, 0) != kRouteNodes)
            throw std::runtime_error("The driving routes did not load as written.");
    }

    // One body tilt record for every tilt class, and the tyre effect curves.
    void body_tilt_data() {
        const float tilt[] = {100.0f, 100.0f, 0.1f, -100.0f, 100.0f, -0.1f, 100.0f, -100.0f, 0.2f};
        for (std::uint32_t i = 0; i < std::size(tilt); ++i) write_f32(rdram, kTiltRecord + 4 * i, tilt[i]);
        // Three tilt classes: the model table follows their words.
        for (std::uint32_t k = 0; k < 3; ++k)
            write_u32(rdram, game::render_sync_constants::kTiltRecords + 4 * k, kTiltRecord);
        // Four entries of smoothing and four curves, each curve with the five rising words 100,
        // 200, 300, 400 and 500.
        for (std::uint32_t k = 0; k < 4; ++k) {
            write_f32(rdram, game::render_sync_constants::kTiltSmoothing + 4 * k, 0.5f);
            for (std::uint32_t i = 0; i < 5; ++i)
                write_u32(rdram, game::kTyreEffectCurves + game::kTyreEffectCurveBytes * k + 4 * i, 100 * (i + 1));
        }
    }

    // Fills in the globals of a running race. It comes before place_vehicles and views because
    // both of them call guest routines.
    void race() {
        write_u32(rdram, game::g_game_type.address, 0);
        write_u32(rdram, game::g_game_mode.address, 0x400000u);
        write_u16(rdram, game::g_sim_enabled.address, 1);
        // Tick and frame have the same length, 1/60 s, so game time matches the 60 steps that make
        // up a second here.
        write_f32(rdram, game::g_seconds_per_tick.address, kTick);
        write_f32(rdram, game::g_frame_seconds.address, kTick);
        write_u16(rdram, game::g_player_count.address, 1);
        write_u16(rdram, game::g_player_vehicle_count.address, 1);
        // There are four views but only one player, so views 1 to 3 follow computer vehicles.
        write_u16(rdram, game::g_view_count.address, kViews);
        write_u8(rdram, game::g_race_record_count.address, game::kVehicleCount);
        write_u16(rdram, game::g_race_vehicle_count.address, game::kVehicleCount);
        write_u8(rdram, game::g_sound_effects_enabled.address, 1);
        // The closing -1 is stored as 0xFFFF, the same 16 bits that the game reads as a signed
        // value.
        for (std::uint32_t k = 0; k < std::size(kSchedule); ++k)
            write_u16(rdram, game::g_cpu_schedule + 2 * k, static_cast<std::uint16_t>(kSchedule[k]));
        // Slots 0 to 4 of the list hold vehicles 1 to 5; vehicle 0 is the player's and stays out.
        // The count below and the 5s in kSchedule have to agree with the length of this list.
        for (std::uint32_t k = 1; k < game::kVehicleCount; ++k)
            write_u16(rdram, game::g_cpu_vehicle_list.address + 2 * (k - 1), static_cast<std::uint16_t>(k));
        write_u16(rdram, game::g_cpu_vehicle_count.address, game::kVehicleCount - 1);
        const std::uint32_t player = game::player_record(0);
        write_u8(rdram, player + game::player_field::kIndex, 0);
        write_u16(rdram, player + game::player_field::kNode, 0xFFFF);
    }

    // Six seeded floor polygons of the track, the vehicles 1.5 above them, each driver on the
    // route node nearest to it.
    void place_vehicles() {
        // The sequence of mt19937 is fixed by the C++ standard and the index comes from a plain
        // modulo, so the same polygons are drawn with any standard library. Another seed means
        // other starts, which must still get through check_driving.
        std::mt19937 rng(45);
        const auto& polygons = track().polygons;
        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            // Draws until a polygon has rows[4] of at least 0.95 and does not have all four low
            // flag bits set. The null test comes first because p points nowhere before the first
            // draw. The loop relies on the track having at least one such polygon.
            const test_support::TrackPolygonValues* p = nullptr;
            while (p == nullptr || p->rows[4] < 0.95 || (p->flags & 15) == 15) p = &polygons[rng() % polygons.size()];
            for (std::uint32_t i = 0; i < 3; ++i)
                g_starts[v][i] = static_cast<float>(p->origin[i] + (i == 1 ? 1.5 : 0.0));
            // Each vehicle has two records: r holds the race and driving state, w the vehicle's
            // own data. The driver record d further down is a third one.
            const std::uint32_t r = game::vehicle_race_record(v), w = game::vehicle_record(v);
            const bool player = v == 0;
            write_u16(rdram, r + race::kVehicleNumber, static_cast<std::uint16_t>(v));
            write_u16(rdram, r + race::kActive, 1);
            write_u16(rdram, r + race::kRespawnState, 0xFFFF);
            // Vehicle 0 is the player's; the other five are marked as computer drivers here, in
            // kPlainComputer and in the model entry's selection.
            write_u8(rdram, r + race::kDriverKind, player ? 2 : 1);
            write_u16(rdram, r + race::kPlainComputer, player ? 0 : 1);
            write_u8(rdram, r + race::kAutomaticGearbox, 1);
            write_f32(rdram, r + race::kDesiredSpeed, 1.0f);
            write_f32(rdram, r + race::kTimeScale, 1.0f);
            write_f32(rdram, r + race::kTimeScaleFactor, 1.0f);
            write_u8(rdram, game::model_entry_address(v) + game::model_entry::kSelection,
                     player ? game::model_entry::kPlayer : game::model_entry::kComputer);
            // Only the player's vehicle is tied to a player record, the one that race() has
            // prepared.
            if (player) write_u32(rdram, w + vehicle::kPlayerRecord, game::player_record(0));
            // g_starts[v] and the vehicle number are already written at this point, because
            // pose_set_start needs both if the reset places the vehicle through it. kRunning and
            // the driver record are written afterwards, so their values stand whatever the reset
            // does.
            machine.call().u32(r).call(game::routine::vehicle_dynamics_reset);
            write_u16(rdram, r + race::kRunning, 1);
            const std::uint32_t d = game::driver_record_of(v);
            write_u16(rdram, d + dr::kSectionSignal, 0xFFFF);
            // Vehicles 4 and 5 share routes 0 and 1 with vehicles 0 and 1. As the four routes are
            // identical, this does not change the path.
            write_u16(rdram, d + dr::kPreferredRoute, static_cast<std::uint16_t>(v % 4));
            write_u16(rdram, d + dr::kRoute, static_cast<std::uint16_t>(v % 4));
            const double a = std::atan2(g_starts[v][2], g_starts[v][0]);
            // atan2 yields -pi to pi, so node lies between -48 and 48, and the sum and modulo
            // below bring it to 0 to 95. A start at x = 0, z = -300 has the angle -pi / 2, which
            // gives -24 and then node 72.
            const auto node = static_cast<std::int32_t>(std::lround(a / (2 * std::numbers::pi) * kRouteNodes));
            write_u16(rdram, d + dr::kNode, static_cast<std::uint16_t>((node + kRouteNodes) % kRouteNodes));
        }
    }

    // Views 0 to 3 follow vehicles 0 to 3 with the chase camera.
    void views() {
        // All six vehicles get an index and a view number, with 0xFF for vehicles 4 and 5, which
        // no view follows. The camera part below the continue runs for the first four only.
        for (std::uint32_t k = 0; k < game::kVehicleCount; ++k) {
            const std::uint32_t w = game::vehicle_record(k);
            write_u8(rdram, w + vehicle::kOwnIndex, static_cast<std::uint8_t>(k));
            write_u8(rdram, w + vehicle::kOwnView, k < kViews ? static_cast<std::uint8_t>(k) : 0xFF);
            write_u16(rdram, w + vehicle::kBodyNodeWord, 0xFFFF);
            if (k >= kViews) continue;
            write_u8(rdram, game::view_record(k) + game::view_field::kFollowedVehicle, static_cast<std::uint8_t>(k));
            // The vehicles are synced before the camera is reset, and the camera modes are written
            // last so that 3 is what remains, whatever mode the reset picks.
            machine.call().call(game::routine::vehicles_render_sync);
            game::guest_view_camera_reset(rdram, w);
            write_u8(rdram, w + vehicle::kCameraMode, 3);
            write_u8(rdram, w + vehicle::kReturnCameraMode, 3);
        }
    }

    // Restores only the memory below the track block, which is cheaper than copying everything and
    // enough as long as the steps leave the track itself unchanged. Registered rows live outside
    // guest memory and are not affected.
    void restart() {
        std::memcpy(rdram, start.data(), start.size());
        steps_since_start = 0;
    }

    // Only counts; it does not restart by itself. The caller has to compare steps_since_start with
    // kStepsPerStart and restart, so that it can keep the copy out of the timing.
    void step() {
        machine.call().call(game::routine::simulation_step);
        ++steps_since_start;
    }

    // A second of the race: every vehicle stepped every tick, and the player's moving.
    void check_driving() {
        // From here the track queries pass through the counters. The plain rows are put back
        // straight after the 60 steps, before any of the checks can throw.
        test_support::GuestMachine::register_rows(kCountedQueryRows);
        for (int k = 0; k < kStepsPerStart; ++k) step();
        race_support_test::register_ground_rows();
        std::fprintf(stderr, "first second: %d box collisions, %d wheel contacts\n", g_queries.boxes, g_queries.wheels);
        // At least one box query per vehicle and step, 60 * 6 = 360, and one wheel query for each
        // of four wheels, 60 * 24 = 1440. Fewer would mean that the benchmark times vehicles that
        // skip the track work.
        if (g_queries.boxes < kStepsPerStart * 6 || g_queries.wheels < kStepsPerStart * 24)
            throw std::runtime_error("The vehicles did not query the track at every step.");
        int moved = 0;
        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v);
            const float x = mem_f32(rdram, r + race::kPosition), y = mem_f32(rdram, r + race::kPosition + 4),
                        z = mem_f32(rdram, r + race::kPosition + 8);
            // This has to come before the distance test: a comparison with NaN is false, so a
            // broken position would otherwise just count as a vehicle that stood still.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                throw std::runtime_error("A vehicle's position is no longer a number.");
            const float dx = x - g_starts[v][0], dy = y - g_starts[v][1], dz = z - g_starts[v][2];
            std::fprintf(stderr, "vehicle %u after a second: moved (%.2f, %.2f, %.2f), last step tick %d\n", v, dx, dy,
                         dz, runtime::mem_s32(rdram, r + race::kLastStepTick));
            // Adds 1 when the horizontal shift |dx| + |dz| exceeds 0.5. Height is left out, since
            // a vehicle that only settles or falls has not driven.
            moved += std::fabs(dx) + std::fabs(dz) > 0.5f;
            // A last tick of 60 after 60 steps shows that the vehicle took part in the final one.
            // The comparison relies on the tick count starting from zero in the snapshot.
            if (runtime::mem_s32(rdram, r + race::kLastStepTick) != kStepsPerStart)
                throw std::runtime_error("A vehicle was not stepped at every tick.");
        }
        if (moved == 0) throw std::runtime_error("No vehicle drove anywhere.");
        // Leaves the frame as the snapshot has it, with the step count at 0, so the test drive
        // does not shift what is measured.
        restart();
    }
};

// Built at the first call, inside whichever benchmark runs first, and shared from then on. A
// benchmark must call restart before its loop, because the previous one may have stopped at any
// step.
SimulationFrame& simulation_frame() {
    static SimulationFrame f;
    return f;
}

void BM_SimulationStepSixVehicles(benchmark::State& state) {
    SimulationFrame& f = simulation_frame();
    f.restart();
    for (auto _ : state) {
        // Checked before the step, so the 61st iteration begins again from the snapshot. With 100
        // iterations, steps 1 to 60 run, then steps 1 to 40 once more.
        if (f.steps_since_start == kStepsPerStart) {
            // The restart copies the whole race memory; with the clock stopped, that copy is not
            // charged to the step.
            state.PauseTiming();
            f.restart();
            state.ResumeTiming();
        }
        f.step();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_SimulationStepSixVehicles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The frame's vehicle update between the steps of a second of driving: the snapshot of the six
// vehicles and the four views' cameras.
void BM_VehiclesFrameUpdateFourViews(benchmark::State& state) {
    SimulationFrame& f = simulation_frame();
    f.restart();
    for (auto _ : state) {
        // The clock is stopped in each iteration, because a simulation step must come before each
        // update to give it vehicles that have moved. Only the vehicles_frame_update call is
        // timed.
        state.PauseTiming();
        if (f.steps_since_start == kStepsPerStart) f.restart();
        f.step();
        state.ResumeTiming();
        // What the update writes below the track block stays in place for the following step and
        // goes away with the next restart.
        f.machine.call().call(game::routine::vehicles_frame_update);
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_VehiclesFrameUpdateFourViews)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Registers the 60 Hz frame that both reports divide by, in the microseconds that the two
    // benchmarks use. It must happen before run_with_ratios starts the benchmarks.
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    using bench_support::frame_share_report;
    // The names must match the benchmark functions exactly, since the reports find their figures
    // by them. The goals of 0.05 and 0.01 amount to about 833 us and 167 us of a 16.7 ms frame.
    return bench_support::run_with_ratios(
        argc, argv,
        {frame_share_report("simulation step, six vehicles driving on the synthetic track / the 60 Hz frame",
                            "BM_SimulationStepSixVehicles", 0.05),
         frame_share_report("vehicles' frame update with four views / the 60 Hz frame",
                            "BM_VehiclesFrameUpdateFourViews", 0.01)});
}
