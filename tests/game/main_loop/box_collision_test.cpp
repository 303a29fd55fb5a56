// The box collision response against a reference written here in double precision from the
// response's steps, over seeded boxes in every orientation about y, seeded vehicles, speeds and
// corners; the face cases one by one; the knock-out rules as a table; and the fixed push out of
// a box for a vehicle already out.
#include "game/main_loop/box_collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/render/trigonometry.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/views/geometry_transforms.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace main_loop_test::box_collision_cases {
namespace {

namespace cf = game::collision_field;
using runtime::mem_f32;
using runtime::write_f32;
using V3 = std::array<double, 3>;
using M3 = std::array<double, 9>;

// Guest addresses for the inputs. The box record holds a pointer to the dimensions at kDims rather
// than the dimensions themselves, and the corner and the direction each have room for three
// floats.
constexpr std::uint32_t kBox = 0x80300000u;
constexpr std::uint32_t kDims = 0x80300100u;
constexpr std::uint32_t kCorner = 0x80300200u;
constexpr std::uint32_t kDirection = 0x80300210u;
const std::uint32_t kRecord = game::vehicle_race_record(1);

// The game's constants as this test sets them.
struct Constants {
    // k1 and k4 scale the relative speed along z and x; k2, k3, k5 and k6 scale the squared depth
    // at the zmin, zmax, xmax and xmin faces. These six all differ, so a mix-up of two of them
    // shows in the expected pushes.
    double k1 = 120.0, k2 = 900.0, k3 = 1100.0, k4 = 130.0, k5 = 1200.0, k6 = 950.0, k7 = 1.5;
    // The minimum is held against a squared length: 0.01 stands for a direction of length 0.1.
    double push = 300.0, push_out = 700.0, minimum = 0.01;
};

struct Box {
    // The rows are the box's axes in world coordinates, so rows_times takes a world vector into
    // the box's frame and columns_times brings it back.
    M3 matrix;
    V3 centre, velocity;
    // zmax comes before zmin, as in the guest's dimension record. The brace initialisers below
    // depend on this order: -10, 10, 5, -5 means x -10..10 and z -5..5.
    double xmin, xmax, zmax, zmin, mass;
};

struct Vehicle {
    // Position and velocity are in world coordinates, but motion is in the vehicle's own frame,
    // which is why the reference turns the push by the vehicle's matrix before it is taken off.
    V3 position, velocity, motion;
    M3 matrix;
    double mass, threshold;
};

V3 rows_times(const M3& m, const V3& v) {
    return {v[0] * m[0] + v[1] * m[1] + v[2] * m[2], v[0] * m[3] + v[1] * m[4] + v[2] * m[5],
            v[0] * m[6] + v[1] * m[7] + v[2] * m[8]};
}
// Multiplies by the transpose. For the pure rotations used here that is the inverse, so it undoes
// rows_times.
V3 columns_times(const M3& m, const V3& v) {
    return {v[0] * m[0] + v[1] * m[3] + v[2] * m[6], v[0] * m[1] + v[1] * m[4] + v[2] * m[7],
            v[0] * m[2] + v[1] * m[5] + v[2] * m[8]};
}
V3 minus(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The corner's sign picks the face, and the result has the opposite sign and a strength of at
// least 4000. With depth counted, corner 3 below a face at 10 and factor 1200 gives -7 * 7 * 1200
// = -58800. A corner of exactly 0 picks no face and returns the scaled speed alone.
double axis(double speed, double corner, bool deep, double max_face, double min_face, double max_k, double min_k) {
    double p = speed;
    if (corner > 0) {
        p = std::min(p, -4000.0);
        // Multiplying by the absolute value squares the depth but keeps its sign. A corner past
        // the face, such as 11 against 10, gives +1200, which min discards in favour of -4000.
        if (deep) p = std::min(p, (corner - max_face) * std::fabs(corner - max_face) * max_k);
    } else if (corner < 0) {
        p = std::max(p, 4000.0);
        if (deep) p = std::max(p, (corner - min_face) * std::fabs(corner - min_face) * min_k);
    }
    return p;
}

// The response's steps in double precision: the scaled push taken off the motion.
V3 reference_push(const Constants& k, const Box& b, const Vehicle& v, const V3& corner) {
    // The vehicle's position in the box's frame decides inside or outside. The comparisons are
    // strict, so a vehicle exactly on a face counts as outside along that axis.
    const V3 l = rows_times(b.matrix, minus(v.position, b.centre));
    const bool in_z = b.zmin < l[2] && l[2] < b.zmax;
    const bool in_x = b.xmin < l[0] && l[0] < b.xmax;
    const V3 q = rows_times(b.matrix, minus(v.velocity, b.velocity));
    // An axis gets no push when the vehicle is inside along that axis alone. The depth counts only
    // when the vehicle is inside along the other axis, hence in_x is passed for z and in_z for x.
    const double pz = in_z && !in_x ? 0.0 : axis(q[2] * k.k1, corner[2], in_x, b.zmax, b.zmin, k.k3, k.k2);
    const double px = in_x && !in_z ? 0.0 : axis(q[0] * k.k4, corner[0], in_z, b.xmax, b.xmin, k.k5, k.k6);
    // The vertical part has no faces or minimum strength; it is the relative speed times 100, so a
    // speed of 2 gives 200.
    const V3 w = columns_times(b.matrix, {px, q[1] * 100.0, pz});
    const V3 local = rows_times(v.matrix, w);
    // The box's mass over the mean of both masses. Equal masses give 1, a box of 200 against a
    // vehicle of 100 gives 1.33, and for positive masses the factor stays below 2.
    const double s = b.mass / (0.5 * (b.mass + v.mass));
    return {local[0] * s, local[1] * s, local[2] * s};
}

// Row by row, angle 0 is the identity and a quarter turn is 0, 0, -1, 0, 1, 0, 1, 0, 0, the matrix
// written out in the push-out test.
M3 turn_about_y(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}

class BoxCollision : public ::testing::Test {
protected:
    // The response runs as guest code that calls into the geometry, trigonometry, vector and float
    // routines, so their rows are registered too. The constants must be in guest memory before a
    // test calls it.
    BoxCollision() {
        test_support::GuestMachine::register_rows(game::box_collision_rows());
        test_support::GuestMachine::register_rows(game::geometry_transform_rows());
        test_support::GuestMachine::register_rows(game::trigonometry_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        test_support::GuestMachine::register_rows(game::float_math_rows());
        const Constants k;
        const std::pair<std::uint32_t, double> constants[] = {
            {game::kBoxPushZ, k.k1},           {game::kBoxDepthZMin, k.k2},   {game::kBoxDepthZMax, k.k3},
            {game::kBoxPushX, k.k4},           {game::kBoxDepthXMax, k.k5},   {game::kBoxDepthXMin, k.k6},
            {game::kKnockOutFactor, k.k7},     {game::kPushOutSpeed, k.push}, {game::kPushOutSpeedOut, k.push_out},
            {game::kPushOutMinimum, k.minimum}};
        for (const auto& [address, value] : constants) write_f32(rdram(), address, static_cast<float>(value));
        // Ties the race record to vehicle 1, the same number whose vehicle record receives the
        // protection byte in the knock-out test.
        runtime::write_u16(rdram(), kRecord + game::race::kVehicleNumber, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void put(std::uint32_t at, const V3& v) {
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), at + 4 * i, static_cast<float>(v[i]));
    }
    void put(std::uint32_t at, const M3& m) {
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), at + 4 * i, static_cast<float>(m[i]));
    }
    V3 get(std::uint32_t at) { return {mem_f32(rdram(), at), mem_f32(rdram(), at + 4), mem_f32(rdram(), at + 8)}; }
    // Float-rounded copies, so the reference starts from the values the guest sees.
    static double f(double v) { return static_cast<float>(v); }
    // Rounds the caller's structs in place, which is why they are not const: a reference computed
    // after this call sees the same floats as the guest. The out byte and the direction are not
    // written here, so tests that need them set them separately.
    void place(Box& b, Vehicle& v, V3& corner) {
        for (double* x : {&b.xmin, &b.xmax, &b.zmax, &b.zmin, &b.mass, &v.mass, &v.threshold}) *x = f(*x);
        for (V3* x : {&b.centre, &b.velocity, &v.position, &v.velocity, &v.motion, &corner}) {
            for (double& c : *x) c = f(c);
        }
        for (M3* m : {&b.matrix, &v.matrix}) {
            for (double& c : *m) c = f(c);
        }
        runtime::write_u32(rdram(), kBox, kDims);
        put(kBox + 4, b.matrix);
        put(kBox + 0x28, b.centre);
        put(kBox + 0x34, b.velocity);
        write_f32(rdram(), kDims + 0x0, static_cast<float>(b.xmin));
        write_f32(rdram(), kDims + 0x4, static_cast<float>(b.xmax));
        write_f32(rdram(), kDims + 0x8, static_cast<float>(b.zmax));
        write_f32(rdram(), kDims + 0xC, static_cast<float>(b.zmin));
        write_f32(rdram(), kDims + 0x1C, static_cast<float>(b.mass));
        put(kRecord + cf::kPosition, v.position);
        put(kRecord + cf::kVelocity, v.velocity);
        put(kRecord + cf::kMotion, v.motion);
        put(kRecord + cf::kOrientation, v.matrix);
        write_f32(rdram(), kRecord + cf::kMass, static_cast<float>(v.mass));
        write_f32(rdram(), kRecord + cf::kKnockOutThreshold, static_cast<float>(v.threshold));
        put(kCorner, corner);
    }
    // The result is not returned; it is read back from the motion and the out byte in the
    // vehicle's record. The direction is passed on every call, though only the push-out test fills
    // it in.
    void respond() {
        machine_.call()
            .u32(0)
            .u32(kRecord)
            .u32(kBox)
            .u32(kDirection)
            .u32(kCorner)
            .call(game::routine::vehicle_box_collision_response);
    }
    std::uint8_t out() { return runtime::mem_u8(rdram(), kRecord + cf::kOut); }

    test_support::GuestMachine machine_;
};

TEST_F(BoxCollision, SeededPushesMatchTheDoublePrecisionReference) {
    // The seed is fixed, and braced lists evaluate their draws from left to right, so a failing
    // case number can be run again. Adding or removing a draw changes every later case.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int inside_both = 0, inside_one = 0, outside = 0;
    for (int n = 0; n < 400; ++n) {
        Box b{turn_about_y(3.2 * unit(random)),
              {100 * unit(random), 5 * unit(random), 100 * unit(random)},
              {20 * unit(random), unit(random), 20 * unit(random)},
              -10 - 5 * unit(random),
              10 + 5 * unit(random),
              8 + 4 * unit(random),
              -8 - 4 * unit(random),
              200 + 150 * unit(random)};
        // The vehicle near the box so that every mix of inside and outside comes up.
        const V3 offset = {20 * unit(random), 2 * unit(random), 16 * unit(random)};
        // Adds the box-frame offset to the centre: negating it and then subtracting is the same as
        // adding, which saves a plus helper. The threshold of 1e12 keeps these pushes far from a
        // knock-out.
        Vehicle v{minus(b.centre, columns_times(b.matrix, {-offset[0], -offset[1], -offset[2]})),
                  {30 * unit(random), 3 * unit(random), 30 * unit(random)},
                  {500 * unit(random), 50 * unit(random), 500 * unit(random)},
                  turn_about_y(3.2 * unit(random)),
                  150 + 100 * unit(random),
                  1e12};
        V3 corner = {15 * unit(random), unit(random), 12 * unit(random)};
        // Random draws would hardly ever hit exactly 0, so every tenth case forces it, on x for
        // multiples of 20 and on z for the others, to reach the branch without a face.
        if (n % 10 == 0) corner[n % 20 == 0 ? 0 : 2] = 0.0;
        // Guest memory carries over from case to case, so the out byte is cleared each time.
        runtime::write_u8(rdram(), kRecord + cf::kOut, 0);
        place(b, v, corner);
        // Sorted after place, from the rounded values, so the counts match the branch that the
        // reference takes.
        const V3 l = rows_times(b.matrix, minus(v.position, b.centre));
        const bool in_z = b.zmin < l[2] && l[2] < b.zmax, in_x = b.xmin < l[0] && l[0] < b.xmax;
        (in_z && in_x ? inside_both : in_z || in_x ? inside_one : outside)++;

        respond();
        const V3 push = reference_push(Constants{}, b, v, corner);
        const V3 motion = get(kRecord + cf::kMotion);
        const double largest = std::max({std::fabs(push[0]), std::fabs(push[1]), std::fabs(push[2])});
        for (int i = 0; i < 3; ++i) {
            const double want = v.motion[i] - push[i];
            // The tolerance grows with the numbers, since float error does. It uses the largest
            // component for every axis because the rotations spread one axis's rounding over the
            // others; motion 500 with a push of 10000 allows about 0.106.
            EXPECT_NEAR(motion[i], want, 1e-5 * (std::fabs(v.motion[i]) + largest) + 1e-3)
                << "case " << n << " axis " << i;
        }
        EXPECT_EQ(out(), 0) << "case " << n;
    }
    // Guards the test itself: without these, changed ranges could leave one of the mixes untested
    // while everything still passes.
    EXPECT_GT(inside_both, 10);
    EXPECT_GT(inside_one, 10);
    EXPECT_GT(outside, 10);
}

// An upright box of x -10..10, z -5..5 at the origin, a still vehicle of the box's mass with
// the box's orientation: the push is (px, 0, pz) taken off the motion unchanged.
class BoxFaces : public BoxCollision {
protected:
    V3 push_for(const V3& position, const V3& velocity, const V3& corner) {
        Box b{turn_about_y(0), {0, 0, 0}, {0, 0, 0}, -10, 10, 5, -5, 100};
        Vehicle v{position, velocity, {0, 0, 0}, turn_about_y(0), 100, 1e12};
        V3 c = corner;
        place(b, v, c);
        respond();
        const V3 motion = get(kRecord + cf::kMotion);
        // The motion starts at zero and the response subtracts, so the negated motion is the push.
        return {-motion[0], -motion[1], -motion[2]};
    }
};

TEST_F(BoxFaces, EachFaceCasePushesAsWorkedOutByHand) {
    struct Row {
        const char* shows;
        // Two rows traced: corner (1, 0, 2) inside both gives -9 * 9 * 1200 = -97200 and -3 * 3 *
        // 1100 = -9900; corner (-7, 0, 1) gives 3 * 3 * 950 = 8550 and -4 * 4 * 1100 = -17600.
        V3 position, velocity, corner, push;
    };
    // k1 = 120, k2 = 900, k3 = 1100, k4 = 130, k5 = 1200, k6 = 950.
    const std::vector<Row> rows = {
        {"inside along z only: pz is 0, px from the corner's depth below +x",
         {12, 0, 0},
         {0, 0, 0},
         {3, 0, 2},
         {-58800, 0, 0}},
        {"inside along x only: px is 0, pz from the corner's depth above -z",
         {0, 0, 7},
         {0, 0, 0},
         {3, 0, -2},
         {0, 0, 8100}},
        {"on the +x face counts as outside along x", {10, 0, 0}, {0, 0, 0}, {3, 0, 2}, {-58800, 0, 0}},
        {"on the -z face counts as outside along z", {0, 0, -5}, {0, 0, 0}, {3, 0, 2}, {0, 0, -9900}},
        {"outside both: the fixed strength on both axes", {12, 0, 9}, {0, 0, 0}, {-1, 0, 1}, {4000, 0, -4000}},
        {"fast relative speed beyond the fixed strength", {12, 0, 9}, {-50, 0, -40}, {1, 0, 1}, {-6500, 0, -4800}},
        {"the vertical part follows the relative speed", {12, 0, 9}, {0, 2, 0}, {-1, 0, 1}, {4000, 200, -4000}},
        {"corner at 0 on x: px is the scaled speed alone", {12, 0, 9}, {3, 0, 0}, {0, 0, 1}, {390, 0, -4000}},
        {"inside both, corners past the faces: the fixed strength",
         {0, 0, 0},
         {0, 0, 0},
         {11, 0, 8},
         {-4000, 0, -4000}},
        {"inside both, corners within: depth squared on both axes",
         {0, 0, 0},
         {0, 0, 0},
         {1, 0, 2},
         {-97200, 0, -9900}},
        {"inside both, towards the minimum faces", {0, 0, 0}, {0, 0, 0}, {-7, 0, 1}, {8550, 0, -17600}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const V3 push = push_for(row.position, row.velocity, row.corner);
        // Floats near 97200 are about 0.008 apart, so 1e-2 leaves room for one step of rounding at
        // the largest push.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(push[i], row.push[i], 1e-2) << i;
    }
}

// The rows for game type 6 and for protection 2 also set cheat 1 and a threshold of 1, so their
// result of 0 shows that both override every cause of a knock-out.
TEST_F(BoxCollision, KnockOutFollowsTheCheatTheThresholdTheGameTypeAndTheProtection) {
    struct Row {
        const char* shows;
        std::uint8_t cheat;
        std::int8_t driver_kind;
        // The rows fit a factor applied to the threshold: the push is about 5657, below 4000 * 1.5
        // = 6000 but above 3700 * 1.5 = 5550, so the change falls near 3771.
        double threshold;  // the push here is 4000 * sqrt(2); times k7 = 1.5
        std::int32_t game_type;
        std::uint8_t protection;
        std::uint8_t out;
    };
    const std::vector<Row> rows = {
        {"a push below the threshold", 0, 1, 4000, 0, 0, 0},
        {"a push above the threshold", 0, 1, 3700, 0, 0, 1},
        {"cheat 1 knocks out whatever the push", 1, 1, 1e12, 0, 0, 1},
        {"cheat 2 knocks out computer drivers", 2, 2, 1e12, 0, 0, 1},
        {"cheat 2 spares other drivers below the threshold", 2, 1, 1e12, 0, 0, 0},
        {"game type 6 never knocks out", 1, 2, 1, 6, 0, 0},
        {"a protected vehicle is never knocked out", 1, 2, 1, 0, 2, 0},
        {"protection byte 1 protects nothing", 0, 1, 1, 0, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        runtime::write_u8(rdram(), game::g_cheat_crash_mode.address, row.cheat);
        runtime::write_u8(rdram(), kRecord + game::race::kDriverKind, static_cast<std::uint8_t>(row.driver_kind));
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(row.game_type));
        // The protection byte is in the vehicle record, not in the race record that holds the
        // driver kind and the out byte.
        runtime::write_u8(rdram(), game::vehicle_record(1) + 0x359, row.protection);
        runtime::write_u8(rdram(), kRecord + cf::kOut, 0);
        Box b{turn_about_y(0), {0, 0, 0}, {0, 0, 0}, -10, 10, 5, -5, 100};
        Vehicle v{{12, 0, 9}, {0, 0, 0}, {0, 0, 0}, turn_about_y(0), 100, row.threshold};
        V3 corner{-1, 0, 1};
        place(b, v, corner);
        respond();
        EXPECT_EQ(out(), row.out);
    }
}

// The vehicle is deep inside the box and moving fast, so the ordinary response would add tens of
// thousands. Expecting just the fixed push shows that this response is skipped.
TEST_F(BoxCollision, AVehicleAlreadyOutInsideTheBoxGetsOnlyTheFixedPushOut) {
    struct Row {
        const char* shows;
        // The tiny row has a squared length of 0.005, under the minimum of 0.01, while its length
        // of 0.07 is above it.
        V3 direction;
        V3 push;  // in the vehicle's frame, turned a quarter about y below
    };
    // Out vehicles push with 700; a direction shorter than 0.1 pushes along x.
    const std::vector<Row> rows = {
        {"a direction of length 5 is scaled to the strength", {3, 0, 4}, {420, 0, 560}},
        {"a tiny direction pushes along the first axis", {0.05, 0, 0.05}, {700, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        runtime::write_u8(rdram(), kRecord + cf::kOut, 1);
        Box b{turn_about_y(0), {0, 0, 0}, {0, 0, 0}, -10, 10, 5, -5, 100};
        Vehicle v{{1, 0, 1}, {90, 0, 90}, {10, 20, 30}, {0, 0, -1, 0, 1, 0, 1, 0, 0}, 100, 1};
        V3 corner{1, 0, 1};
        place(b, v, corner);
        put(kDirection, row.direction);
        respond();
        // The quarter turn maps (420, 0, 560) to (-560, 0, 420), so the motion (10, 20, 30)
        // becomes (-550, 20, 450). Unlike the ordinary push, this one is added.
        const V3 turned = rows_times(v.matrix, row.push);
        const V3 motion = get(kRecord + cf::kMotion);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(motion[i], v.motion[i] + turned[i], 1e-3) << i;
        EXPECT_EQ(out(), 1);
    }
    // Not out: the same call with the out byte clear pushes with 300 (on its own, through the
    // routine's own address).
    runtime::write_u8(rdram(), kRecord + cf::kOut, 0);
    put(kRecord + cf::kMotion, V3{0, 0, 0});
    // With no turn and no motion, the result is the push itself: (0, 0, 2) has length 2 and is
    // scaled to (0, 0, 300).
    put(kRecord + cf::kOrientation, turn_about_y(0));
    put(kDirection, V3{0, 0, 2});
    machine_.call().u32(kRecord).u32(kDirection).call(game::routine::vehicle_push_out);
    const V3 motion = get(kRecord + cf::kMotion);
    EXPECT_NEAR(motion[2], 300.0, 1e-3);
    EXPECT_NEAR(motion[0], 0.0, 1e-6);
}

}  // namespace
}  // namespace main_loop_test::box_collision_cases
