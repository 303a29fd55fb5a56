// The vehicle's box against hand-made tracks, with values worked by hand: a floor contact pushes
// the vehicle out along the normal by the depth the box reaches below the plane and adds the
// bounce impulse at the corner; corners moving up or edges ending on the plane record nothing;
// of two contacts the shallower is resolved first and the deeper polygon tested again, leaving
// no box edge below either plane; a polygon in two cells is tested once; kind 3 ends the test
// with the put-back; curved polygons respond corner by corner. The segment probe last.
#include <gtest/gtest.h>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/race_support/small_track.h"

namespace race_support_test {
namespace {

namespace race = game::race;
using runtime::mem_f32;
using runtime::write_f32;

constexpr std::uint32_t kBoxVehicle = 1;
constexpr float kImpulsePerResponse = 36.0f;  // e0 0.6 * step 60 * (1 / mass 2) * speed 2

class VehicleTrackCollision : public SmallTrackTest {
protected:
    VehicleTrackCollision() {
        std::uint8_t* m = rdram();
        store_box_tables(m);
        write_f32(m, game::kContactImpulseScale, 1.0f);
        write_f32(m, game::kContactFrictionCurved, 0.1f);
        write_f32(m, game::kContactFrictionFlat, 0.2f);
        write_f32(m, game::kContactBounceComputer, 0.3f);
        write_f32(m, game::kContactBounceComputer + 4, 0.4f);
        write_f32(m, game::kContactBouncePlayer, 0.5f);
        write_f32(m, game::kContactBouncePlayer + 4, 0.6f);
        write_f32(m, game::kBoxDeepFacing, -0.5f);
        runtime::write_u16(m, r_ + race::kVehicleNumber, kBoxVehicle);
        runtime::write_u16(m, r_ + race::kRespawnState, 0xFFFF);
        runtime::write_u8(m, r_ + race::kDriverKind, 2);
        write_f32(m, r_ + race::kMass, 2.0f);
        write_f32(m, r_ + race::kInverseStepTime, 60.0f);
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(m, r_ + race::kOrientation + 16 * k, 1.0f);
        vec(r_ + race::kLinearVelocity, {0, -2, 0});
        place({12, 0.5f, 12}, 1.0f);
    }
    // The vehicle centred at `centre` (corners 2 to each side, 0.2 below it), coming down from
    // `drop` higher.
    void place(const Vec3f& centre, float drop) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            const float x = centre[0] + ((k & 1) != 0 ? 2.0f : -2.0f);
            const float z = centre[2] + ((k & 2) != 0 ? 2.0f : -2.0f);
            vec(r_ + race::kCornerPoints + 12 * k, {x, centre[1] - 0.2f, z});
            vec(r_ + race::kPreviousCorners + 12 * k, {x, centre[1] - 0.2f + drop, z});
            vec(r_ + race::kWheelPoints + 12 * k, {x, centre[1] - 0.4f, z});
            vec(r_ + race::kCollisionCorners + 12 * k, {x - centre[0], -0.2f, z - centre[2]});
        }
        vec(r_ + race::kPosition, centre);
        vec(r_ + race::kPublishedPosition, centre);
    }
    void collide() { m_.call().u32(r_).call(game::routine::vehicles_track_collision); }
    float lift() { return mem_f32(rdram(), r_ + race::kPosition + 4) - 0.5f; }
    float impulse(std::uint32_t corner) { return mem_f32(rdram(), r_ + race::kWheelContactForces + 12 * corner + 4); }
    bool contact_flag() { return (runtime::mem_u32(rdram(), r_ + race::kFlags) & 0x100000u) != 0; }

    const std::uint32_t r_ = game::vehicle_race_record(kBoxVehicle);
};

TEST_F(VehicleTrackCollision, AFloorContactPushesAlongTheNormalByTheDepthAndAddsTheBounce) {
    track_.add(square());
    track_.list(1, {0});
    track_.bind(rdram());
    collide();
    // Corners at 0.3, the box's lower points 0.5 lower: it reaches 0.2 below the floor.
    EXPECT_FLOAT_EQ(lift(), 0.2f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), r_ + race::kPublishedPosition + 4), 0.7f);
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(mem_f32(rdram(), r_ + race::kCornerPoints + 12 * k + 4), 0.5f);
        EXPECT_FLOAT_EQ(mem_f32(rdram(), r_ + race::kWheelPoints + 12 * k + 4), 0.3f);
        EXPECT_FLOAT_EQ(mem_f32(rdram(), r_ + race::kPreviousCorners + 12 * k + 4), 0.5f) << "kept for the next step";
    }
    EXPECT_FLOAT_EQ(impulse(0), kImpulsePerResponse) << "the first box edge's lower point, corner 0";
    EXPECT_EQ(impulse(1), 0.0f);
    EXPECT_TRUE(contact_flag());
    EXPECT_EQ(runtime::mem_u16(rdram(), track_.polygon_address(0)) & 0x4000, 0) << "the visit mark is cleared";
}

