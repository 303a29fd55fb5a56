// A vehicle's poses on plain guest memory: the placement that ends a respawn flight (start
// gear and rolling wheels), the start pose, the flight frame by frame against hand-worked
// points, the snapshot, publishing and extrapolation, and the quaternion tools against a
// double-precision model over seeded rotations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/euler_rotation.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test::pose {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace r = game::routine;

// Test operands live in guest memory from here. The furthest use ends at byte 100, so the
// parameter block 0x1000 bytes higher is never overlapped.
constexpr std::uint32_t kScratch = 0x80600000u;
constexpr std::uint32_t kParams = 0x80601000u;

using Mat = std::array<double, 9>;
using Quat = std::array<double, 4>;

// The rotation of a unit quaternion (w, x, y, z), rows the rotated axes.
Mat reference_matrix(const Quat& q) {
    // Dividing by the length makes the result the same for a quaternion of any non-zero length.
    // (0.5, 0, 0.5, 0) has n = 0.5, so w = y = 0.7071 and the rows come out as (0, 0, 1), (0, 1,
    // 0), (-1, 0, 0). A zero quaternion would divide 0 by 0 here, so that case must be checked
    // without this model.
    const double n = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    const double w = q[0] / std::sqrt(n), x = q[1] / std::sqrt(n), y = q[2] / std::sqrt(n), z = q[3] / std::sqrt(n);
    return {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
            2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
            2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
}

// Googletest builds a new fixture for each test, so records written by one test do not reach the
// next. Within a test the guest memory persists from call to call, and several tests rely on that
// to carry a state forward.
class VehiclePose : public ::testing::Test {
protected:
    VehiclePose() {
        test_support::GuestMachine::register_rows(game::vehicle_pose_rows());
        test_support::GuestMachine::register_rows(game::euler_rotation_rows());
        calls_.add("dynamics_reset", r::vehicle_dynamics_reset);
        // Each race record carries its own index as its vehicle number, so what a routine stores
        // by number lands in the vehicle record the test then reads.
        for (std::uint32_t v = 0; v < 6; ++v)
            write_s16(rdram(), race_of(v) + race::kVehicleNumber, static_cast<std::int32_t>(v));
        // This is the flight duration D behind the hand-worked points: the apex falls at clock 1
        // and the target at clock 2. Another value moves them all.
        runtime::write_f32(rdram(), game::g_respawn_blend_time.address, 2.0f);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t race_of(std::uint32_t v) { return game::vehicle_race_record(v); }
    void write_vec(std::uint32_t at, float x, float y, float z) {
        runtime::write_f32(rdram(), at, x);
        runtime::write_f32(rdram(), at + 4, y);
        runtime::write_f32(rdram(), at + 8, z);
    }
    // The comparison allows four units in the last place, and a failed component does not stop the
    // other two from being checked.
    void expect_vec(std::uint32_t at, float x, float y, float z, const std::string& what) {
        EXPECT_FLOAT_EQ(mem_f32(rdram(), at), x) << what;
        EXPECT_FLOAT_EQ(mem_f32(rdram(), at + 4), y) << what;
        EXPECT_FLOAT_EQ(mem_f32(rdram(), at + 8), z) << what;
    }
    // Indices 0, 4 and 8 are the diagonal of a 3x3 matrix stored row by row.
    void write_identity(std::uint32_t at) {
        for (std::uint32_t i = 0; i < 9; ++i) runtime::write_f32(rdram(), at + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
    }
    void call(std::uint32_t routine, std::uint32_t a0) { machine_.call().u32(a0).call(routine); }
    // One flight frame at vehicle clock `clock`, the flight having begun at 0.
    void fly(std::uint32_t v, float clock) {
        // The clock is absolute and is read from the record, so a test may jump from 0.5 to 1.5
        // without the frames between.
        runtime::write_f32(rdram(), race_of(v) + race::kLastStepClock, clock);
        call(r::vehicle_pose_interpolate, race_of(v));
    }
    void write_mat(std::uint32_t at, const Mat& m) {
        for (std::uint32_t i = 0; i < 9; ++i) runtime::write_f32(rdram(), at + 4 * i, static_cast<float>(m[i]));
    }

    // Declared before the call recorder, so the machine is built first and destroyed last.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// One flight of vehicle 2 is sampled in clock order. The respawn state goes from 0 to 1 on the
// first frame, is 3 on the target and -2 once the flight is over; each frame continues from the
// state the last one left.
TEST_F(VehiclePose, AFlightRisesEasedToTheApexThenDropsStraightOntoTheTarget) {
    const std::uint32_t rec = race_of(2);
    // From the origin to (80, 0, 0) over D = 2 s: the apex is 80 / 8 = 10 above (40, 0, 0).
    write_vec(rec + race::kFlightStartPosition, 0.0f, 0.0f, 0.0f);
    write_vec(rec + race::kTargetPosition, 80.0f, 0.0f, 0.0f);
    // 0x19 is 0x10 + 0x8 + 0x1. The first frame has to clear the upper two bits and leave 0x1
    // alone.
    runtime::write_u32(rdram(), rec + race::kFlags, 0x19);
    write_s16(rdram(), rec + race::kRespawnState, 0);

    fly(2, 0.5f);  // a quarter of the way up: (2 x 0.5 / 2)^2 = 0.25
    // The apexes are stored 12 bytes apart, one per vehicle, so vehicle 2 is at offset 24.
    expect_vec(game::g_respawn_arc_apex.address + 24, 40.0f, 10.0f, 0.0f, "apex");
    expect_vec(rec + race::kLivePosition, 10.0f, 2.5f, 0.0f, "rising");
    EXPECT_EQ(mem_u32(rdram(), rec + race::kFlags), 0x1u);
    EXPECT_EQ(mem_s16(rdram(), rec + race::kRespawnState), 1);
    fly(2, 1.5f);  // half way down
    // The way down is linear: half of the second leg leads from (40, 10, 0) to (60, 5, 0). The
    // squared easing of the way up would have given (50, 7.5, 0).
    expect_vec(rec + race::kLivePosition, 60.0f, 5.0f, 0.0f, "falling");
    fly(2, 2.0f);  // exactly D: still flying, on the target
    expect_vec(rec + race::kLivePosition, 80.0f, 0.0f, 0.0f, "landing");
    EXPECT_EQ(mem_s16(rdram(), rec + race::kRespawnState), 3);
    // The flight ends only when the clock has passed D, not on reaching it. State -2 is also the
    // state from which the placement routine starts its work.
    fly(2, 2.01f);
    EXPECT_EQ(mem_s16(rdram(), rec + race::kRespawnState), -2);
    expect_vec(rec + race::kLivePosition, 80.0f, 0.0f, 0.0f, "over");
}

TEST_F(VehiclePose, TheApexRisesAnEighthOfTheFlightCappedAtOneHundred) {
    struct Case {
        float distance;
        float rise;
    };
    // The cases are no distance at all, 400 / 8 = 50, 800 / 8 = 100 exactly at the cap, and 5000 /
    // 8 = 625, which is cut to 100.
    for (const Case c : {Case{0.0f, 0.0f}, Case{400.0f, 50.0f}, Case{800.0f, 100.0f}, Case{5000.0f, 100.0f}}) {
        const std::uint32_t rec = race_of(1);
        write_vec(rec + race::kFlightStartPosition, 10.0f, 20.0f, 30.0f);
        write_vec(rec + race::kTargetPosition, 10.0f, 20.0f, 30.0f + c.distance);
        // Back to state 0 on each pass, so that the next frame counts as the first of a flight and
        // works out a new apex.
        write_s16(rdram(), rec + race::kRespawnState, 0);
        fly(1, 0.0f);
        // The apex is the midpoint plus the rise. For a distance of 400 that is (10, 20 + 50, 30 +
        // 200) = (10, 70, 230), already complete with no time elapsed.
        expect_vec(game::g_respawn_arc_apex.address + 12, 10.0f, 20.0f + c.rise, 30.0f + c.distance / 2, "apex");
    }
}

TEST_F(VehiclePose, OnTheWayUpAPlayersVehicleTurnsAndSlowsAndTheRouteMarkGoesAtTheEnd) {
    const std::uint32_t rec = race_of(0);
    runtime::write_u8(rdram(), game::model_entry_address(0) + game::model_entry::kDriverSlot, 6);
    runtime::write_f32(rdram(), game::kFlightStillSpeed, 1.0f);
    // From facing +z to a half turn about y: the blend half way up is a quarter turn.
    const std::array<float, 4> from{1, 0, 0, 0}, to{0, 0, 1, 0};
    // Both quaternions are stored with w first, the order reference_matrix takes.
    for (std::uint32_t i = 0; i < 4; ++i) {
        runtime::write_f32(rdram(), rec + race::kPlacementQuaternion + 4 * i, from[i]);
        runtime::write_f32(rdram(), rec + race::kTargetQuaternion + 4 * i, to[i]);
    }
    // Halving gives (4, -0.75, 0.25). The last two are nearer to zero than the still speed of 1,
    // so they are expected as 0 and not as their scaled values.
    write_vec(rec + race::kWorldVelocity, 8.0f, -1.5f, 0.5f);
    write_s16(rdram(), rec + race::kRespawnState, 0);
    runtime::write_u8(rdram(), rec + race::kRoutePlaced, 1);
    // e = 0.5 * sqrt(2): the fraction is 0.5 and u = 0.5, so velocities keep 1 - 2 x 0.5 / 2.
    fly(0, 0.70710678f);
    // The plain average of the two quaternions is shorter than 1; the model normalises it, so its
    // length does not matter here.
    const Mat quarter = reference_matrix({0.5, 0, 0.5, 0});
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_NEAR(mem_f32(rdram(), rec + race::kLiveOrientation + 4 * i), quarter[i], 1e-6) << i;
    expect_vec(rec + race::kWorldVelocity, 4.0f, 0.0f, 0.0f, "velocity: 0.25 is below the still speed");
    // One jump from the rising leg to beyond D: the end of the flight has to be handled even if no
    // frame fell on the way down.
    fly(0, 3.0f);
    EXPECT_EQ(mem_u8(rdram(), rec + race::kRoutePlaced), 0);
}

TEST_F(VehiclePose, PlacementRestartsTheDynamicsRollingInTheStartGear) {
    struct Case {
        std::int32_t speed;
        std::uint8_t gear;
    };
    // 43 and 44 sit on either side of the change from first to second gear, and 0 shows that a
    // standing start uses first.
    for (const Case c : {Case{43, 1}, Case{44, 2}, Case{0, 1}}) {
        const std::uint32_t rec = race_of(3);
        // The state a finished flight leaves. Placement turns it into -1, so each pass must set it
        // again.
        write_s16(rdram(), rec + race::kRespawnState, -2);
        runtime::write_u32(rdram(), rec + race::kStartSpeed, static_cast<std::uint32_t>(c.speed));
        write_vec(rec + race::kTargetPosition, 1.0f, 2.0f, 3.0f);
        write_identity(rec + race::kTargetOrientation);
        // The wheel records are 92 bytes apart and begin with the radius. Four different radii,
        // 0.5 to 2, show that each wheel's spin is worked out from its own.
        for (std::uint32_t k = 0; k < 4; ++k)
            runtime::write_f32(rdram(), rec + race::kWheelRecords + 92 * k, 0.5f * static_cast<float>(k + 1));
        calls_.clear();
        call(r::vehicle_respawn_apply, rec);
        EXPECT_EQ(calls_.log(), std::vector<std::string>{"dynamics_reset"});
        EXPECT_EQ(mem_s16(rdram(), rec + race::kRespawnState), -1);
        EXPECT_EQ(mem_s16(rdram(), rec + race::kRunning), 1);
        EXPECT_EQ(mem_s8(rdram(), rec + race::kGearSelector), c.gear) << c.speed;
        EXPECT_EQ(mem_s16(rdram(), rec + race::kGear), c.gear) << c.speed;
        EXPECT_EQ(mem_s16(rdram(), rec + race::kRequestedGear), c.gear) << c.speed;
        // The target pose becomes the new flight start, the pose that vehicle_pose_set_start
        // builds on.
        expect_vec(rec + race::kFlightStartPosition, 1.0f, 2.0f, 3.0f, "start");
        EXPECT_EQ(mem_f32(rdram(), rec + race::kFlightStartOrientation + 16), 1.0f);
        const float s = static_cast<float>(c.speed);
        EXPECT_EQ(mem_f32(rdram(), rec + race::kLocalVelocity + 8), s);
        for (std::uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mem_f32(rdram(), rec + race::kContactVelocities + 12 * k + 8), s) << k;
            // Rolling without slip means spin = speed / radius: at 43 the wheel of radius 0.5
            // turns at 86 and the one of radius 2 at 21.5.
            EXPECT_EQ(mem_f32(rdram(), rec + race::kWheelRecords + 92 * k + 0x48), s / (0.5f * (k + 1))) << k;
        }
    }
    // Nothing is pending: nothing happens.
    calls_.clear();
    // The last pass left state -1. Clearing the running mark first makes a mistaken second
    // placement visible.
    write_s16(rdram(), race_of(3) + race::kRunning, 0);
    call(r::vehicle_respawn_apply, race_of(3));
    EXPECT_TRUE(calls_.log().empty());
    EXPECT_EQ(mem_s16(rdram(), race_of(3) + race::kRunning), 0);
}

TEST_F(VehiclePose, TheStartPoseAppliesTheOffsetAndMountsInTheStartOrientation) {
    const std::uint32_t rec = race_of(4);
    // A quarter turn about y: the side axis is (0, 0, -1), the forward axis (1, 0, 0).
    const Mat turn = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    // Local vectors are carried to the world as x times row 0 plus y times row 1 plus z times row
    // 2.
    write_mat(rec + race::kFlightStartOrientation, turn);
    write_vec(rec + race::kFlightStartPosition, 100.0f, 5.0f, -20.0f);
    // Two along the forward row (1, 0, 0) moves the position from x = 100 to 102; mounts and
    // corners are then added to that moved position.
    write_vec(rec + race::kStartOffset, 0.0f, 0.0f, 2.0f);  // 2 ahead
    runtime::write_u32(rdram(), rec + race::kParams, kParams);
    write_vec(kParams + 0x70, -1.0f, 0.0f, 1.5f);  // front left mount
    write_vec(rec + race::kCollisionCorners + 36, 1.0f, 0.0f, -2.0f);
    // A leftover compression that the start pose must reset to 0.
    runtime::write_f32(rdram(), rec + race::kCompressions, 0.7f);
    call(r::vehicle_pose_set_start, rec);

    for (const std::uint32_t at : {rec + race::kLivePosition, rec + race::kPublishedPosition,
                                   rec + race::kSnapshotPosition, game::vehicle_record(4) + vehicle::kPosition})
        expect_vec(at, 102.0f, 5.0f, -20.0f, "position");
    // The mount (-1, 0, 1.5) turns into -1 x (0, 0, -1) + 1.5 x (1, 0, 0) = (1.5, 0, 1), added to
    // (102, 5, -20). Corner 3, (1, 0, -2), becomes (-2, 0, -1) in the same way.
    expect_vec(rec + race::kWorldWheelPoints, 103.5f, 5.0f, -19.0f, "wheel 0");
    expect_vec(rec + race::kWorldCorners + 36, 100.0f, 5.0f, -21.0f, "corner 3");
    EXPECT_EQ(mem_f32(rdram(), game::vehicle_record(4) + vehicle::kOrientation + 2 * 4), -1.0f);
    EXPECT_EQ(mem_f32(rdram(), rec + race::kPublishedOrientation + 6 * 4), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), rec + race::kCompressions), 0.0f);
    // Wheel 3 starts with surface 8, the code for a wheel in the air, held both as a 32-bit kind
    // and as a 16-bit code.
    EXPECT_EQ(mem_u32(rdram(), rec + race::kSurfaceKinds + 12), 8u);
    EXPECT_EQ(mem_s16(rdram(), rec + race::kSurfaceCodes + 6), 8);
}

TEST_F(VehiclePose, TheSnapshotScalesTheVelocityAndPublishingCopiesItOut) {
    const std::uint32_t rec = race_of(5);
    write_vec(rec + race::kWorldAcceleration, 1.0f, 2.0f, 3.0f);
    write_vec(rec + race::kWorldVelocity, 4.0f, -6.0f, 8.0f);
    write_vec(rec + race::kLivePosition, 7.0f, 8.0f, 9.0f);
    // The scale applies to the velocity alone: (4, -6, 8) is published as (2, -3, 4), while the
    // acceleration goes out as it was.
    runtime::write_f32(rdram(), rec + race::kStepTimeScale, 0.5f);
    write_identity(rec + race::kLiveOrientation);
    runtime::write_f32(rdram(), game::kRearReadoutFactor, 10.0f);
    // Rear wheels: radius 0.5 turning at 9 and 11: mean rim speed 5, readout 50.
    runtime::write_f32(rdram(), rec + race::kWheelRecords + 92 * 2, 0.5f);
    runtime::write_f32(rdram(), rec + race::kWheelRecords + 92 * 2 + 0x48, 9.0f);
    runtime::write_f32(rdram(), rec + race::kWheelRecords + 92 * 3, 0.5f);
    runtime::write_f32(rdram(), rec + race::kWheelRecords + 92 * 3 + 0x48, 11.0f);
    runtime::write_f32(rdram(), rec + race::kHangClear + 12, 0.25f);
    // The snapshot takes a vehicle number and publishing takes a record address. The snapshot has
    // to come first, since publishing copies out what it stored.
    machine_.call().u32(5).call(r::vehicle_pose_snapshot);
    call(r::vehicle_pose_publish, rec);
    expect_vec(rec + race::kPublishedAcceleration, 1.0f, 2.0f, 3.0f, "acceleration");
    expect_vec(rec + race::kPublishedVelocity, 2.0f, -3.0f, 4.0f, "velocity");
    expect_vec(rec + race::kPublishedPosition, 7.0f, 8.0f, 9.0f, "position");
    EXPECT_EQ(mem_s16(rdram(), rec + race::kWheelReadout), 50);
    EXPECT_EQ(mem_f32(rdram(), rec + race::kPublishedHangClear + 12), 0.25f);
    EXPECT_EQ(mem_f32(rdram(), rec + race::kPublishedOrientation + 32), 1.0f);
}

TEST_F(VehiclePose, ExtrapolationMovesActiveRacingVehiclesAlongTheirVelocity) {
    // Vehicle 1 is active, 2 is not, and 3 is active but gets state 2 below. Only the first may
    // move.
    for (const std::uint32_t v : {1u, 2u, 3u}) {
        const std::uint32_t rec = race_of(v);
        write_s16(rdram(), rec + race::kActive, v != 2);
        write_vec(rec + race::kLivePosition, 1.0f, 1.0f, 1.0f);
        write_vec(rec + race::kWorldVelocity, 2.0f, 0.0f, -4.0f);
        // A position no vehicle could be given here, so an untouched record can be told from a
        // written one.
        write_vec(rec + race::kPublishedPosition, -9.0f, -9.0f, -9.0f);
        write_identity(rec + race::kLiveOrientation);
        runtime::write_f32(rdram(), rec + race::kStepTimeScale, 2.0f);
        runtime::write_f32(rdram(), rec + race::kLastStepClock, 10.0f);
    }
    runtime::write_u8(rdram(), game::vehicle_record(3) + vehicle::kState, 2);
    // The current clock is passed in floating-point register 12 and is 0.25 after the last step.
    // Vehicle 1 moves by velocity x 2 x 0.25, so x goes from 1 to 2 and z from 1 to -1.
    runtime::set_fpr_float(machine_.ctx(), 12, 10.25f);
    machine_.call().call(r::vehicles_pose_extrapolate);
    expect_vec(race_of(1) + race::kPublishedPosition, 2.0f, 1.0f, -1.0f, "ahead by 2 x 0.25 s");
    EXPECT_EQ(mem_f32(rdram(), race_of(1) + race::kPublishedOrientation), 1.0f);
    expect_vec(race_of(2) + race::kPublishedPosition, -9.0f, -9.0f, -9.0f, "not in the race");
    expect_vec(race_of(3) + race::kPublishedPosition, -9.0f, -9.0f, -9.0f, "out");
}

TEST_F(VehiclePose, FloatArraysBlendByTheFractionOfTheRange) {
    const std::array<float, 3> a{1.0f, 2.0f, 3.0f}, b{5.0f, -2.0f, 3.0f};
    for (std::uint32_t i = 0; i < 3; ++i) {
        runtime::write_f32(rdram(), kScratch + 4 * i, a[i]);
        runtime::write_f32(rdram(), kScratch + 16 + 4 * i, b[i]);
    }
    struct Case {
        std::int16_t n;
        float t0, t1, t;
        std::array<float, 3> out;
        std::uint32_t answer;
    };
    // In the first case the fraction is (2.5 - 1) / (3 - 1) = 0.75, so 1 towards 5 gives 4. An
    // empty range, t0 equal to t1, copies the first array instead of dividing by zero. A count of
    // 0 or below writes nothing and answers 0.
    for (const Case c :
         {Case{3, 1.0f, 3.0f, 2.5f, {4.0f, -1.0f, 3.0f}, 3}, Case{2, 1.0f, 1.0f, 9.0f, {1.0f, 2.0f, -7.0f}, 2},
          Case{0, 0.0f, 1.0f, 1.0f, {-7.0f, -7.0f, -7.0f}, 0}, Case{-1, 0.0f, 1.0f, 1.0f, {-7.0f, -7.0f, -7.0f}, 0}}) {
        // The -7 fill shows which outputs were left alone, such as the third one when the count is
        // 2.
        for (std::uint32_t i = 0; i < 3; ++i) runtime::write_f32(rdram(), kScratch + 32 + 4 * i, -7.0f);
        // The count is widened without its sign, so -1 arrives as 0xFFFF; the routine must read
        // the low half as signed or it would run over 65535 elements.
        const std::uint32_t answer = machine_.call()
                                         .u32(kScratch)
                                         .u32(kScratch + 16)
                                         .u32(static_cast<std::uint16_t>(c.n))
                                         .f32(c.t0)
                                         .f32(c.t1)
                                         .f32(c.t)
                                         .u32(kScratch + 32)
                                         .call(r::float_array_lerp);
        EXPECT_EQ(answer, c.answer) << c.n;
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(mem_f32(rdram(), kScratch + 32 + 4 * i), c.out[i]) << c.n << " " << i;
    }
}

TEST_F(VehiclePose, QuaternionsAndMatricesRoundTripOverSeededRotations) {
    // The fixed seed repeats the same rotations on each run with a given standard library; the
    // distributions themselves may differ between libraries.
    std::mt19937 random(4401);
    std::normal_distribution<double> normal;
    // The extra factor spreads the lengths, so the conversion has to normalise for itself.
    std::uniform_real_distribution<double> length(0.2, 3.0);
    // The quaternion takes bytes 0 to 15, the first matrix 16 to 51 and the second 64 to 99, so no
    // result overwrites another's input.
    const std::uint32_t q_at = kScratch, m_at = kScratch + 16, back_at = kScratch + 64;
    for (int n = 0; n < 1000; ++n) {
        Quat q{normal(random), normal(random), normal(random), normal(random)};
        const double scale = length(random);
        for (double& c : q) c *= scale;
        for (std::uint32_t i = 0; i < 4; ++i) runtime::write_f32(rdram(), q_at + 4 * i, static_cast<float>(q[i]));
        machine_.call().u32(q_at).u32(m_at).call(r::quat_to_mat3_w_first);
        const Mat expected = reference_matrix(q);
        Mat m{};
        for (std::uint32_t i = 0; i < 9; ++i) {
            m[i] = mem_f32(rdram(), m_at + 4 * i);
            // An assertion, so the first bad rotation ends the test instead of repeating the
            // failure up to a thousand times.
            ASSERT_NEAR(m[i], expected[i], 2e-6) << n << " element " << i;
        }
        // Rows stay orthonormal.
        for (std::uint32_t a = 0; a < 3; ++a)
            for (std::uint32_t b = 0; b < 3; ++b) {
                const double dot = m[3 * a] * m[3 * b] + m[3 * a + 1] * m[3 * b + 1] + m[3 * a + 2] * m[3 * b + 2];
                ASSERT_NEAR(dot, a == b ? 1.0 : 0.0, 4e-6) << n;
            }
        // Back to a quaternion of any length and sign, and to the same matrix again.
        machine_.call().u32(m_at).u32(q_at).call(r::mat3_to_quat);
        // q and -q are the same rotation, so the matrices are compared and not the quaternion's
        // components. The tolerance is wider than before because three single-precision
        // conversions add up their rounding.
        machine_.call().u32(q_at).u32(back_at).call(r::quat_to_mat3_w_first);
        for (std::uint32_t i = 0; i < 9; ++i)
            ASSERT_NEAR(mem_f32(rdram(), back_at + 4 * i), expected[i], 1e-5) << n << " " << i;
    }
    // The zero quaternion gives the zero matrix.
    for (std::uint32_t i = 0; i < 4; ++i) runtime::write_f32(rdram(), q_at + 4 * i, 0.0f);
    // The matrix still holds the last rotation, so the exact zeros below can only come from this
    // call.
    machine_.call().u32(q_at).u32(m_at).call(r::quat_to_mat3_w_first);
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem_f32(rdram(), m_at + 4 * i), 0.0f);
}

}  // namespace
}  // namespace vehicle_simulation_test::pose
