// The per-frame snapshot: taken whole between two simulation steps (the thread stopped before
// the first read and started after the last write, the handed-over sums cleared inside), the
// vehicles that are out skipped entirely, the computer vehicles of driver slots 1..5 given
// their pose only, the wind by the majority surface, the flag bits, the body tilt worked by
// hand, and the wheel points.
#include "game/vehicle_simulation/vehicle_render_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "tests/game/vehicle_simulation/camera_rig.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;
constexpr std::uint32_t kParams = core_services_test::kScratch + 0x20000;
constexpr std::uint32_t kTuning = kParams + 0x200;
constexpr std::uint32_t kTilt = kParams + 0x300;

class RenderSync : public CameraTest {
protected:
    RenderSync() {
        std::uint8_t* m = rdram();
        write_u32(m, r() + race::kParams, kParams);
        write_u32(m, r() + race::kTuning, kTuning);
        write_f32(m, kTuning + game::vehicle_tuning::kTyreEffectScale, 1.0f);
        for (std::uint32_t k = 0; k < 4; ++k) {
            game::write_vec3(m, kParams + game::vehicle_params::kMountPoints + 12 * k,
                             {k % 2 == 0 ? -1.0f : 1.0f, -0.5f, k < 2 ? 1.5f : -1.5f});
            for (std::uint32_t i = 0; i < 5; ++i)
                write_u32(m, game::kTyreEffectCurves + game::kTyreEffectCurveBytes * k + 4 * i, 100 * (i + 1));
        }
        write_u32(m, game::render_sync_constants::kTiltRecords, kTilt);
        const float tilt[] = {100.0f, 100.0f, 0.1f, -100.0f, 100.0f, -0.1f, 100.0f, -100.0f, 0.2f};
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(m, kTilt + 4 * i, tilt[i]);
        for (std::uint32_t i = 0; i < 4; ++i) write_f32(m, game::render_sync_constants::kTiltSmoothing + 4 * i, 0.5f);
        write_u16(m, r() + race::kActive, 1);
        write_u8(m, game::model_entry_address(0) + game::model_entry::kDriverSlot, game::model_entry::kPlayer);
        game::write_vec3(m, r() + race::kPublishedPosition, {5.0f, 6.0f, 7.0f});
        const float identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(m, r() + race::kPublishedOrientation + 4 * i, identity[i]);
    }
    static std::uint32_t r() { return game::vehicle_race_record(0); }
    static std::uint32_t v() { return game::vehicle_record(0); }
    void sync() { call().call(game::routine::vehicles_render_sync); }
    void tyre_forces(float x, float z) {
        for (std::uint32_t k = 0; k < 4; ++k)
            game::write_vec3(rdram(), r() + race::kTyreForces + 12 * k, {x / 4, 0, z / 4});
    }
};

TEST_F(RenderSync, SnapshotFallsBetweenTwoSimulationSteps) {
    game::write_vec3(rdram(), r() + race::kRotationSums, {1.0f, 2.0f, 3.0f});
    write_u32(rdram(), r() + race::kFlags, 0x100000);
    calls_.on("start_thread", [](std::uint8_t* m, runtime::GuestCpuContext*) {
        // The next step, once the thread runs again.
        game::write_vec3(m, game::vehicle_race_record(0) + race::kPublishedPosition, {50.0f, 60.0f, 70.0f});
        game::write_vec3(m, game::vehicle_race_record(0) + race::kRotationSums, {0.5f, 0.5f, 0.5f});
    });
    sync();
    const std::string thread = std::to_string(static_cast<std::int32_t>(game::g_simulation_thread.address));
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{"stop_thread(" + thread + ")", "extrapolate", "start_thread(" + thread + ")"}));
    const Vec3 position = vec(v() + vehicle::kPosition);
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.z, 7.0f);
    EXPECT_EQ(vec(v() + vehicle::kFrameRotation).y, 2.0f);
    EXPECT_EQ(vec(r() + race::kRotationSums).y, 0.5f);  // cleared before the next step added to it
    EXPECT_EQ(mem_u32(rdram(), v() + vehicle::kFlags), 0x100000u);
    EXPECT_EQ(mem_u32(rdram(), r() + race::kFlags) & 0x100000u, 0u);
    // Wheel points: the mount points through the identity orientation, from the position.
    const Vec3 wheel3 = vec(v() + vehicle::kWheelPositions + 36);
    EXPECT_EQ(wheel3.x, 6.0f);
    EXPECT_EQ(wheel3.y, 5.5f);
    EXPECT_EQ(wheel3.z, 5.5f);
}

