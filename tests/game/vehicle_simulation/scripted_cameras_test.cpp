// The scripted cameras by hand: the fly-in's two linear stages and its hand-over (the saved
// camera, the standard chase camera without save data, in the demonstration race, and for a
// vehicle without a driving player), the orbit's six-second turn and its stop, the fixed
// point's zoom and its choice from the track's list or above the route ahead, the rail that
// never runs backwards, and the nearest main path point.
#include "game/vehicle_simulation/scripted_cameras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_services.h"
#include "tests/game/vehicle_simulation/camera_rig.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
constexpr std::uint32_t kScriptTarget = core_services_test::kScratch;
constexpr std::uint32_t kScriptPoint = kScriptTarget + 0x10;
constexpr std::uint32_t kScriptSave = kScriptTarget + 0x40;   // the profile link and the save record
constexpr std::uint32_t kScriptList = kScriptTarget + 0x400;  // a track camera point list
constexpr std::uint32_t kScriptMain = kScriptTarget + 0x800;  // main path points

class ScriptedCamera : public CameraTest {
protected:
    ScriptedCamera() {
        show(0, 0, game::kCameraModeFlyIn, {0.0f, 0.0f, 0.0f});
        game::write_vec3(rdram(), kScriptTarget, {0.0f, 0.25f, 0.0f});
    }
    std::uint32_t v() const { return game::vehicle_record(0); }
    void run(std::uint32_t routine, std::int16_t phase, std::uint32_t point) {
        call().s32(phase).u32(v()).u32(point).u32(v() + game::vehicle::kDrawOrientation).call(routine);
    }
    // Player 0 drives vehicle 0; its save data loaded or not.
    void driven(bool loaded) {
        const std::uint32_t player = game::player_record(0);
        write_u32(rdram(), v() + game::vehicle::kDrivingPlayer, player);
        write_u32(rdram(), player + game::player_field::kSaveContext, kScriptSave);
        write_u32(rdram(), kScriptSave, kScriptSave + 8);
        write_u32(rdram(), kScriptSave + 8 + 0x2C, loaded ? 1 : 0);
    }
};

// Stage 0 runs 1.0 s from the start point toward 40 behind and 5 above the vehicle, stage 1
// 0.5 s toward the chase camera's place from where stage 0 left the eye, then one frame hands
// over. With frames of 0.25 s that is 4 + 2 + 1 frames, each stage linear in time.
TEST_F(ScriptedCamera, FlyInRunsTwoLinearStagesThenHandsOver) {
    write_f32(rdram(), game::g_frame_seconds.address, 0.25f);
    game::write_vec3(rdram(), kScriptPoint, {80.0f, 5.0f, 20.0f});
    run(game::routine::view_camera_update, 0, kScriptPoint);
    expect_vec(eye(), {80.0f, 5.0f, 20.0f});
    const Vec3 start{80.0f, 5.0f, 20.0f};
    const Vec3 behind{0.0f, 5.0f, -40.0f};
    for (int frame = 0; frame < 4; ++frame) {
        run(game::routine::view_camera_update, 2, kScriptTarget);
        const float t = 0.25f * static_cast<float>(frame);
        expect_vec(eye(), {start.x + (behind.x - start.x) * t, start.y + (behind.y - start.y) * t + 4.0f,
                           start.z + (behind.z - start.z) * t});
    }
    const Vec3 second = eye();
    const Vec3 chase{0.0f, 0.25f + 3.0f, -16.0f};  // target plus the standing chase offset
    for (int frame = 0; frame < 2; ++frame) {
        run(game::routine::view_camera_update, 2, kScriptTarget);
        const float t = 0.5f * static_cast<float>(frame);
        expect_vec(eye(), {second.x + (chase.x - second.x) * t, second.y + (chase.y - second.y) * t + 4.0f,
                           second.z + (chase.z - second.z) * t});
        EXPECT_EQ(mode(0), game::kCameraModeFlyIn);
    }
    run(game::routine::view_camera_update, 2, kScriptTarget);
    EXPECT_EQ(mode(0), game::kCameraModeChase);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_camera_cut.address), 1);
}

