// Heading, rotation about y and the orientation at a path point, with the ground query and the
// math routines as fakes at their guest addresses (the fakes compute in double, rounded to
// float); and the route placement: reset timing, the start slots of the arena game types, the
// route search and the nearest node with each vehicle's offset.
#include <gtest/gtest.h>

#include <cmath>

#include "game/race_support/ground_alignment.h"
#include "game/race_support/route_placement.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/race_support/route_fixture.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {
namespace ground_alignment {

constexpr std::uint32_t kMatrix = 0x80200000u;
constexpr float kLimit = 0.001f;

// Reads the first float argument; a second one is passed in f14, as the atan2f fake shows.
float f12(const runtime::GuestCpuContext* ctx) { return runtime::fpr_float(*ctx, 12); }

// Combines a RouteMachine, which loads track data into guest memory, with fakes for the math,
// ground and reset routines. The ground query finds nothing until a test sets ground, so the
// path-only branch is the default.
class GroundAlignment : public testing::Test {
protected:
    GroundAlignment() {
        for (auto rows : {game::ground_alignment_rows(), game::route_placement_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        // The routines read these constants from guest memory, so they must be in place before any
        // call. 1e30 exceeds any distance on the small test tracks, so the first node examined
        // replaces it.
        runtime::write_f32(m.rdram(), game::kHeadingLimit, kLimit);
        runtime::write_f32(m.rdram(), game::kHeadingHalfTurn, static_cast<float>(M_PI));
        runtime::write_f32(m.rdram(), game::kNearestNodeStart, 1.0e30f);
        calls.add("atan2f", game::routine::atan2f).on_call([](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_f32(ctx, static_cast<float>(std::atan2(f12(ctx), runtime::fpr_float(*ctx, 14))));
        });
        calls.add("sinf", game::routine::sinf).on_call([](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_f32(ctx, static_cast<float>(std::sin(f12(ctx))));
        });
        calls.add("cosf", game::routine::cosf).on_call([](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_f32(ctx, static_cast<float>(std::cos(f12(ctx))));
        });
        // This fake takes its input from f16, unlike the others, and returns only the arc sine.
        calls.add("asin", game::routine::acos_asin, 1).on_call([](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_f32(ctx, static_cast<float>(std::asin(runtime::fpr_float(*ctx, 16))));
        });
        calls.add("normalize", game::routine::vec3_normalize_safe)
            .on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                normalize(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kA0]));
            });
        calls.add("normalize_in_place", game::routine::vec3_normalize_in_place)
            .on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                normalize(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kA0]));
            });
        calls.add("grid", game::routine::track_grid_query)
            .on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                // Ground everywhere when asked: the ground matrix is a tilted frame.
                if (!ground) return;
                // The caller's output buffer is in a2. It receives nine floats, and the result 1
                // reports that ground was found.
                const std::uint32_t out = static_cast<std::uint32_t>(ctx->r[runtime::kA2]);
                for (std::uint32_t i = 0; i < 9; ++i) runtime::write_f32(rdram, out + 4 * i, ground_matrix[i]);
                runtime::return_u32(ctx, 1);
            });
        // The trailing 1 makes the log show one argument, as in "event_reset(2)", so the tests can
        // check which vehicle was reset.
        calls.add("event_reset", game::routine::vehicle_event_record_reset, 1);
        calls.add("overlay_reset", game::routine::overlay_b_vehicle_reset, 1);
    }
    // A zero vector becomes (1, 0, 0) instead of dividing by zero: the scale is then 0, which
    // clears y and z, and x is set to 1 explicitly.
    static void normalize(std::uint8_t* rdram, std::uint32_t v) {
        const double x = runtime::mem_f32(rdram, v), y = runtime::mem_f32(rdram, v + 4),
                     z = runtime::mem_f32(rdram, v + 8);
        const double n = std::sqrt(x * x + y * y + z * z);
        const double s = n == 0 ? 0 : 1 / n;
        runtime::write_f32(rdram, v, n == 0 ? 1.0f : static_cast<float>(x * s));
        runtime::write_f32(rdram, v + 4, static_cast<float>(y * s));
        runtime::write_f32(rdram, v + 8, static_cast<float>(z * s));
    }
    // Matrices are nine packed floats, row by row, so row 1 starts at index 3 and row 2, the
    // forward row, at index 6.
    std::array<float, 9> matrix(std::uint32_t at = kMatrix) {
        std::array<float, 9> out{};
        for (std::uint32_t i = 0; i < 9; ++i) out[i] = runtime::mem_f32(m.rdram(), at + 4 * i);
        return out;
    }
    void put_matrix(const std::array<float, 9>& values, std::uint32_t at = kMatrix) {
        for (std::uint32_t i = 0; i < 9; ++i) runtime::write_f32(m.rdram(), at + 4 * i, values[i]);
    }
    // The output matrix address goes in s0, outside the normal arguments, so it is set by hand
    // before the call is made.
    void align(std::int32_t kind, std::int32_t index, std::int32_t list) {
        m.machine.ctx().r[runtime::kS0] = runtime::sign_extend(kMatrix);
        m.machine.call().s32(kind).s32(index).s32(list).call(game::routine::vehicle_ground_align);
    }

    RouteMachine m;
    test_support::RecordedCalls calls;
    bool ground = false;
    // The identity stands for flat ground whose heading is 0, so any turn seen in a result comes
    // from the path alone.
    std::array<float, 9> ground_matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The heading is normally atan2(-m6, m8). When row 2 is too short along x and z to give a
