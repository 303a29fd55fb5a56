// The course part tests: the point tests over a table of vehicle places around a part (the rim,
// the cylinders' tops and floor, the sphere), a vehicle not taking part; the zone bits of
// vehicles entering and leaving a zone; the box test's broad phase, its corners turned into the
// box's frame against the real vector routines, at most one response per frame; and the
// argument slots the two silent tests store.
#include "game/main_loop/course_part_tests.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/main_loop/course_part_records.h"
#include "game/render/trigonometry.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace main_loop_test::course_part_test_cases {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kIndex = 0x80300000u;   // the s16 vehicle index
constexpr std::uint32_t kCentre = 0x80300010u;  // Vec3
constexpr std::uint32_t kRadius = 0x80300020u;  // float
constexpr std::uint32_t kMargin = 0x80300024u;  // float
constexpr std::uint32_t kPart = 0x80300100u;
constexpr std::uint32_t kBlock = 0x80300200u;
constexpr std::uint32_t kZone = 0x80300300u;
constexpr std::uint32_t kSurfaces = 0x80301000u;
constexpr std::uint32_t kBoxRows = 0x80302000u;
constexpr std::uint32_t kLimits = 0x80302200u;

void write_vec3(std::uint8_t* rdram, std::uint32_t at, float x, float y, float z) {
    write_f32(rdram, at, x);
    write_f32(rdram, at + 4, y);
    write_f32(rdram, at + 8, z);
}

class CoursePartTests : public ::testing::Test {
protected:
    CoursePartTests() {
        test_support::GuestMachine::register_rows(game::course_part_test_rows());
        test_support::GuestMachine::register_rows(game::course_part_test_boot_rows());
        test_support::GuestMachine::register_rows(game::trigonometry_rows());
        test_support::GuestMachine::register_rows(game::geometry_transform_rows());
        for (std::uint32_t v = 0; v < 6; ++v)
            write_u8(rdram(), game::vehicle_race_record(v) + game::race::kTakingPart, 1);
    }
    std::uint8_t* rdram() { return m_.rdram(); }

    std::uint32_t point_test(std::uint32_t routine, std::int16_t vehicle, std::uint32_t margin = kMargin) {
        write_u16(rdram(), kIndex, static_cast<std::uint16_t>(vehicle));
        return m_.call().u32(kIndex).u32(kCentre).u32(kRadius).u32(margin).call(routine);
    }
    void place(std::uint32_t vehicle, float x, float y, float z) {
        write_vec3(rdram(), game::vehicle_record(vehicle) + game::vehicle::kPosition, x, y, z);
    }
    std::uint32_t part_test(std::uint32_t routine, std::int16_t vehicle) {
        write_u16(rdram(), kIndex, static_cast<std::uint16_t>(vehicle));
        return m_.call().u32(kPart).u32(kIndex).u32(0).u32(0).call(routine);
    }

    test_support::GuestMachine m_;
};