TEST_F(ScriptedCamera, HandOverTakesTheSavedCameraOrTheChaseCamera) {
    const struct {
        const char* name;
        bool player, loaded, demonstration;
        std::uint8_t want;
        std::size_t save_reads;
    } cases[] = {
        {"saved sway camera", true, true, false, 1, 1},
        {"no save data", true, false, false, 2, 0},
        {"demonstration race", true, true, true, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        saved_camera = 1;
        write_u32(rdram(), v() + game::vehicle::kDrivingPlayer, 0);
        if (c.player) driven(c.loaded);
        runtime::write_u32(rdram(), game::g_game_mode.address, c.demonstration ? game::kGameModeDemonstration : 0);
        game::write_vec3(rdram(), game::g_camera_sway.address, {1.0f, 2.0f, 3.0f});
        write_u8(rdram(), v() + game::vehicle::kCameraMode, game::kCameraModeFlyIn);
        write_u16(rdram(), game::g_flyin_camera_stage.address, 2);
        run(game::routine::view_camera_update, 2, kScriptTarget);
        EXPECT_EQ(mode(0), c.want);
        EXPECT_EQ(runtime::mem_u8(rdram(), v() + game::vehicle::kReturnCameraMode), c.want);
        EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(),
                             "saved_camera(" + std::to_string(static_cast<std::int32_t>(kScriptSave)) + ")"),
                  static_cast<long>(c.save_reads));
        expect_vec(vec(game::g_camera_sway.address), c.want == 1 ? Vec3{0, 0, 0} : Vec3{1.0f, 2.0f, 3.0f}, 0.0f);
    }
}

// A computer vehicle shown in a view has no driving player (+0x380 is 0): the hand-over reads no
// player record at address 0 and gives it the standard chase camera.
TEST_F(ScriptedCamera, FlyInHandsAVehicleWithoutDriverToTheChaseCamera_Mend) {
    write_u32(rdram(), v() + game::vehicle::kDrivingPlayer, 0);
    write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, kScriptSave);
    write_u32(rdram(), kScriptSave, kScriptSave + 8);
    write_u32(rdram(), kScriptSave + 8 + 0x2C, 1);
    saved_camera = 1;
    write_u16(rdram(), game::g_flyin_camera_stage.address, 2);
    run(game::routine::view_camera_update, 2, kScriptTarget);
    EXPECT_EQ(mode(0), game::kCameraModeChase);
    EXPECT_EQ(runtime::mem_u8(rdram(), v() + game::vehicle::kReturnCameraMode), game::kCameraModeChase);
    EXPECT_EQ(std::count_if(calls_.log().begin(), calls_.log().end(),
                            [](const std::string& entry) { return entry.rfind("saved_camera", 0) == 0; }),
              0);
}

// The angle turns a sixth of a turn per second of race clock: 1.5 s puts the eye a quarter
// turn round (15 along z, 10 up). Ten seconds after the finish the turning stops where it is.
TEST_F(ScriptedCamera, OrbitTurnsOncePerSixSecondsAndStopsTenSecondsAfterTheFinish) {
    write_u8(rdram(), game::g_vehicle_finished_flags.address, 1);
    write_f32(rdram(), game::g_vehicle_finish_elapsed.address, 0.0f);
    const struct {
        float clock;
        Vec3 offset;
        std::uint8_t flag;
    } cases[] = {
        {1.5f, {0.0f, 10.0f, 15.0f}, 1},
        {3.0f, {-15.0f, 10.0f, 0.0f}, 1},
        {10.5f, {0.0f, 10.0f, -15.0f}, 2},  // stops at 10.5 s, three quarters round
        {12.0f, {0.0f, 10.0f, -15.0f}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        write_f32(rdram(), game::g_race_clock.address, c.clock);
        call()
            .u32(v())
            .u32(kScriptTarget)
            .u32(v() + game::vehicle::kDrawOrientation)
            .call(game::routine::camera_mode_orbit);
        expect_vec(eye(), {c.offset.x, 0.25f + c.offset.y, c.offset.z}, 2e-3f);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_vehicle_finished_flags.address), c.flag);
    }
}

// A zooming fixed point keeps 20.0 from the target at 50.0 away, plus the zoom factor per unit
// beyond; without zoom the eye stays on the point.
TEST_F(ScriptedCamera, FixedPointZoomKeepsDistanceByItsDistance) {
    const struct {
        std::int16_t phase;
        float away, kept;
    } cases[] = {{1, 50.0f, 20.0f}, {1, 60.0f, 22.0f}, {1, 40.0f, 18.0f}, {0, 60.0f, 60.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away + c.phase);
        game::write_vec3(rdram(), kScriptPoint, {0.0f, 0.25f, c.away});
        run(game::routine::camera_mode_fixed_point, c.phase, kScriptPoint);
        run(game::routine::camera_mode_fixed_point, 2, kScriptTarget);
        expect_vec(eye(), {0.0f, 0.25f, c.kept});
    }
}

