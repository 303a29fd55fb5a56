// The chase cameras against hand-worked eyes: the race chase camera's distances by mode and by
// the demonstration race, its stretch with speed, the smoothing of its directions (none on a
// cut or in game type 6, the previous directions still kept), how its heading and up blends
// move with the ground contact; the high chase camera's lagged eye and the plain chase camera.
#include "game/vehicle_simulation/chase_cameras.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_services.h"
#include "tests/game/vehicle_simulation/camera_rig.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::write_f32;
using runtime::write_u8;
constexpr std::uint32_t kChaseTarget = core_services_test::kScratch;
constexpr Vec3 kChaseAt{100.0f, 20.0f, -50.0f};

class ChaseCamera : public CameraTest {
protected:
    ChaseCamera() {
        show(0, 0, game::kCameraModeChase, kChaseAt);
        game::write_vec3(rdram(), kChaseTarget, kChaseAt);
        firm(4, 1.0f);
        blends(1.0f, 1.0f);
    }
    std::uint32_t v() const { return game::vehicle_record(0); }
    void firm(std::uint8_t contacts, float compression) {
        write_u8(rdram(), game::g_camera_contact_count.address, contacts);
        write_f32(rdram(), game::g_camera_ground_compression.address, compression);
    }
    void blends(float heading, float up) {
        write_f32(rdram(), game::g_camera_heading_blend.address, heading);
        write_f32(rdram(), game::g_camera_up_blend.address, up);
    }
    void race_chase() { call().u32(v()).u32(kChaseTarget).call(game::routine::camera_mode_race_chase); }
    Vec3 eye_offset() const {
        const Vec3 e = eye();
        return {e.x - kChaseAt.x, e.y - kChaseAt.y, e.z - kChaseAt.z};
    }
};

// At rest on the ground, heading +z, right after a reset (a cut): the eye sits the distance
// behind and the height plus 4.0 above; mode 3 is 6.0 nearer and 2.0 lower.
TEST_F(ChaseCamera, DistancesByModeAndDemonstrationRace) {
    const struct {
        std::uint8_t mode;
        bool demonstration;
        float distance, height;
    } cases[] = {{2, false, 16.0f, 3.0f}, {3, false, 10.0f, 1.0f}, {2, true, 20.0f, 5.0f}, {3, true, 14.0f, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.demonstration);
        runtime::write_u32(rdram(), game::g_game_mode.address, c.demonstration ? game::kGameModeDemonstration : 0);
        game::guest_view_camera_reset(rdram(), v());
        write_u8(rdram(), v() + game::vehicle::kCameraMode, c.mode);
        race_chase();
        expect_vec(eye_offset(), {0.0f, c.height + 4.0f, -c.distance});
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_camera_cut.address), 0);
        expect_orthonormal(look(), 1e-5f);
        const float length = std::sqrt(c.distance * c.distance + c.height * c.height);
        expect_vec(vec(look() + 24), {0.0f, -c.height / length, c.distance / length}, 1e-5f);
    }
}

TEST_F(ChaseCamera, StretchIsOneAndAQuarterAboveSpeedHundred) {
    for (const float speed : {100.0f, 150.0f, 400.0f}) {
        SCOPED_TRACE(speed);
        game::guest_view_camera_reset(rdram(), v());
        velocity(0, {0.0f, 0.0f, speed});
        race_chase();
        const float stretch = speed > 100.0f ? 1.25f : 1.0f + CameraValues::kStretchPerSpeed * speed;
        const float length = std::sqrt(16.0f * 16.0f + 9.0f) * stretch;
        const float d = 16.0f * stretch;
        const float o = std::sqrt(d * d + 9.0f);
        expect_vec(eye_offset(), {0.0f, 3.0f * length / o + 4.0f, -d * length / o}, 2e-4f);
    }
}

// Without a cut the viewing direction keeps the lag's share of last frame's; on a cut and in
// game type 6 it does not, but last frame's direction is replaced all the same.
TEST_F(ChaseCamera, DirectionsAreSmoothedExceptOnACutAndInGameTypeSix) {
    const struct {
        bool cut;
        std::int32_t game_type;
        bool smoothed;
    } cases[] = {{false, 0, true}, {true, 0, false}, {false, 6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game_type + 10 * c.cut);
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        write_u8(rdram(), game::g_camera_cut.address, c.cut ? 1 : 0);
        game::write_vec3(rdram(), game::g_camera_prev_dir.address, {1.0f, 0.0f, 0.0f});
        race_chase();
        Vec3 want{0.0f, 0.0f, -1.0f};
        if (c.smoothed) {
            const float lag = CameraValues::kLagStandstill;
            const float x = lag;
            const float z = -(1.0f - lag);
            const float n = std::sqrt(x * x + z * z);
            want = {x / n, 0.0f, z / n};
        }
        expect_vec(vec(game::g_camera_prev_dir.address), want, 1e-5f);
    }
}

// With fewer than three wheels near the ground the up direction turns to the world's at 1.0
// per second, and the view turns from the heading to the travel at 1.0 per second at 30.0 or
// faster (at 10.0 per second toward the heading below that); firmly on the ground both turn
// toward the vehicle.
TEST_F(ChaseCamera, BlendsMoveWithGroundContactAndSpeed) {
    const float dt = CameraValues::kFrameSeconds;
    const struct {
        std::uint8_t contacts;
        float compression, speed, heading, up;
    } cases[] = {
        {2, 0.0f, 40.0f, 0.5f - dt, 0.5f - dt},
        {2, 0.0f, 10.0f, 0.5f + 10.0f * dt, 0.5f - dt},
        {4, 2.0f, 40.0f, 0.5f + dt, 0.5f + 10.0f * dt},
        {3, 0.25f, 40.0f, 0.5f - dt, 0.5f + dt},
        {4, 1.0f, 40.0f, 0.5f + dt, 0.5f + dt / (1.0f + 0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compression + c.contacts * 10);
        firm(c.contacts, c.compression);
        blends(0.5f, 0.5f);
        velocity(0, {0.0f, 0.0f, c.speed});
        race_chase();
        EXPECT_NEAR(f32(game::g_camera_heading_blend.address), c.heading, 1e-6f);
        EXPECT_NEAR(f32(game::g_camera_up_blend.address), c.up, 1e-6f);
        expect_orthonormal(look(), 1e-5f);
    }
}

TEST_F(ChaseCamera, HighChaseEyeMovesHalfWayToThirtyBackSixteenUp) {
    write_u8(rdram(), v() + game::vehicle::kCameraMode, game::kCameraModeHighChase);
    game::write_vec3(rdram(), game::view_record(0) + game::view_field::kEye, kChaseAt);
    call()
        .u32(v())
        .u32(kChaseTarget)
        .u32(v() + game::vehicle::kDrawOrientation)
        .call(game::routine::camera_mode_high_chase);
    expect_vec(eye_offset(), {0.0f, 8.0f, -15.0f});
    expect_orthonormal(look(), 1e-5f);
}

TEST_F(ChaseCamera, PlainChaseSitsAtAWorldOffsetWhateverTheHeading) {
    write_u8(rdram(), v() + game::vehicle::kCameraMode, 8);
    heading(0, 2.0f);
    velocity(0, {30.0f, 0.0f, -20.0f});
    call()
        .u32(v())
        .u32(kChaseTarget)
        .u32(v() + game::vehicle::kDrawOrientation)
        .u32(kChaseTarget)
        .call(game::routine::camera_mode_simple_chase);
    expect_vec(eye_offset(), {0.0f, 3.0f, -16.0f});
}

}  // namespace
}  // namespace vehicle_simulation_test