TEST_F(CoursePartTests, PointTestsTouchInsideTheWidenedCylinderOrSphere) {
    // Centre (10, 20, 30), radius 1.5: the reach is 5.0, so (3, _, 4) away lies on the rim.
    write_vec3(rdram(), kCentre, 10.0f, 20.0f, 30.0f);
    write_f32(rdram(), kRadius, 1.5f);
    struct Case {
        float dx, dy, dz;
        std::uint32_t high, low, sphere;
    };
    const Case cases[] = {
        {3.0f, 0.0f, 4.0f, 1, 1, 1},    // on the rim: the margin is 0
        {3.0f, 0.0f, 4.25f, 0, 0, 0},   // just outside
        {0.0f, 17.9f, 0.0f, 1, 0, 0},   // under the high top
        {0.0f, 18.0f, 0.0f, 0, 0, 0},   // the high top itself
        {0.0f, 3.9f, 0.0f, 1, 1, 1},    // under the low top, inside the sphere
        {0.0f, 4.0f, 0.0f, 1, 0, 1},    // the low top itself
        {0.0f, -2.0f, 0.0f, 0, 0, 1},   // the floor of both cylinders
        {0.0f, -1.75f, 0.0f, 1, 1, 1},  // above the floor
        {3.0f, 4.5f, 0.0f, 1, 0, 0},    // the sphere's distance counts the height
    };
    for (const Case& c : cases) {
        place(2, 10.0f + c.dx, 20.0f + c.dy, 30.0f + c.dz);
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << "," << c.dz);
        EXPECT_EQ(point_test(game::routine::part_test_cylinder_high, 2), c.high);
        EXPECT_EQ(point_test(game::routine::part_test_cylinder_low, 2), c.low);
        EXPECT_EQ(point_test(game::routine::part_test_sphere, 2), c.sphere);
    }
    // The margin handed back: the squared distance over the squared reach.
    place(2, 16.0f, 20.0f, 30.0f);
    point_test(game::routine::part_test_cylinder_high, 2);
    EXPECT_EQ(mem_f32(rdram(), kMargin), 11.0f);
    place(2, 10.0f, 23.0f, 34.0f);
    point_test(game::routine::part_test_sphere, 2);
    EXPECT_EQ(mem_f32(rdram(), kMargin), 0.0f);
    // No margin is written where a3 is 0.
    EXPECT_EQ(point_test(game::routine::part_test_sphere, 2, 0), 1u);
}

TEST_F(CoursePartTests, AVehicleNotTakingPartTouchesNothingAndLeavesTheMarginAlone) {
    write_vec3(rdram(), kCentre, 0.0f, 0.0f, 0.0f);
    write_f32(rdram(), kRadius, 1.0f);
    place(3, 0.0f, 0.0f, 0.0f);
    write_u8(rdram(), game::vehicle_race_record(3) + game::race::kTakingPart, 0);
    write_f32(rdram(), kMargin, 123.0f);
    for (std::uint32_t routine : {game::routine::part_test_cylinder_high, game::routine::part_test_cylinder_low,
                                  game::routine::part_test_sphere}) {
        EXPECT_EQ(point_test(routine, 3), 0u);
    }
    EXPECT_EQ(mem_f32(rdram(), kMargin), 123.0f);
}

class CoursePartZone : public CoursePartTests {
protected:
    CoursePartZone() {
        write_u32(rdram(), kPart + game::course_part::kData, kBlock);
        write_u32(rdram(), kBlock, kZone);
        write_u16(rdram(), kZone + 0x16, 3);  // zone 3: attribute bits 0x1800
        write_u32(rdram(), game::g_track_polygons.address, kSurfaces);
        write_u16(rdram(), kSurfaces + 24 * 5 + 2, 0x1800 | 0x20);  // a surface of zone 3
        write_u16(rdram(), kSurfaces + 24 * 6 + 2, 0x1800);         // zone 3's bits, not a zone surface
        write_u16(rdram(), kSurfaces + 24 * 7 + 2, 0x2000 | 0x20);  // a surface of zone 4
        for (std::uint32_t v = 0; v < 6; ++v) {
            write_u16(rdram(), game::vehicle_race_record(v) + game::race::kRespawnState, 0xFFFF);
            stand(v, {6, 7, 6, 7});
        }
    }
    void stand(std::uint32_t vehicle, std::vector<std::uint16_t> surfaces) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            write_u16(rdram(), game::vehicle_race_record(vehicle) + game::race::kGroundPolygons + 2 * k, surfaces[k]);
        }
    }
    std::uint32_t bits() { return mem_u32(rdram(), kZone + 0x10); }
};

TEST_F(CoursePartZone, TheFirstVehicleInMarksTheEntryAndEachVehicleKeepsItsOwnBit) {
    EXPECT_EQ(part_test(game::routine::part_test_surface_zone, 1), 0u);
    EXPECT_EQ(bits(), 0u) << "a zone number without the zone flag is not the zone";
    stand(1, {6, 7, 6, 5});
    EXPECT_EQ(part_test(game::routine::part_test_surface_zone, 1), 0u);
    EXPECT_EQ(bits(), 0x200u | 1u << 25);
    write_u32(rdram(), kZone + 0x10, 1u << 25);
    stand(2, {5, 6, 6, 6});
    part_test(game::routine::part_test_surface_zone, 2);
    EXPECT_EQ(bits(), 1u << 25 | 1u << 26) << "a second vehicle in does not mark the entry again";
    stand(1, {6, 6, 6, 6});
    part_test(game::routine::part_test_surface_zone, 1);
    EXPECT_EQ(bits(), 1u << 26) << "a vehicle leaving clears only its own bit";
    write_u32(rdram(), kZone + 0x10, 0x4000u | 1u << 26);
    part_test(game::routine::part_test_surface_zone, 2);
    EXPECT_EQ(bits(), 0x4000u | 0x200u | 1u << 26) << "bit 14 marks every entering frame";
}