// direction, atan2(m2, m0) from row 0 replaces it.
TEST_F(GroundAlignment, HeadingTakesRowZeroOnlyWhenBothOfM6AndM8AreSmall) {
    struct Case {
        std::array<float, 9> m;
        double heading;
    };
    // In the first case 0.0005 and -0.0005 are both below 0.001 in size, so row 0 decides. In the
    // second, m8 equals the limit exactly and does not count as small, so row 2 is used. The third
    // is an ordinary row 2 heading.
    const Case cases[] = {
        {{0.6f, 0, 0.8f, 0, 1, 0, 0.0005f, 0, -0.0005f}, std::atan2(0.8, 0.6)},
        {{0.6f, 0, 0.8f, 0, 1, 0, 0.0005f, 0, 0.001f}, std::atan2(-0.0005, 0.001)},  // m8 at the limit
        {{1, 0, 0, 0, 1, 0, -0.8f, 0, 0.6f}, std::atan2(0.8, 0.6)},
    };
    for (const Case& c : cases) {
        put_matrix(c.m);
        // The result goes 64 bytes past the start of the matrix, clear of its 36 bytes, so input
        // and output cannot overlap.
        m.machine.call().u32(kMatrix).u32(kMatrix + 64).call(game::routine::mat3_heading);
        EXPECT_FLOAT_EQ(runtime::mem_f32(m.rdram(), kMatrix + 64), static_cast<float>(c.heading));
    }
}

TEST_F(GroundAlignment, RotationAboutYMixesRowsZeroAndTwo) {
    // Sine 0.5 and cosine 2 are no real angle, but every product is exact in float, which allows
    // an exact comparison. Row 2 must use the old row 0: element 6 is 2 * 7 - 0.5 * 1 = 13.5,
    // whereas the new row 0 would give 11.25.
    put_matrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
    m.machine.call().f32(0.5f).f32(2.0f).u32(kMatrix).call(game::routine::mat3_rotate_y_sincos);
    const std::array<float, 9> expected{2 * 1 + 0.5f * 7, 2 * 2 + 0.5f * 8, 2 * 3 + 0.5f * 9, 4, 5, 6,
                                        2 * 7 - 0.5f * 1, 2 * 8 - 0.5f * 2, 2 * 9 - 0.5f * 3};
    EXPECT_EQ(matrix(), expected);
}

// A main path with a slope and a turn, and points heading each way along z.
test_support::RouteBlock sloped_track() {
    test_support::RouteBlock block;
    // The z steps are +100, +50, -100 and -70, so both signs of dz occur. The first and third
    // segments also climb and descend by 40.
    block.main_path = {{0, 0, 0}, {30, 40, 100}, {-50, 40, 150}, {-60, 0, 50}, {-10, 0, -20}};
    block.gates.resize(2);
    block.gates[1].flags = 0x4;
    return block;
}