TEST_F(VehicleTrackCollision, NothingIsRecordedForCornersMovingUpOrEdgesEndingOnThePlane) {
    track_.add(square());
    track_.list(1, {0});
    track_.bind(rdram());
    place({12, 0.5f, 12}, -0.5f);
    collide();
    EXPECT_EQ(lift(), 0.0f);
    place({12, 0.7f, 12}, 1.0f);  // the lower points exactly on the floor
    collide();
    EXPECT_EQ(mem_f32(rdram(), r_ + race::kPosition + 4), 0.7f);
    EXPECT_EQ(impulse(0), 0.0f);
    EXPECT_FALSE(contact_flag());
}

TEST_F(VehicleTrackCollision, TwoContactsResolveTheShallowerFirstAndLeaveNoEdgeBelowEither) {
    SmallPolygon higher = square();
    higher.origin[1] = 0.125;
    track_.add(square());
    track_.add(higher);
    track_.list(1, {0, 1});
    track_.bind(rdram());
    place({12, 0.5f, 12}, 2.0f);
    collide();
    // 0.2 for the floor, then from there 0.125 more for the higher one: two responses.
    EXPECT_NEAR(lift(), 0.325f, 1e-6);
    EXPECT_FLOAT_EQ(impulse(0), 2 * kImpulsePerResponse);
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_GE(mem_f32(rdram(), r_ + race::kCornerPoints + 12 * k + 4) - 0.5f, 0.125f - 1e-3f);
}

TEST_F(VehicleTrackCollision, APolygonListedInTwoCellsIsTestedOnce) {
    SmallPolygon wide = square();
    wide.origin = {-20, 0, 8};
    wide.corners = {{40, 0}, {40, 16}, {0, 16}};
    track_.add(wide);
    track_.list(0, {0});
    track_.list(1, {0});
    track_.bind(rdram());
    place({0.5f, 0.5f, 12}, 1.0f);
    collide();
    EXPECT_FLOAT_EQ(lift(), 0.2f);
    EXPECT_FLOAT_EQ(impulse(0), kImpulsePerResponse);
    EXPECT_EQ(runtime::mem_u16(rdram(), track_.polygon_address(0)) & 0x4000, 0);
}

TEST_F(VehicleTrackCollision, KindThreeEndsTheTestWithThePutBack) {
    calls_.add("reset", game::routine::vehicle_reset_to_track, 2);
    calls_.add("sound", game::routine::sound_play, 1);
    track_.add(square(3));
    track_.list(1, {0});
    track_.bind(rdram());
    runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
    const std::uint32_t entry = game::model_entry_address(kBoxVehicle) + game::model_entry::kDriverSlot;
    for (const std::uint8_t slot : {6, 0}) {
        SCOPED_TRACE(slot);
        runtime::write_u8(rdram(), entry, slot);
        calls_.clear();
        place({12, 0.5f, 12}, 1.0f);
        collide();
        EXPECT_EQ(lift(), 0.0f) << "no contact recorded";
        std::vector<std::string> want{"reset(1,1)"};
        if (slot == 6) want.push_back("sound(21)");
        EXPECT_EQ(calls_.log(), want);
    }
}

TEST_F(VehicleTrackCollision, CurvedPolygonsRespondCornerByCornerInTheSecondPass) {
    track_.add(square(0x2000));
    track_.list(1, {0});
    track_.bind(rdram());
    float height = -0.25f;
    calls_.add("trough", game::routine::vehicle_track_contact);
    calls_.on("trough", [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        write_f32(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kA3]) + 4, height);
    });
    collide();
    EXPECT_EQ(calls_.log().size(), 4u);
    EXPECT_FLOAT_EQ(lift(), 1.0f) << "each corner pushed out by its 0.25";
    for (std::uint32_t k = 0; k < 4; ++k) EXPECT_GT(impulse(k), 0.0f);
    for (const float h : {0.0f, -5.5f}) {
        SCOPED_TRACE(h);
        height = h;
        place({12, 0.5f, 12}, 1.0f);
        collide();
        EXPECT_EQ(lift(), 0.0f);
    }
}

TEST_F(VehicleTrackCollision, TheSegmentProbeStopsTheEyeJustInFrontOfASurface) {
    track_.add(square());
    track_.list(1, {0});
    track_.bind(rdram());
    const auto probe = [&](const Vec3f& eye, const Vec3f& target) {
        vec(kPoint, eye);
        vec(kSecondPoint, target);
        EXPECT_EQ(m_.call().u32(kPoint).u32(kSecondPoint).call(game::routine::track_segment_probe), 0u);
        return vec(kPoint);
    };
    EXPECT_EQ(probe({12, -10, 12}, {12, 10, 12}), (Vec3f{12, 0.25f, 12}));
    EXPECT_EQ(probe({40, -10, 30}, {40, 10, 30}), (Vec3f{40, -10, 30}));
}

}  // namespace
}  // namespace race_support_test
