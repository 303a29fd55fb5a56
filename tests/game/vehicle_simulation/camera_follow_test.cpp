// The camera follow services against hand-worked values: the chase offset at a standstill, on
// the blend between the heading-based and the velocity-based offset, stretched and lifted on a
// climb, in world axes for mode 8 and ahead of the vehicle for a negative distance; the lag by
// frame length and during a respawn; the lift excess; the body node's scale.
#include "game/vehicle_simulation/camera_follow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/vehicle_simulation/camera_services.h"
#include "tests/game/vehicle_simulation/camera_rig.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::write_f32;
using runtime::write_u8;
constexpr float kD = 16.0f;
constexpr float kH = 3.0f;
constexpr float kPi = 3.14159265f;

class CameraFollow : public CameraTest {
protected:
    CameraFollow() { show(0, 0, game::kCameraModeChase, {0.0f, 0.0f, 0.0f}); }
    std::uint32_t v() const { return game::vehicle_record(0); }
    Vec3 offset(float d, float h) { return game::guest_camera_chase_offset(rdram(), &ctx(), v(), d, h); }
    float lag_base() const { return f32(game::g_camera_lag_base.address); }
};

// Turned a quarter turn (facing +x) while sliding along +z: the heading-based offset lies
// behind on -x, the velocity-based one behind on -z, and the speed blends them from 1 to 100.
TEST_F(CameraFollow, ChaseOffsetBlendsHeadingIntoTravelBetweenSpeedOneAndHundred) {
    heading(0, kPi / 2.0f);
    const struct {
        float speed;
        Vec3 offset;
        float lag_base;
    } cases[] = {
        {0.0f, {-kD, kH, 0.0f}, 1.0f},
        {1.0f, {-kD, kH, 0.0f}, 0.995f},
        {50.5f, {-kD / 2.0f, kH, -kD / 2.0f}, 0.7475f},
        {100.0f, {0.0f, kH, -kD}, 0.0f},
        {150.0f, {0.0f, kH, -kD}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        velocity(0, {0.0f, 0.0f, c.speed});
        expect_vec(offset(kD, kH), c.offset);
        EXPECT_NEAR(lag_base(), c.lag_base, 1e-6f);
    }
}

// Climbing at 30 up and 40 forward: the velocity-based offset is stretched so the camera stays
// above the vehicle: high = (0, 12, -16) scaled along the ground by (16 + 3 * 12 / 16) / 16 and
// lifted to |3 * 16 / 16 - 12| = 9, blended with the heading offset at (40 - 1) / 99.
TEST_F(CameraFollow, ChaseOffsetOnAClimbIsStretchedAndLifted) {
    velocity(0, {0.0f, 30.0f, 40.0f});
    const float f = 39.0f / 99.0f;
    expect_vec(offset(kD, kH), {0.0f, kH + (9.0f - kH) * f, -kD + (-18.25f + kD) * f});
}

TEST_F(CameraFollow, ModeEightOffsetIsInWorldAxesWithoutLag) {
    write_u8(rdram(), v() + game::vehicle::kCameraMode, 8);
    heading(0, 1.0f);
    velocity(0, {40.0f, 0.0f, 70.0f});
    expect_vec(offset(kD, -kH), {0.0f, kH, -kD});
    EXPECT_EQ(lag_base(), 0.0f);
}

TEST_F(CameraFollow, NegativeDistancePutsTheCameraAheadLookingBack) {
    write_u8(rdram(), v() + game::vehicle::kCameraMode, game::kCameraModeLookBack);
    velocity(0, {0.0f, 0.0f, 50.5f});
    expect_vec(offset(-kD, kH), {0.0f, kH, kD});
}

TEST_F(CameraFollow, ChaseOffsetThroughItsRegisterInterface) {
    velocity(0, {0.0f, 30.0f, 40.0f});
    const Vec3 expected = offset(kD, kH);
    constexpr std::uint32_t kOut = core_services_test::kScratch;
    ctx().r[runtime::kS0] = runtime::sign_extend(v());
    ctx().r[runtime::kS4] = runtime::sign_extend(kOut);
    runtime::set_fpr_float(ctx(), 22, kD);
    runtime::set_fpr_float(ctx(), 24, kH);
    call().call(game::routine::camera_chase_offset);
    expect_vec(vec(kOut), expected, 0.0f);
}

// The eye eases toward target + offset by the lag: scale x base, corrected for long frames;
// during a respawn it jumps there.
TEST_F(CameraFollow, LagFollowsTheFrameLengthAndVanishesDuringARespawn) {
    constexpr std::uint32_t kTarget = core_services_test::kScratch;
    game::write_vec3(rdram(), kTarget, {10.0f, 0.0f, 0.0f});
    const struct {
        std::int32_t ticks;
        std::int16_t respawn;
        float lag;
    } cases[] = {{1, -1, 0.4f}, {2, -1, 0.4f}, {3, -1, 0.3f}, {4, -1, 0.32f}, {5, -1, 0.2f}, {1, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        runtime::write_u32(rdram(), game::g_frame_ticks.address, static_cast<std::uint32_t>(c.ticks));
        runtime::write_u16(rdram(), game::vehicle_race_record(0) + game::race::kRespawnState,
                           static_cast<std::uint16_t>(c.respawn));
        write_f32(rdram(), game::g_camera_lag_base.address, 0.5f);
        game::write_vec3(rdram(), game::view_record(0) + game::view_field::kEye, {0.0f, 0.0f, 0.0f});
        game::guest_view_camera_follow(rdram(), &ctx(), v(), kTarget, 0, {0.0f, 2.0f, 0.0f});
        EXPECT_NEAR(f32(game::g_camera_lag.address), c.lag, 1e-6f);
        expect_vec(eye(), {10.0f * (1.0f - c.lag), 2.0f * (1.0f - c.lag), 0.0f}, 1e-5f);
        expect_orthonormal(look(), 1e-5f);
        // The look matrix's third row points from the eye to the target.
        const Vec3 to{10.0f - eye().x, -eye().y, 0.0f};
        const float length = std::sqrt(to.x * to.x + to.y * to.y);
        expect_vec(vec(look() + 24), {to.x / length, to.y / length, 0.0f}, 1e-5f);
    }
}

TEST_F(CameraFollow, LiftExcessIsTheMeanFrontCompressionAboveTheThreshold) {
    const std::uint32_t r = game::vehicle_race_record(0);
    const struct {
        float left, right, excess;
    } cases[] = {{1.0f, 1.0f, 0.5f}, {0.2f, 0.4f, 0.0f}, {0.5f, 0.5f, 0.0f}, {2.0f, 0.0f, 0.5f}};
    for (const auto& c : cases) {
        write_f32(rdram(), r + game::race::kPublishedCompressions, c.left);
        write_f32(rdram(), r + game::race::kPublishedCompressions + 4, c.right);
        call().u32(r).call(game::routine::vehicle_lift_excess);
        EXPECT_EQ(runtime::fpr_float(ctx(), 0), c.excess) << c.left << ", " << c.right;
    }
}

TEST_F(CameraFollow, NodePlacementScalesTheBodyHeightAndSkipsAVehicleWithoutNode) {
    constexpr std::uint32_t kTransform = core_services_test::kScratch + 0x100;
    const std::int32_t node = game::guest_scene_node_create(rdram(), 0, kTransform, -1, 0);
    ASSERT_GE(node, 0);
    runtime::write_u16(rdram(), v() + game::vehicle::kBodyNode, static_cast<std::uint16_t>(node));
    write_u8(rdram(), game::g_body_scale_setting.address, 1);
    constexpr std::uint32_t kPosition = core_services_test::kScratch;
    game::write_vec3(rdram(), kPosition, {1.0f, 2.0f, 3.0f});

    call().u32(v()).u32(kPosition).u32(v() + game::vehicle::kOrientation).call(game::routine::vehicle_node_place);
    const std::uint32_t transform = game::guest_scene_node_transform(rdram(), node);
    EXPECT_EQ(f32(transform), 0.0f);  // untouched while the vehicle has no node

    runtime::write_u16(rdram(), v() + game::vehicle::kBodyNodeWord, 0);
    call().u32(v()).u32(kPosition).u32(v() + game::vehicle::kOrientation).call(game::routine::vehicle_node_place);
    expect_vec(vec(transform + 0x24), {1.0f, 2.0f, 3.0f}, 0.0f);
    expect_vec(vec(transform), {1.0f, 0.0f, 0.0f}, 0.0f);
    expect_vec(vec(transform + 12), {0.0f, 2.0f, 0.0f}, 0.0f);  // the second column doubled
    expect_vec(vec(transform + 24), {0.0f, 0.0f, 1.0f}, 0.0f);
}

}  // namespace
}  // namespace vehicle_simulation_test