// The path direction at point i, normalised in three dimensions.
std::array<double, 3> direction_at(const test_support::RouteBlock& block, std::int32_t i, std::int32_t next) {
    const auto& p = block.main_path;
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(next);
    // The next index is passed in because the last point does not continue at i + 1. The two
    // points must differ, or the length is 0 and the division gives no direction. For points 0 and
    // 1 the difference is (30, 40, 100) and the length about 111.8.
    std::array<double, 3> d{double(p[b].x - p[a].x), double(p[b].y - p[a].y), double(p[b].z - p[a].z)};
    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& v : d) v /= n;
    return d;
}

TEST_F(GroundAlignment, WithoutGroundTheMatrixIsBuiltFromThePathDirection) {
    m.load(sloped_track());
    for (std::int32_t i = 0; i < 5; ++i) {
        align(1, i, -1);
        // The last point continues at the loop-back anchor.
        const auto [dx, dy, dz] = direction_at(sloped_track(), i, i + 1 == 5 ? m.anchor(1, 0) : i + 1);
        // Rows (1, 0, 0), (0, h, -t), (0, t, h) turned about y by (-dx, dz): over a slope the
        // rows keep the horizontal length h as their scale, as the game builds them.
        const double h = std::sqrt(dx * dx + dz * dz);
        // The slope changes sign with dz because the turn multiplies it by dz again. Between
        // points 2 and 3 both dy and dz are negative, so t is positive and the forward row's y, dz
        // * t, is negative: it still points downhill.
        const double t = dz < 0 ? -dy : dy;
        // With sine -dx and cosine dz, row 0 becomes dz * (1, 0, 0) - dx * (0, t, h) and row 2
        // becomes dz * (0, t, h) + dx * (1, 0, 0). Row 1 is left as it was.
        const std::array<double, 9> expected{dz, -dx * t, -dx * h, 0, h, -t, dx, dz * t, dz * h};
        const auto r = matrix();
        for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(r[k], expected[k], 1e-5) << i << " element " << k;
    }
}

TEST_F(GroundAlignment, OverGroundTheGroundMatrixIsTurnedToThePathHeading) {
    m.load(sloped_track());
    ground = true;
    // Stops before the last point, so i + 1 is always a valid path index and no loop-back is
    // needed.
    for (std::int32_t i = 0; i < 4; ++i) {
        align(1, i, -1);
        const std::array<double, 3> d = direction_at(sloped_track(), i, i + 1);
        const double dx = d[0], dz = d[2];
        // Flat ground (heading 0): the forward row turns to the arc sine of the direction's x,
        // toward -z when the path runs that way.
        const double a = dz < 0 ? M_PI - std::asin(dx) : std::asin(dx);
        // On a slope cos(a) is not dz, since the direction was normalised with its y part. For the
        // first segment dx is about 0.268 and dz about 0.894, but cos(a) is about 0.963. The row
        // therefore has full length, unlike in the case without ground.
        const auto r = matrix();
        EXPECT_NEAR(r[6], std::sin(a), 1e-5) << i;
        EXPECT_NEAR(r[8], std::cos(a), 1e-5) << i;
        EXPECT_NEAR(r[4], 1.0, 1e-6) << i;
    }
}

