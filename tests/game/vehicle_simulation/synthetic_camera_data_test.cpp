// The cameras on the synthetic game's camera data, frame after frame: a standing vehicle's chase
// camera sits the data's distance behind and height above it and looks down along that line;
// driving, turning, flying and falling, the look matrix stays orthonormal and the eye finite,
// behind the vehicle's point and above it; the race-start fly-in runs its two stages and hands
// over. With the data left zero the world's up is no direction: a vehicle off the ground turns its
// camera's up to nothing and the look matrix to NaN, and the fly-in divides by stages of no length.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/camera_director.h"
#include "tests/game/vehicle_simulation/camera_rig.h"
#include "tests/support/synthetic_game/synthetic_cameras.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::write_f32;
using runtime::write_u8;
namespace data = test_support::cameras;

constexpr std::uint32_t kTarget = core_services_test::kScratch;
constexpr std::uint32_t kStartPoint = kTarget + 0x10;
constexpr float kDt = 1.0f / 60.0f;
// The standard chase camera's distance and height, and the lift of its eye above them.
constexpr float kDistance = 16.0f;
constexpr float kHeight = 3.0f;
constexpr float kEyeLift = 4.0f;
// The followed point is the vehicle's position raised by this.
constexpr float kTargetRaise = 0.25f;

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class SyntheticCameraData : public CameraTest {
protected:
    SyntheticCameraData() {
        for (const test_support::GuestImage& image : data::main_section_data()) image.write_to(rdram());
        write_f32(rdram(), game::g_frame_seconds.address, kDt);
        show(0, 0, game::kCameraModeChase, {0.0f, 0.75f, 0.0f});
    }
    std::uint32_t v() const { return game::vehicle_record(0); }

    // The vehicle's orientation (both matrices): heading `a` in the ground plane, rolled by `roll`
    // about its forward axis.
    void pose(float a, float roll) {
        const Vec3 forward{std::sin(a), 0.0f, std::cos(a)};
        const Vec3 flat_side{std::cos(a), 0.0f, -std::sin(a)};
        const float c = std::cos(roll);
        const float s = std::sin(roll);
        const Vec3 side{flat_side.x * c, s, flat_side.z * c};
        const Vec3 up{-flat_side.x * s, c, -flat_side.z * s};
        for (const std::uint32_t matrix : {game::vehicle::kOrientation, game::vehicle::kDrawOrientation}) {
            game::write_vec3(rdram(), v() + matrix, side);
            game::write_vec3(rdram(), v() + matrix + 12, up);
            game::write_vec3(rdram(), v() + matrix + 24, forward);
        }
    }
    void at(const Vec3& position) {
        game::write_vec3(rdram(), v() + game::vehicle::kPosition, position);
        game::write_vec3(rdram(), kTarget, {position.x, position.y + kTargetRaise, position.z});
    }
    void contacts(std::uint8_t wheels, float compression) {
        write_u8(rdram(), game::g_camera_contact_count.address, wheels);
        write_f32(rdram(), game::g_camera_ground_compression.address, compression);
    }
    void race_chase() { call().u32(v()).u32(kTarget).call(game::routine::camera_mode_race_chase); }
};

// A vehicle standing on all four wheels (each compressed by the standing 0.25), turned by 0.7 rad:
// after a reset and a second of frames the eye is 16 behind the followed point along the
// vehicle's heading and 3 + 4 above it, and the camera looks along the line to the point 4 below
// it, down by atan(3 / 16).
TEST_F(SyntheticCameraData, AStandingVehiclesChaseEyeSitsTheDistanceBehindAndTheHeightAbove) {
    constexpr float kHeading = 0.7f;
    pose(kHeading, 0.0f);
    at({120.0f, 0.75f, -40.0f});
    contacts(4, 0.25f);
    game::guest_view_camera_reset(rdram(), v());
    for (int frame = 0; frame < 60; ++frame) race_chase();
    const Vec3 forward{std::sin(kHeading), 0.0f, std::cos(kHeading)};
    const Vec3 offset = minus(eye(), vec(kTarget));
    EXPECT_NEAR(dot(offset, forward), -kDistance, 1e-3f);
    EXPECT_NEAR(offset.y, kHeight + kEyeLift, 1e-3f);
    EXPECT_NEAR(dot(offset, {forward.z, 0.0f, -forward.x}), 0.0f, 1e-3f);
    expect_orthonormal(look(), 1e-5f);
    const float length = std::sqrt(kDistance * kDistance + kHeight * kHeight);
    expect_vec(vec(look() + 24), {forward.x * kDistance / length, -kHeight / length, forward.z * kDistance / length},
               1e-4f);
    expect_vec(vec(look()), {forward.z, 0.0f, -forward.x}, 1e-4f);
}

