// The computer drivers on a hand-made route (eight nodes 100 apart along +x, the same on all
// four driving routes unless a test moves them), facing +x: the safe 2D normalisation, the node
// steps forward and back and the stuck flag, the aim 80 ahead, the pedals (coasting, the brake
// growing past the overshoot, a zero-length segment mended), the steering angle, the route
// choice's turn and its ties, the nearest node within the window, and the slow-down for
// vehicles and objects ahead.
#include "game/vehicle_simulation/computer_driving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/vehicle_simulation/driver_constants.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace dr = game::driver_record;
constexpr std::uint32_t kNodes = core_services_test::kScratch + 0x30000;  // 4 routes x 8 nodes
constexpr std::uint32_t kObjects = kNodes + 0x1000;
constexpr std::int32_t kCount = 8;  // nodes of each route unless a test adds some

class ComputerDriver : public core_services_test::CoreServicesTest {
protected:
    ComputerDriver() {
        test_support::GuestMachine::register_rows(game::computer_driving_rows());
        calls_.add("next", game::routine::path_next_node, 2);
        calls_.on("next", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            runtime::return_s32(
                ctx, (runtime::arg_s32(m, ctx, 0) + 1) % game::route_entry_count(m, runtime::arg_s32(m, ctx, 1)));
        });
        calls_.add("prev", game::routine::route_node_prev, 2);
        calls_.on("prev", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            const std::int32_t count = game::route_entry_count(m, runtime::arg_s32(m, ctx, 1));
            runtime::return_s32(ctx, (runtime::arg_s32(m, ctx, 0) + count - 1) % count);
        });
        calls_.add("colour", game::routine::text_set_color_index, 1);
        calls_.add("text", game::routine::text_draw, 2);
        std::uint8_t* m = rdram();
        for (std::int32_t k = 0; k < 4; ++k) {
            write_u16(m, game::route_list_address(k), kCount);
            write_u32(m, game::route_list_address(k) + game::route_list::kNodes,
                      kNodes + 0x100 * static_cast<std::uint32_t>(k));
            for (std::int32_t i = 0; i < kCount; ++i)
                place_node(k, i, {100.0f * static_cast<float>(i), 0.0f, 0.0f}, 100, 0);
        }
        write_u16(m, game::g_route_table_data.address + game::route_table::kCount, 1);
        write_driver_constants(m);
        write_f32(m, game::g_route_choice_time.address, 1000.0f);  // no route choice unless a test wants one
        for (std::uint32_t u = 0; u < game::kVehicleCount; ++u) {
            const std::uint32_t r = game::vehicle_race_record(u);
            write_u16(m, r + race::kVehicleNumber, static_cast<std::uint16_t>(u));
            write_u16(m, r + race::kRespawnState, 0xFFFF);
            write_u16(m, game::driver_record_of(u) + dr::kSectionSignal, 0xFFFF);
            write_u16(m, game::driver_record_of(u) + dr::kPreferredRoute, 9);
            write_f32(m, r + race::kStepTime, 1.0f / 60.0f);
            write_f32(m, r + race::kInverseStepTime, 60.0f);
            write_f32(m, r + race::kDesiredSpeed, 1.0f);
            const float facing_x[] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
            for (std::uint32_t i = 0; i < 9; ++i) write_f32(m, r + race::kPublishedOrientation + 4 * i, facing_x[i]);
        }
        at(1, {130.0f, 0.0f, 0.0f}, 1);
    }

    void place_node(std::int32_t route, std::int32_t i, Vec3 p, std::uint8_t rating, std::int8_t kind) {
        const std::uint32_t a = game::route_entry_address(rdram(), route, i);
        write_u16(rdram(), a, static_cast<std::uint16_t>(static_cast<std::int16_t>(p.x)));
        write_u16(rdram(), a + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(p.y)));
        write_u16(rdram(), a + 4, static_cast<std::uint16_t>(static_cast<std::int16_t>(p.z)));
        write_u8(rdram(), a + 6, rating);
        write_u8(rdram(), a + 7, static_cast<std::uint8_t>(kind));
    }
    // Vehicle u at p (live and published), on node `node` of route 0.
    void at(std::uint32_t u, Vec3 p, std::int16_t node) {
        game::write_vec3(rdram(), r(u) + race::kLivePosition, p);
        game::write_vec3(rdram(), r(u) + race::kPublishedPosition, p);
        write_u16(rdram(), d(u) + dr::kNode, static_cast<std::uint16_t>(node));
    }
    void moving(std::uint32_t u, float speed) {
        game::write_vec3(rdram(), r(u) + race::kWorldVelocity, {speed, 0.0f, 0.0f});
        write_f32(rdram(), r(u) + race::kSpeed, speed);
    }
    static std::uint32_t r(std::uint32_t u) { return game::vehicle_race_record(u); }
    static std::uint32_t d(std::uint32_t u) { return game::driver_record_of(u); }
    void drive(std::uint32_t u = 1) { call().u32(r(u)).call(game::routine::computer_driver_update); }
    void clock(float seconds) { write_f32(rdram(), game::g_race_clock.address, seconds); }
    float f(std::uint32_t address) { return mem_f32(rdram(), address); }
    std::int16_t s16(std::uint32_t address) { return mem_s16(rdram(), address); }

    test_support::RecordedCalls calls_;
};