// With no track list the point stands 10.0 to 20.0 above the route node 5 entries ahead (speed
// readout 0: 4 + 1), by one draw of the generator; the line of sight probe runs on it.
TEST_F(ScriptedCamera, FixedPointPickWithoutListIsAboveTheRouteAhead) {
    write_u32(rdram(), game::g_rand_state.address, 12345);
    const std::uint32_t state = 12345u * 1103515245u + 12345u;
    const float r = static_cast<float>((state >> 16) & 0x7FFF);
    call().u32(v()).call(game::routine::camera_fixed_point_pick);
    expect_vec(vec(game::g_fixed_camera_point.address), {500.0f, 10.0f + 10.0f * r / 32768.0f, 0.0f}, 1e-4f);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_fixed_camera_zoom.address), 0);
    EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(), "probe"), 1);
}

// The track's list gives the first point within 200.0 (on the ground plane) of the route node
// ahead, with its zoom flag; the end marker stops the search.
TEST_F(ScriptedCamera, FixedPointPickTakesTheFirstListPointInReach) {
    runtime::write_u8(rdram(), game::g_current_track.address, 2);
    write_u32(rdram(), game::camera_constants::kTrackCameraPoints + 8, kScriptList);
    const struct {
        std::uint8_t zoom;
        Vec3 point;
    } list[] = {{0, {100.0f, 7.0f, 0.0f}},
                {1, {650.0f, 30.0f, 100.0f}},
                {0, {500.0f, 9.0f, 0.0f}},
                {0, {0.0f, CameraValues::kCameraPointsEnd, 0.0f}}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        write_u8(rdram(), kScriptList + 16 * i, list[i].zoom);
        game::write_vec3(rdram(), kScriptList + 16 * i + 4, list[i].point);
    }
    call().u32(v()).call(game::routine::camera_fixed_point_pick);
    expect_vec(vec(game::g_fixed_camera_point.address), {650.0f, 30.0f, 100.0f}, 0.0f);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_fixed_camera_zoom.address), 1);
    EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(), "probe"), 0);
}

// The rail advances 100 + factor x (readout >> 2) per second of race clock along the route,
// 10.0 above it, passing whole segments into the travelled length. Its route entry never goes
// back, even when the clock does, and a clock behind its start restarts it from 0.0.
TEST_F(ScriptedCamera, RailRunsAlongTheRouteAndItsEntryNeverGoesBack) {
    write_f32(rdram(), game::g_race_clock.address, 10.0f);
    write_f32(rdram(), kScriptPoint, 1.0f);
    run(game::routine::camera_mode_path_rail, 0, kScriptPoint);
    write_u16(rdram(), v() + game::vehicle::kWheelReadout, 400);  // rate 100 + 0.5 x 100 = 150
    const struct {
        float clock, x;
        std::int16_t entry;
    } cases[] = {{11.0f, 250.0f, 2}, {12.5f, 475.0f, 4}, {12.0f, 400.0f, 4}, {5.0f, 550.0f, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        write_f32(rdram(), game::g_race_clock.address, c.clock);
        run(game::routine::camera_mode_path_rail, 2, kScriptTarget);
        expect_vec(eye(), {c.x, 10.0f, 0.0f}, 1e-3f);
        EXPECT_EQ(runtime::mem_s16(rdram(), game::g_rail_camera_point.address), c.entry);
    }
}

TEST_F(ScriptedCamera, NearestMainPathPointByTable) {
    const std::int16_t points[][3] = {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {100, 0, 0}};
    write_u16(rdram(), game::g_path_header_data.address + game::path_header::kMainCount, 4);
    write_u32(rdram(), game::g_path_header_data.address + game::path_header::kMainPoints, kScriptMain);
    for (std::uint32_t i = 0; i < 4; ++i)
        for (std::uint32_t j = 0; j < 3; ++j)
            write_u16(rdram(), kScriptMain + 6 * i + 2 * j, static_cast<std::uint16_t>(points[i][j]));
    const struct {
        std::int16_t x, y, z;
        float bound;
        std::int16_t want;
    } cases[] = {
        {190, 0, 5, 1.0e8f, 2},
        {110, 0, 0, 1.0e8f, 1},  // ties go to the first
        {-30, 40, 0, 1.0e8f, 0},
        {150, 0, 0, 100.0f, 0},  // nothing within the bound: 0
    };
    for (const auto& c : cases) {
        write_f32(rdram(), game::camera_constants::kNearestPointBound, c.bound);
        write_u16(rdram(), kScriptPoint, static_cast<std::uint16_t>(c.x));
        write_u16(rdram(), kScriptPoint + 2, static_cast<std::uint16_t>(c.y));
        write_u16(rdram(), kScriptPoint + 4, static_cast<std::uint16_t>(c.z));
        EXPECT_EQ(static_cast<std::int16_t>(call().u32(kScriptPoint).call(game::routine::main_path_point_nearest)),
                  c.want)
            << c.x;
    }
}

}  // namespace
}  // namespace vehicle_simulation_test