TEST_F(RenderSync, VehicleOutOfTheRaceKeepsItsLastSnapshot) {
    write_u8(rdram(), v() + vehicle::kState, 2);
    write_u32(rdram(), r() + race::kFlags, 0x1234);
    sync();
    EXPECT_EQ(vec(v() + vehicle::kPosition).x, 0.0f);
    EXPECT_EQ(mem_u32(rdram(), v() + vehicle::kFlags), 0u);
}

// Driver slots 1..5 get the pose, but no flags, no tyre effects and no vehicle-frame copies.
TEST_F(RenderSync, ComputerSlotsGetThePoseOnly) {
    for (const std::uint8_t slot : {std::uint8_t{3}, std::uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(slot));
        write_u8(rdram(), game::model_entry_address(0) + game::model_entry::kDriverSlot, slot);
        write_u32(rdram(), r() + race::kFlags, 0);
        write_f32(rdram(), r() + race::kBrakeValue, 1.0f);
        game::write_vec3(rdram(), r() + race::kLocalVelocity, {0.0f, 0.0f, 9.0f});
        game::write_vec3(rdram(), v() + vehicle::kLocalVelocity, {0.0f, 0.0f, 0.0f});
        sync();
        EXPECT_EQ(vec(v() + vehicle::kPosition).y, 6.0f);
        EXPECT_EQ((mem_u32(rdram(), v() + vehicle::kFlags) & 0x1000) != 0, slot == 0);
        EXPECT_EQ(vec(v() + vehicle::kLocalVelocity).z, slot == 0 ? 9.0f : 0.0f);
    }
}

TEST_F(RenderSync, WindFollowsTheMajoritySurfaceLaterWheelsWinningTies) {
    const struct {
        std::int16_t codes[4];
        std::uint16_t words[4];
        std::uint8_t no_wind;
    } cases[] = {
        {{0, 0, 0, 0}, {0x100, 0x100, 0, 0}, 0},      // two pairs: the later pair wins
        {{0, 0, 0, 0}, {0x100, 0x100, 0x100, 0}, 1},  // three of a kind
        {{8, 8, 8, 8}, {0, 0, 0, 0}, 0},              // all in the air: wheel 3 wins
        {{8, 8, 0, 0}, {0, 0, 0x100, 0x100}, 1},
        {{0, 0, 0, 0}, {0x100, 0, 0x200, 0x400}, 0},  // all different: wheel 3
    };
    for (const auto& c : cases) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            write_u16(rdram(), r() + race::kSurfaceCodes + 2 * k, static_cast<std::uint16_t>(c.codes[k]));
            write_u16(rdram(), r() + race::kSurfaceAttributes + 2 * k, c.words[k]);
        }
        sync();
        EXPECT_EQ(mem_u8(rdram(), v() + vehicle::kNoWind), c.no_wind) << c.words[0] << c.codes[0];
        EXPECT_EQ(runtime::mem_u16(rdram(), v() + vehicle::kSurfaceAttributes + 6), c.words[3]);
    }
}