TEST_F(ComputerDriver, SafeNormalisationByTable) {
    constexpr std::uint32_t kV = core_services_test::kScratch;
    const struct {
        float x, y, length, ux, uy;
    } cases[] = {{3.0f, 4.0f, 5.0f, 0.6f, 0.8f}, {0.0f, -2.0f, 2.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        write_f32(rdram(), kV, c.x);
        write_f32(rdram(), kV + 4, c.y);
        call().u32(kV).call(game::routine::vec2_normalize_safe);
        EXPECT_EQ(runtime::fpr_float(ctx(), 0), c.length);
        EXPECT_NEAR(f(kV), c.ux, 1e-7f);
        EXPECT_NEAR(f(kV + 4), c.uy, 1e-7f);
    }
}

// 30 along segment 1..2 and 80 ahead: the aim lies on segment 2..3 at 210, 80 in front of the
// vehicle; stopped, the driver aims straight there and wants speed 100.
TEST_F(ComputerDriver, AimsEightyAheadAlongTheRoute) {
    write_f32(rdram(), r(1) + race::kInverseStepTime, 0.0f);
    drive();
    EXPECT_EQ(s16(d(1) + dr::kNode), 1);
    EXPECT_EQ(f(d(1) + dr::kProgress), 30.0f);
    EXPECT_EQ(f(d(1) + dr::kSegment), 100.0f);
    EXPECT_EQ(f(d(1) + dr::kAim + 8), 80.0f);
    EXPECT_EQ(f(d(1) + dr::kAim), 0.0f);
    EXPECT_EQ(f(d(1) + dr::kDesiredSpeed), 100.0f);
    EXPECT_EQ(runtime::mem_u8(rdram(), r(1) + race::kTrafficFree), 0);
}

// At the segment's end the node moves on at once and the node clock restarts; rolling back past
// the start steps one node back without refreshing it, and after more than a second without a
// new node beyond node 10 the stuck flag rises.
TEST_F(ComputerDriver, NodeStepsAndStuckFlag) {
    clock(5.0f);
    at(1, {200.0f, 0.0f, 0.0f}, 1);
    drive();
    EXPECT_EQ(s16(d(1) + dr::kNode), 2);
    EXPECT_EQ(f(d(1) + dr::kNodeClock), 5.0f);
    EXPECT_EQ(f(d(1) + dr::kProgress), 0.0f);

    at(1, {390.0f, 0.0f, 0.0f}, 4);
    write_f32(rdram(), d(1) + dr::kNodeClock, 1.0f);
    drive();
    EXPECT_EQ(s16(d(1) + dr::kNode), 3);
    EXPECT_EQ(f(d(1) + dr::kNodeClock), 1.0f);
    EXPECT_EQ(runtime::mem_u16(rdram(), r(1) + race::kDriverStuck), 0);  // node 3 is not beyond 10

    const struct {
        std::int32_t node;
        float since;
        std::uint16_t stuck;
    } cases[] = {{11, 1.5f, 1}, {10, 1.5f, 0}, {11, 0.5f, 0}};
    write_u16(rdram(), game::route_list_address(0), 16);
    for (std::int32_t i = 8; i < 16; ++i) place_node(0, i, {100.0f * static_cast<float>(i), 0.0f, 0.0f}, 100, 0);
    for (const auto& c : cases) {
        at(1, {100.0f * static_cast<float>(c.node) + 50.0f, 0.0f, 0.0f}, static_cast<std::int16_t>(c.node));
        write_f32(rdram(), d(1) + dr::kNodeClock, 5.0f - c.since);
        drive();
        EXPECT_EQ(runtime::mem_u16(rdram(), r(1) + race::kDriverStuck), c.stuck) << c.node << " " << c.since;
    }
    at(1, {150.0f, 0.0f, 120.0f}, 1);  // far off the line
    write_f32(rdram(), d(1) + dr::kNodeClock, 5.0f);
    drive();
    EXPECT_EQ(runtime::mem_u16(rdram(), r(1) + race::kDriverStuck), 1);
}

// Nodes 1, 2 and 3 at the same x and z: the driver standing exactly on them finds each segment
// without direction ((1, 0), length 0) and a progress of 0 along it; the speed rating's
// fraction 0 / 0 counts as the segment's start, so the desired speed and the pedals stay
// finite through the step, and the driver accelerates again once the route goes on.
TEST_F(ComputerDriver, ZeroLengthSegmentKeepsThePedalsFinite_Mend) {
    place_node(0, 2, {100.0f, 50.0f, 0.0f}, 100, 0);
    place_node(0, 3, {100.0f, 80.0f, 0.0f}, 100, 0);
    at(1, {100.0f, 0.0f, 0.0f}, 1);
    moving(1, 60.0f);
    drive();
    EXPECT_EQ(s16(d(1) + dr::kNode), 2);
    EXPECT_EQ(f(d(1) + dr::kSegment), 0.0f);
    EXPECT_EQ(f(d(1) + dr::kDesiredSpeed), 100.0f);
    EXPECT_TRUE(std::isfinite(f(game::g_driver_throttle.address + 4)));
    EXPECT_TRUE(std::isfinite(f(r(1) + race::kThrottleInput)));
    place_node(0, 2, {200.0f, 0.0f, 0.0f}, 100, 0);
    place_node(0, 3, {300.0f, 0.0f, 0.0f}, 100, 0);
    at(1, {110.0f, 0.0f, 0.0f}, 1);
    drive();
    EXPECT_GT(f(r(1) + race::kThrottleInput), 0.0f);
}

// Low difficulties coast on the byte 40 under a steered wheel; otherwise a target far below the
// speed drives the throttle accumulator under -0.75, and the brake grows by a quarter of the
// overshoot per step.
TEST_F(ComputerDriver, PedalsCoastAndBrakeGrowsPastTheOvershoot) {
    moving(1, 300.0f);
    write_f32(rdram(), game::g_driver_throttle.address + 4, -0.5f);
    write_f32(rdram(), game::g_driver_brake.address + 4, 0.25f);
    write_u8(rdram(), r(1) + 0x488, 40);
    write_u8(rdram(), game::g_race_difficulty.address, 1);
    drive();
    EXPECT_EQ(f(r(1) + race::kThrottleInput), 0.0f);
    EXPECT_EQ(f(r(1) + race::kBrakeInput), 0.0f);
    EXPECT_EQ(f(game::g_driver_brake.address + 4), 0.0f);

    write_u8(rdram(), game::g_race_difficulty.address, 2);
    write_f32(rdram(), game::g_driver_throttle.address + 4, -0.5f);
    write_f32(rdram(), game::g_driver_brake.address + 4, 0.25f);
    drive();
    // The desired speed is the rating 100 (slow-down and shaping leave it, traffic none); the
    // throttle -0.5 + 0.01 x (100 - 300) / 2 = -1.5; the brake 0.25 + (-0.75 + 1.5) / 4.
    const float want_brake = 0.25f - (0.75f + (-0.5f + 0.01f * ((100.0f - 300.0f) * 0.5f))) / 4.0f;
    EXPECT_NEAR(f(game::g_driver_brake.address + 4), want_brake, 1e-3f);
    EXPECT_EQ(f(r(1) + race::kThrottleInput), 0.0f);
}

// Straight ahead is a quarter turn; behind the vehicle the angle is negative and raised to 0.
TEST_F(ComputerDriver, SteeringFromTheAimAngle) {
    write_f32(rdram(), r(1) + race::kInverseStepTime, 0.0f);  // the stopped aim: (0, y, z)
    drive();
    EXPECT_NEAR(f(r(1) + race::kSteeringInput), 1.0f - 0.5f * 1.5707964f, 1e-6f);
    EXPECT_EQ(f(game::g_driver_steer.address + 4), f(r(1) + race::kSteeringInput));
    // Facing -x, the aim lies behind.
    const float facing_back[] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    for (std::uint32_t i = 0; i < 9; ++i)
        write_f32(rdram(), r(1) + race::kPublishedOrientation + 4 * i, facing_back[i]);
    drive();
    EXPECT_EQ(f(r(1) + race::kSteeringInput), 1.0f);
}

// Vehicles 1 and 2 are the computer drivers. The first turn is anyone's; then the turn passes
// along the list, and nobody chooses twice within half a second of race clock.
TEST_F(ComputerDriver, RouteChoiceOncePerHalfSecondInTurn) {
    write_u16(rdram(), game::g_cpu_driver_count.address, 2);
    write_u16(rdram(), game::g_cpu_driver_list.address, 1);
    write_u16(rdram(), game::g_cpu_driver_list.address + 2, 2);
    write_u16(rdram(), r(1) + race::kPlainComputer, 1);
    write_u16(rdram(), r(2) + race::kPlainComputer, 1);
    write_f32(rdram(), game::g_route_choice_time.address, 0.0f);
    at(2, {330.0f, 0.0f, 0.0f}, 3);
    const struct {
        float clock;
        std::uint32_t driver;
        bool chooses;
    } steps[] = {{1.0f, 2, true}, {1.3f, 1, false}, {1.6f, 2, false},
                 {1.6f, 1, true}, {2.2f, 1, false}, {2.2f, 2, true}};
    float last = 0.0f;
    for (const auto& s : steps) {
        clock(s.clock);
        drive(s.driver);
        if (s.chooses) last = s.clock;
        EXPECT_EQ(f(game::g_route_choice_time.address), last) << s.clock << " driver " << s.driver;
    }
}

// All four routes alike: the scores tie and the lowest route wins, so a driver on route 3 moves
// to route 0 (at its nearest node); with route 3 preferred its bonus keeps it there.
TEST_F(ComputerDriver, RouteChoiceTiesGoToTheLowerRoute) {
    for (const bool preferred : {false, true}) {
        SCOPED_TRACE(preferred);
        write_u16(rdram(), game::g_route_choice_turn.address, 0xFFFF);
        write_f32(rdram(), game::g_route_choice_time.address, -10.0f);
        write_u16(rdram(), d(1) + dr::kRoute, 3);
        write_u16(rdram(), d(1) + dr::kPreferredRoute, preferred ? 3 : 9);
        at(1, {310.0f, 0.0f, 0.0f}, 3);
        moving(1, 100.0f);
        drive();
        EXPECT_EQ(s16(d(1) + dr::kRoute), preferred ? 3 : 0);
        EXPECT_EQ(s16(d(1) + dr::kNode), 3);
    }
}

// The window searched is w = |difference of the next record's anchors - s| (at least 5) either
// side of the driver's node shifted by s; a nearer node outside the window is not found.
TEST_F(ComputerDriver, NearestNodeWithinTheWindowOnly) {
    constexpr std::uint32_t kP = core_services_test::kScratch;
    write_u16(rdram(), kP, 700);  // at node 7 of route 1
    write_u16(rdram(), kP + 2, 0);
    write_u16(rdram(), kP + 4, 0);
    ctx().r[runtime::kT0] = 1;
    ctx().r[runtime::kT2] = 0;
    ctx().r[runtime::kT5] = 0;
    std::vector<std::int16_t> found;
    for (const std::int32_t count : {20, 8}) {
        // Twenty nodes: the window 0 - 5 .. 0 + 5 wraps to 15..19, 0..5 and misses node 7.
        write_u16(rdram(), game::route_list_address(1), static_cast<std::uint16_t>(count));
        for (std::int32_t i = 8; i < count; ++i) place_node(1, i, {5000.0f, 0.0f, 0.0f}, 100, 0);
        write_u16(rdram(), game::route_list_address(0), static_cast<std::uint16_t>(count));
        for (std::int32_t i = 8; i < count; ++i) place_node(0, i, {5000.0f, 0.0f, 0.0f}, 100, 0);
        found.push_back(
            static_cast<std::int16_t>(call().u32(0).u32(0).u32(kP).call(game::routine::route_window_nearest_node)));
    }
    EXPECT_EQ(found, (std::vector<std::int16_t>{5, 7}));
}

// One vehicle 10 ahead in the lane: the speed factor drops to the close factor and the
// shaping's first step (no aim the step before) cuts the desired speed by 0.5 x (1 - 0.2);
// a player's vehicle near clears the traffic-free flag. Of the object records only the first
// count - 1 are examined.
TEST_F(ComputerDriver, TrafficAndObjectsAheadSlowTheDriver) {
    write_u8(rdram(), game::g_race_record_count.address, 3);
    moving(1, 100.0f);
    at(2, {140.0f, 0.0f, 0.0f}, 1);
    write_u8(rdram(), r(2) + race::kDriverKind, 2);
    at(0, {5000.0f, 0.0f, 0.0f}, 1);
    drive();
    EXPECT_NEAR(f(d(1) + dr::kDesiredSpeed), 100.0f * (1.0f - 0.5f * 0.8f), 1e-4f);
    EXPECT_EQ(runtime::mem_u8(rdram(), r(1) + race::kTrafficFree), 0);

    write_u8(rdram(), game::g_race_record_count.address, 1);
    constexpr std::uint32_t kFactor = core_services_test::kScratch;
    write_u32(rdram(), game::g_object_transforms.address, kObjects);
    game::write_vec3(rdram(), kObjects + 0x28, {150.0f, 0.0f, 0.0f});       // 20 ahead: 0.75
    game::write_vec3(rdram(), kObjects + 64 + 0x28, {330.0f, 0.0f, 0.0f});  // 200 ahead: 0.9375
    const struct {
        std::uint32_t count;
        float factor;
    } cases[] = {{1, 1.0f}, {2, 0.75f}, {3, 0.75f}};
    for (const auto& c : cases) {
        write_u32(rdram(), game::g_object_transform_count.address, c.count);
        write_f32(rdram(), kFactor, 1.0f);
        call().u32(r(1)).u32(kFactor).call(game::routine::driver_obstacle_factor);
        EXPECT_EQ(f(kFactor), c.factor) << c.count;
    }
    game::write_vec3(rdram(), kObjects + 0x28, {5000.0f, 0.0f, 0.0f});
    write_f32(rdram(), kFactor, 1.0f);
    call().u32(r(1)).u32(kFactor).call(game::routine::driver_obstacle_factor);
    EXPECT_EQ(f(kFactor), 1.0f - 0.0025f * 25.0f);
}

}  // namespace
}  // namespace vehicle_simulation_test