TEST_F(CoursePartZone, AVehicleOutOfPlayOrBeingPutBackChangesNothing) {
    stand(4, {5, 5, 5, 5});
    write_u32(rdram(), kZone + 0x10, 0x12u);
    write_u8(rdram(), game::vehicle_race_record(4) + game::race::kOutOfPlay, 1);
    part_test(game::routine::part_test_surface_zone, 4);
    EXPECT_EQ(bits(), 0x12u);
    write_u8(rdram(), game::vehicle_race_record(4) + game::race::kOutOfPlay, 0);
    write_u16(rdram(), game::vehicle_race_record(4) + game::race::kRespawnState, 0);
    part_test(game::routine::part_test_surface_zone, 4);
    EXPECT_EQ(bits(), 0x12u);
    write_u16(rdram(), game::vehicle_race_record(4) + game::race::kRespawnState, 0xFFFE);
    part_test(game::routine::part_test_surface_zone, 4);
    EXPECT_EQ(bits(), 0x12u | 0x200u | 1u << 28);
}

class CoursePartBox : public CoursePartTests {
protected:
    CoursePartBox() : response_(game::routine::vehicle_box_collision_response) {
        response_.on_call([this](std::uint8_t* r, runtime::GuestCpuContext* c) {
            const std::uint32_t corner = runtime::arg_u32(r, c, 4);
            const std::uint32_t offset = runtime::arg_u32(r, c, 3);
            corners_.push_back({mem_f32(r, corner), mem_f32(r, corner + 4), mem_f32(r, corner + 8)});
            offsets_.push_back({mem_f32(r, offset), mem_f32(r, offset + 4), mem_f32(r, offset + 8)});
        });
        write_u8(rdram(), kPart + game::course_part::kOwner, 2);  // row 2 of the box transforms
        write_u32(rdram(), game::g_box_transforms.address, kBoxRows);
        const std::uint32_t row = kBoxRows + 2 * 64;
        write_u32(rdram(), row, kLimits);
        // The box's frame: its x along the world's z, its z against the world's x.
        const float matrix[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), row + 4 + 4 * k, matrix[k]);
        write_vec3(rdram(), row + 0x28, 100.0f, 0.0f, 0.0f);
        const float limits[7] = {-2.0f, 2.0f, 10.0f, -10.0f, 1.0f, -1.0f, 4.0f};
        for (std::uint32_t k = 0; k < 7; ++k) write_f32(rdram(), kLimits + 4 * k, limits[k]);
        const std::uint32_t race = game::vehicle_race_record(1);
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::uint32_t k = 0; k < 9; ++k)
            write_f32(rdram(), race + game::race::kPublishedOrientation + 4 * k, identity[k]);
        write_f32(rdram(), race + game::race::kContactRadius, 1.0f);
        // Corners in the vehicle's frame: one far out, one on the box's limits, one inside.
        write_vec3(rdram(), race + game::race::kCollisionCorners, 0.0f, 0.0f, 30.0f);
        write_vec3(rdram(), race + game::race::kCollisionCorners + 12, 2.0f, 1.0f, 2.0f);
        write_vec3(rdram(), race + game::race::kCollisionCorners + 24, 0.0f, 0.0f, 0.0f);
        write_vec3(rdram(), race + game::race::kCollisionCorners + 36, 0.0f, 0.5f, 0.0f);
    }
    struct V {
        float x, y, z;
        bool operator==(const V&) const = default;
    };
    test_support::FakeGuestFunction response_;
    std::vector<V> corners_;
    std::vector<V> offsets_;
};