// Two seconds of frames of each way of moving: the look matrix stays orthonormal, the eye finite,
// above the followed point (in the world's up) and between the unstretched and the fully stretched
// length from it (give or take the eye's lift of 4); for a vehicle driving forward on the ground
// the eye stays behind it.
TEST_F(SyntheticCameraData, EveryFrameKeepsTheLookOrthonormalAndTheEyeBehindAndAbove) {
    const struct {
        const char* name;
        float speed;  // along the heading, or straight down when `falling`
        float turn;   // radians a second
        float roll;   // of the body
        std::uint8_t wheels;
        float compression;
        bool falling;
    } cases[] = {
        {"standing", 0.0f, 0.0f, 0.0f, 4, 0.25f, false},
        {"round the circuit at 80", 80.0f, 80.0f / 400.0f, 0.0f, 4, 0.25f, false},
        {"fast beyond the full stretch", 150.0f, 0.1f, 0.0f, 4, 1.0f, false},
        {"landing hard", 60.0f, 0.0f, 0.0f, 3, 2.0f, false},
        {"in the air, rolled", 60.0f, 0.3f, 0.7f, 0, 0.0f, false},
        {"on two wheels", 40.0f, -0.5f, 0.5f, 2, 0.5f, false},
        {"falling straight down", 50.0f, 0.0f, 0.0f, 0, 0.0f, true},
    };
    const float stretched = std::sqrt(kDistance * kDistance + kHeight * kHeight);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float heading = 0.3f;
        Vec3 position{400.0f, 0.75f, 0.0f};
        pose(heading, c.roll);
        at(position);
        contacts(c.wheels, c.compression);
        game::guest_view_camera_reset(rdram(), v());
        for (int frame = 0; frame < 120; ++frame) {
            SCOPED_TRACE(frame);
            const Vec3 forward{std::sin(heading), 0.0f, std::cos(heading)};
            const Vec3 motion =
                c.falling ? Vec3{0.0f, -c.speed, 0.0f} : Vec3{forward.x * c.speed, 0.0f, forward.z * c.speed};
            pose(heading, c.roll);
            velocity(0, motion);
            at(position);
            race_chase();
            expect_orthonormal(look(), 1e-4f);
            const Vec3 offset = minus(eye(), vec(kTarget));
            ASSERT_TRUE(finite(offset));
            EXPECT_GT(offset.y, 0.0f);
            const float length = std::sqrt(dot(offset, offset));
            EXPECT_GE(length, stretched - kEyeLift);
            EXPECT_LE(length, 1.25f * stretched + kEyeLift);
            if (!c.falling && c.wheels >= 3 && c.speed > 0.0f) {
                EXPECT_LT(dot(offset, forward), 0.0f);
            }
            position = {position.x + motion.x * kDt, position.y + motion.y * kDt, position.z + motion.z * kDt};
            heading += c.turn * kDt;
        }
    }
}

// The fly-in from its start point (80 ahead, 20 aside and 5 above, as the race start places it)
// runs 2.0 s to 40 behind the vehicle, then 1.0 s to the chase camera's place, and hands over to
// the chase camera on the frame after; every eye on the way is finite.
TEST_F(SyntheticCameraData, TheFlyInRunsItsStagesAndHandsOverToTheChaseCamera) {
    write_u8(rdram(), v() + game::vehicle::kCameraMode, game::kCameraModeFlyIn);
    at({0.0f, 0.75f, 0.0f});
    game::write_vec3(rdram(), kStartPoint, {20.0f, 5.75f, 80.0f});
    call()
        .s32(0)
        .u32(v())
        .u32(kStartPoint)
        .u32(v() + game::vehicle::kDrawOrientation)
        .call(game::routine::view_camera_update);
    const int frames = static_cast<int>(std::lround((data::kFlyinStageLengths[0] + data::kFlyinStageLengths[1]) / kDt));
    int handed_over = -1;
    for (int frame = 0; frame < frames + 4 && handed_over < 0; ++frame) {
        call()
            .s32(2)
            .u32(v())
            .u32(kTarget)
            .u32(v() + game::vehicle::kDrawOrientation)
            .call(game::routine::view_camera_update);
        ASSERT_TRUE(finite(eye())) << "frame " << frame;
        if (mode(0) != game::kCameraModeFlyIn) handed_over = frame;
    }
    // Each stage ends on the frame its time reaches the stage's length (one frame later when the
    // sixtieths add up to a little less).
    EXPECT_GE(handed_over, frames);
    EXPECT_LE(handed_over, frames + 2);
    EXPECT_EQ(mode(0), game::kCameraModeChase);
}

}  // namespace
}  // namespace vehicle_simulation_test