TEST_F(GroundAlignment, AResetBeforeFiveSecondsDoesNothingAndAfterwardsKeepsTheStoredPosition) {
    std::uint8_t* rdram = m.rdram();
    // Vehicle 2 has one record in each of two tables, with strides of 2056 and 952 bytes; the
    // reset reads and writes both.
    const std::uint32_t race = game::g_vehicle_race_records.address + 2056 * 2;
    const std::uint32_t vehicle = game::g_vehicle_records.address + 952 * 2;
    runtime::write_u32(rdram, game::g_game_type.address, 4);
    for (std::uint32_t i = 0; i < 3; ++i) runtime::write_f32(rdram, race + 0x794 + 4 * i, 10.0f + i);
    runtime::write_f32(rdram, race + 0x714, 7.5f);
    struct Case {
        float clock;
        std::uint8_t skip;
        std::uint32_t flag;
        std::uint8_t stage, hold;
    };
    // A clock of 4.9 leaves everything alone, while exactly 5.0 already resets. Of the resets,
    // only the one with both skip and flag set leaves the hold byte at 0; either one being 0 gives
    // 255.
    for (const Case& c :
         {Case{4.9f, 0, 0, 0, 0}, Case{5.0f, 0, 1, 2, 255}, Case{6.0f, 1, 1, 2, 0}, Case{6.0f, 1, 0, 2, 255}}) {
        // The bytes and the position are cleared for each case, so a value left by the previous
        // reset cannot satisfy the checks.
        runtime::write_u8(rdram, vehicle + 0x358, 0);
        runtime::write_u8(rdram, vehicle + 0x359, 0);
        runtime::write_f32(rdram, race + 0x66C, 0.0f);
        runtime::write_f32(rdram, game::g_race_clock.address, c.clock);
        runtime::write_u8(rdram, game::g_race_skip_ready_test.address, c.skip);
        calls.clear();
        m.machine.call().s32(2).u32(c.flag).call(game::routine::vehicle_reset_to_track);
        EXPECT_EQ(runtime::mem_u8(rdram, vehicle + 0x358), c.stage) << c.clock;
        EXPECT_EQ(runtime::mem_u8(rdram, vehicle + 0x359), c.hold) << c.clock;
        EXPECT_EQ(calls.log(), c.stage == 0 ? std::vector<std::string>{} : std::vector<std::string>{"event_reset(2)"});
        // The x position comes from the stored triple (10, 11, 12) at 0x794; after a refused reset
        // it is still the 0 written above.
        EXPECT_EQ(runtime::mem_f32(rdram, race + 0x66C), c.stage == 0 ? 0.0f : 10.0f);
        if (c.stage != 0) {
            EXPECT_EQ(runtime::mem_f32(rdram, race + 0x6C0), 7.5f);
        }
    }
    // For game type 6 the whole reset is handed to the overlay routine. The clock still reads 6.0,
    // so a missing event_reset entry is not due to the five-second rule.
    runtime::write_u32(rdram, game::g_game_type.address, 6);
    calls.clear();
    m.machine.call().s32(2).u32(0).call(game::routine::vehicle_reset_to_track);
    EXPECT_EQ(calls.log(), std::vector<std::string>{"overlay_reset(2)"});
}

TEST_F(GroundAlignment, ArenaStartSlotsFaceAwayFromTheirGateDirection) {
    std::uint8_t* rdram = m.rdram();
    test_support::RouteBlock block = sloped_track();
    block.gates.resize(4);
    for (std::size_t h = 0; h < 4; ++h) {
        // Each gate's x is 100 times its index, so the vehicle's x position alone reveals which
        // gate it was given.
        block.gates[h].x = 100.0f * static_cast<float>(h);
        block.gates[h].direction_x = h % 2 == 0 ? 3.0f : 0.0f;
        block.gates[h].direction_z = h % 2 == 0 ? 4.0f : -2.0f;
    }
    m.load(block);
    runtime::write_u32(rdram, game::g_game_type.address, 6);
    put_matrix({1, 0, 0, 0, 1, 0, 0, 0, 1}, game::kIdentityMatrix);
    // Indexed by vehicle: vehicles 1 and 2 take gates 2 and 1, and vehicle 4 shares gate 3 with
    // vehicle 3.
    const std::int32_t slots[] = {0, 2, 1, 3, 3};
    for (std::int32_t v = 0; v < 5; ++v) {
        const std::uint32_t race = game::g_vehicle_race_records.address + 2056 * static_cast<std::uint32_t>(v);
        runtime::write_u16(rdram, race + 0x7C6, static_cast<std::uint16_t>(v));
        m.machine.call().s32(0).u32(race).call(game::routine::vehicle_route_locate);
        const std::int32_t h = slots[v];
        EXPECT_EQ(runtime::mem_f32(rdram, race + 0x66C), 100.0f * static_cast<float>(h)) << v;
        const auto r = matrix(race + 0x678);
        // Even gates point along (3, 4), which is (0.6, 0.8) at unit length and (-0.6, -0.8) when
        // reversed. Odd gates point along (0, -2), which reverses to (0, 1).
        const float fx = h % 2 == 0 ? -0.6f : 0.0f, fz = h % 2 == 0 ? -0.8f : 1.0f;
        EXPECT_NEAR(r[6], fx, 1e-6) << v;
        EXPECT_NEAR(r[8], fz, 1e-6) << v;
        // Row 0 = row 1 x row 2, with row 1 up.
        EXPECT_NEAR(r[0], fz, 1e-6) << v;
        // The cross product of (0, 1, 0) and (fx, 0, fz) is (fz, 0, -fx), so this sign fixes the
        // handedness of the frame.
        EXPECT_NEAR(r[2], -fx, 1e-6) << v;
    }
}