TEST_F(CoursePartBox, TheFirstCornerInsideTheBoxGetsTheOnlyResponseAndTheTestAnswersNothing) {
    write_vec3(rdram(), game::vehicle_race_record(1) + game::race::kPublishedPosition, 101.0f, 0.0f, 0.0f);
    EXPECT_EQ(part_test(game::routine::part_test_box_collide, 1), 0u);
    ASSERT_EQ(response_.calls().size(), 1u);
    // Corner 1 lies at (3, 1, 2) from the box's centre: (2, 1, -3) in the box's frame, on its limits.
    EXPECT_EQ(corners_[0], (V{2.0f, 1.0f, -3.0f}));
    EXPECT_EQ(offsets_[0], (V{1.0f, 0.0f, 0.0f}));
    const auto& call = response_.calls()[0];
    EXPECT_EQ(call.args[0], game::vehicle_race_record(1));
    EXPECT_EQ(call.args[1], game::vehicle_race_record(1));
    EXPECT_EQ(call.args[2], kBoxRows + 2 * 64);
}

TEST_F(CoursePartBox, NoResponseBeyondTheTwoRadiiOrForAVehicleNotTakingPart) {
    // 6.0 from the centre is past the radii 1.0 + 4.0, though corner 1 would fall inside the box.
    write_vec3(rdram(), game::vehicle_race_record(1) + game::race::kPublishedPosition, 106.0f, 0.0f, 0.0f);
    part_test(game::routine::part_test_box_collide, 1);
    EXPECT_TRUE(response_.calls().empty());
    write_vec3(rdram(), game::vehicle_race_record(1) + game::race::kPublishedPosition, 104.5f, 0.0f, 0.0f);
    part_test(game::routine::part_test_box_collide, 1);
    ASSERT_EQ(response_.calls().size(), 1u);
    EXPECT_EQ(corners_[0], (V{2.0f, 1.0f, -6.5f}));
    write_u8(rdram(), game::vehicle_race_record(1) + game::race::kTakingPart, 0);
    write_vec3(rdram(), game::vehicle_race_record(1) + game::race::kPublishedPosition, 101.0f, 0.0f, 0.0f);
    part_test(game::routine::part_test_box_collide, 1);
    EXPECT_EQ(response_.calls().size(), 1u);
}

TEST_F(CoursePartTests, TheSilentTestsKeepTheirArgumentsInTheCallersSlots) {
    struct Case {
        runtime::RecompiledFunction routine;
        std::uint32_t first_kept;
    };
    const Case cases[] = {{game::part_test_none, 0}, {game::part_test_surface_zone, 2}};
    for (const Case& c : cases) {
        runtime::GuestCpuContext& ctx = m_.ctx();
        const std::uint32_t sp = runtime::guest_address(ctx.r[runtime::kSp]);
        for (std::uint32_t k = 0; k < 4; ++k) write_u32(rdram(), sp + 4 * k, 0xEEEEEEEEu);
        write_u16(rdram(), kIndex, 0xFFFF);  // no vehicle
        ctx.r[runtime::kA0] = runtime::sign_extend(kPart);
        ctx.r[runtime::kA0 + 1] = runtime::sign_extend(kIndex);
        ctx.r[runtime::kA0 + 2] = 0x22;
        ctx.r[runtime::kA0 + 3] = 0x33;
        ctx.r[runtime::kV0] = 7;
        c.routine(rdram(), &ctx);
        EXPECT_EQ(ctx.r[runtime::kV0], 0u);
        const std::uint32_t expected[4] = {kPart, kIndex, 0x22, 0x33};
        for (std::uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mem_u32(rdram(), sp + 4 * k), k >= c.first_kept ? expected[k] : 0xEEEEEEEEu) << k;
        }
    }
    // The second address of the empty test answers the same.
    EXPECT_EQ(m_.call().u32(1).u32(2).u32(3).u32(4).call(game::routine::part_test_none_resident), 0u);
}

}  // namespace
}  // namespace main_loop_test::course_part_test_cases