TEST_F(RenderSync, FlagBitsForBrakingScrapingBumpsAndBlinking) {
    write_f32(rdram(), r() + race::kSpeed, 25.0f);
    write_f32(rdram(), r() + race::kWheelContactForces + 12 * 2, 3.0f);  // wheel 2 pushed sideways
    write_f32(rdram(), r() + race::kBrakeValue, 0.5f);
    write_u8(rdram(), r() + race::kBumpLevel, 3);
    write_u8(rdram(), r() + race::kSettledLatchB, 1);
    sync();
    EXPECT_EQ(mem_u32(rdram(), v() + vehicle::kFlags) & 0x7F88u, 0x1000u | 0x4000u | 0x800u | 0x8u);
    // Bump level 2 keeps the bit, 0 clears it; the latch copied, the blink bit stays.
    write_u8(rdram(), r() + race::kBumpLevel, 2);
    write_f32(rdram(), r() + race::kSpeed, 20.0f);
    sync();
    EXPECT_EQ(mem_u32(rdram(), v() + vehicle::kFlags) & 0x7F88u, 0x1000u | 0x800u | 0x8u);
    write_u8(rdram(), r() + race::kBumpLevel, 0);
    write_u8(rdram(), r() + race::kSettledLatchB, 0);
    sync();
    EXPECT_EQ(mem_u32(rdram(), v() + vehicle::kFlags) & 0x7F88u, 0x1000u);
    EXPECT_EQ(mem_u8(rdram(), v() + vehicle::kBlinkFramesLeft), 255);
}

// Body tilt: half the target each frame from rest, the target bounded by the largest tilt.
TEST_F(RenderSync, BodyTiltByHand) {
    const struct {
        float fz, fx, pitch, roll;
    } cases[] = {
        {150.0f, 150.0f, 0.025f, 0.05f},     {1000.0f, 1000.0f, 0.05f, 0.1f}, {-150.0f, -150.0f, -0.025f, -0.05f},
        {-1000.0f, -1000.0f, -0.05f, -0.1f}, {50.0f, 50.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fz);
        write_f32(rdram(), v() + vehicle::kBodyPitch, 0.0f);
        write_f32(rdram(), v() + vehicle::kBodyRoll, 0.0f);
        tyre_forces(c.fx, c.fz);
        sync();
        EXPECT_NEAR(f32(v() + vehicle::kBodyPitch), c.pitch, 1e-6f);
        EXPECT_NEAR(f32(v() + vehicle::kBodyRoll), c.roll, 1e-6f);
        expect_orthonormal(v() + vehicle::kDrawOrientation, 1e-5f);
        // The simulation's orientation itself is not tilted.
        EXPECT_EQ(vec(v() + vehicle::kOrientation + 12).y, 1.0f);
    }
}

// A tilt class whose record is not in RAM (no record, or one running past the end of RAM) would
// read at guest address 0 every frame: the body keeps its lean and the draw orientation is the
// pose's, and the snapshot is still taken.
TEST_F(RenderSync, BodyTiltWithoutATiltRecordInRamLeavesTheBodyUpright) {
    for (const std::uint32_t record : {0u, 0x807FFFF0u}) {
        SCOPED_TRACE(record);
        write_u32(rdram(), game::render_sync_constants::kTiltRecords, record);
        write_f32(rdram(), v() + vehicle::kBodyPitch, 0.25f);
        write_f32(rdram(), v() + vehicle::kBodyRoll, -0.25f);
        game::write_vec3(rdram(), r() + race::kPublishedPosition, {1.0f, 2.0f, 3.0f + static_cast<float>(record)});
        tyre_forces(1000.0f, 1000.0f);
        sync();
        EXPECT_EQ(f32(v() + vehicle::kBodyPitch), 0.25f);
        EXPECT_EQ(f32(v() + vehicle::kBodyRoll), -0.25f);
        EXPECT_EQ(vec(v() + vehicle::kPosition).z, 3.0f + static_cast<float>(record));
        for (std::uint32_t row = 0; row < 3; ++row)
            for (std::uint32_t k = 0; k < 3; ++k)
                EXPECT_EQ(f32(v() + vehicle::kDrawOrientation + 12 * row + 4 * k), row == k ? 1.0f : 0.0f);
    }
}

}  // namespace
}  // namespace vehicle_simulation_test