// Driving route 0 of 12 entries along x; two routes whose route-0 anchors are 2 and 8.
TEST_F(GroundAlignment, TheNearestNodeSearchRunsOverTheRouteAndEachVehicleMovesOnByItsIndex) {
    std::uint8_t* rdram = m.rdram();
    test_support::RouteBlock block = sloped_track();
    // Entries are 10 apart in x with the same y and z, so the nearest entry depends only on the
    // point's x.
    for (int i = 0; i < 12; ++i) block.routes[0].push_back({static_cast<std::int16_t>(10 * i), 0, 50, 1, 0});
    m.load(block);
    // These anchors are written after the load and give the searches their first entries: 2 for
    // route 0 and 8 for route 1.
    runtime::write_u16(rdram, game::route_anchor_address(0, 1), 2);
    runtime::write_u16(rdram, game::route_anchor_address(1, 1), 8);
    runtime::write_u16(rdram, game::route_anchor_address(1, 0), 0);  // loop back to entry 0
    struct Case {
        std::int16_t vehicle, route, next_route;
        std::int32_t point;  // main path point: (0,0,0) (30,40,100) (-50,40,150) ...
        std::int32_t node;
    };
    // Point 0 at x = 0 is nearest entry 0, but the search starts at the route's anchor 2. Point 1
    // (x = 30) is nearest entry 3. Point 3 (x = -60) is nearest the search's first entry 8;
    // vehicle 4 moves four on, wrapping from 11 to the loop-back anchor 8.
    const Case cases[] = {{0, 0, 1, 0, 2}, {0, 0, 1, 1, 3},  {2, 0, 1, 1, 5},
                          {0, 1, 0, 1, 8}, {3, 1, 0, 3, 11}, {4, 1, 0, 3, 8}};
    // The first three cases search from entry 2 and the others from entry 8. The vehicle index is
    // then added to the nearest entry: vehicle 2 goes from 3 to 5, and vehicle 3 from 8 to 11, the
    // last entry.
    for (const Case& c : cases) {
        const std::uint32_t race = game::g_vehicle_race_records.address + 2056 * static_cast<std::uint32_t>(c.vehicle);
        const std::uint32_t vehicle = game::g_vehicle_records.address + 952 * static_cast<std::uint32_t>(c.vehicle);
        runtime::write_u16(rdram, race + 0x7C6, static_cast<std::uint16_t>(c.vehicle));
        runtime::write_u16(rdram, race + 0x7E2, static_cast<std::uint16_t>(c.route));
        runtime::write_u16(rdram, race + 0x7E4, static_cast<std::uint16_t>(c.next_route));
        runtime::write_u16(rdram, vehicle + 0x33C, 0);
        runtime::write_f32(rdram, game::g_race_clock.address, 33.0f);
        m.machine.call().u32(race).s32(-1).s32(c.point).call(game::routine::vehicle_route_nearest_node);
        // The stored node already includes the vehicle's offset; the plain nearest entry shows
        // only in the cases for vehicle 0.
        EXPECT_EQ(runtime::mem_u16(rdram, vehicle + 0x338), c.node) << c.vehicle << " " << c.point;
        EXPECT_EQ(runtime::mem_s16(rdram, vehicle + 0x33A), -1);
        EXPECT_EQ(runtime::mem_f32(rdram, vehicle + 0x314), 20.0f);
        // The search also stamps the vehicle record with the current race clock, the 33 written
        // before the call.
        EXPECT_EQ(runtime::mem_f32(rdram, vehicle + 0x334), 33.0f);
    }
}

}  // namespace ground_alignment
}  // namespace race_support_test
