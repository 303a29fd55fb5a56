// The tyre model worked by hand: one small wheel (radius 1, inertia 1, friction 1, tread
// stiffness 100 and damping 10) on a body of mass 1 with steps of 0.1 s, so that every regime's
// numbers can be followed on paper; then ten thousand seeded states against the model's
// promises (the force never exceeds the friction limit and opposes the slip), the slip ratio's
// edges, and the contact step's normal force, rear factors and tyre frame.
#include "game/race_support/tyre_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"

namespace race_support_test {
namespace {

namespace race = game::race;
using runtime::mem_f32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u8;
using vehicle_simulation_test::kRace;
using vehicle_simulation_test::kRigScratch;

constexpr std::uint32_t kWheel = kRace + race::kWheelRecords;  // wheel 0: no rear factors
constexpr std::uint32_t kU = kRigScratch;
constexpr std::uint32_t kLateral = kRigScratch + 0x10;
constexpr std::uint32_t kLongitudinal = kRigScratch + 0x14;

struct TyreCase {
    const char* name;
    float u0, u2;  // lateral and longitudinal contact speed
    float load;
    float torque;
    float spin;  // angular speed before
    float brake = 0.0f;
    float steering = 0.0f;
    float speed = 0.0f;
    // Expected
    int state;
    float lateral, longitudinal, spin_after, friction_torque, deflection_after;
};

class TyreModel : public vehicle_simulation_test::VehiclePhysicsTest {
protected:
    void SetUp() override {
        set_f32(race::kStepTime, 0.1f);
        set_f32(race::kMass, 1.0f);
        const float wheel[] = {1.0f, 100.0f, 10.0f, 0.0f, 1.0f, 1.0f};
        for (std::uint32_t i = 0; i < 6; ++i) write_f32(rdram(), kWheel + 4 * i, wheel[i]);
        // The precomputed curve for s = 10 and mu = 1: peak at 0.3.
        write_f32(rdram(), kWheel + race::kWheelPeakSlip, 0.3f);
        write_f32(rdram(), kWheel + race::kWheelStiffness, 10.0f);
        write_f32(rdram(), kWheel + race::kWheelCurveQuadratic, 100.0f / 3.0f);
        write_f32(rdram(), kWheel + race::kWheelCurveCubic, 1000.0f / 27.0f);
    }

    void solve(float u0, float u2, float load, float torque, float spin, float deflection = 0.0f) {
        write_f32(rdram(), kU, u0);
        write_f32(rdram(), kU + 4, 0.0f);
        write_f32(rdram(), kU + 8, u2);
        write_f32(rdram(), kWheel + race::kWheelSpin, spin);
        write_f32(rdram(), kWheel + race::kWheelDeflection, deflection);
        write_f32(rdram(), kLateral, 0.0f);
        write_f32(rdram(), kLongitudinal, 0.0f);
        call()
            .u32(kRace)
            .u32(kU)
            .f32(load)
            .f32(torque)
            .u32(kWheel)
            .u32(kLateral)
            .u32(kLongitudinal)
            .call(game::routine::tyre_force_solve);
    }
    float wheel(std::uint32_t field) { return mem_f32(rdram(), kWheel + field); }
    int state() { return mem_u8(rdram(), kWheel + race::kWheelState); }
};

TEST_F(TyreModel, EveryRegimeAndStateCodeWorkedByHand) {
    // Tmax = Fmax = L = 10 throughout; the stick torque is half the wheel torque.
    const TyreCase cases[] = {
        {"no load: spin follows the torque", 3.0f, 4.0f, 0.0f, 2.0f, 5.0f, 0.0f, 0.0f, 0.0f, 3, 0.0f, 0.0f, 5.2f, 0.0f,
         0.0f},
        {"no load, braked while turning backwards: held at 0", 0.0f, 0.0f, 0.0f, 2.0f, -1.0f, 0.5f, 0.0f, 0.0f, 3, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f},
        {"drive spin that stays: force along the 3-4-5 slip", 3.0f, 4.0f, 10.0f, 0.0f, 9.0f, 0.0f, 0.0f, 0.0f, 20,
         -6.0f, 8.0f, 8.0f, 10.0f, 0.0f},
        {"drive spin that ends: grip at the ground speed", 0.0f, 4.0f, 10.0f, 0.0f, 4.5f, 0.0f, 0.0f, 0.0f, 117, 0.0f,
         0.0f, 4.0f, 0.0f, 0.0f},
        {"braking slide that stays", 3.0f, 7.0f, 10.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 40, -6.0f, -8.0f, 3.0f, -10.0f,
         0.0f},
        {"braking slide above speed 20: lateral softened", 0.6f, 0.8f, 10.0f, 0.0f, -1.0f, 0.0f, 0.0f, 25.0f, 40, -2.0f,
         -8.0f, 0.0f, -10.0f, 0.0f},
        {"braking slide that ends: steady curve", 0.0f, 7.0f, 10.0f, 0.0f, 6.5f, 0.0f, 0.0f, 0.0f, 237, 0.0f, 0.0f,
         7.0f, 0.0f, 0.0f},
        {"locked by the brake, steering 0: back to the ground speed", 0.0f, 7.0f, 10.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f,
         237, 0.0f, 0.0f, 7.0f, 0.0f, 0.0f},
        {"locked by the brake, steering 0.5: held back halfway", 3.0f, 7.0f, 10.0f, 0.0f, 2.0f, 1.0f, 0.5f, 0.0f, 40,
         -30.0f / std::sqrt(9.0f + 6.25f), -25.0f / std::sqrt(9.0f + 6.25f), 4.5f, -10.0f, 0.0f},
        {"saturated forward", 0.0f, 5.0f, 10.0f, 30.0f, 5.0f, 0.0f, 0.0f, 0.0f, 4, 0.0f, 10.0f, 7.0f, 10.0f, 0.0f},
        {"saturated backward", 0.0f, 5.0f, 10.0f, -30.0f, 5.0f, 0.0f, 0.0f, 0.0f, 5, 0.0f, -10.0f, 3.0f, -10.0f, 0.0f},
        // Ts = 6: Flong 6 leaves c = 0.8 for the lateral force, peak at 0.24.
        {"past the peak, positive slip: capped at c L", 2.0f, 5.0f, 10.0f, 12.0f, 5.0f, 0.0f, 0.0f, 0.0f, 6, -8.0f,
         6.0f, 5.6f, 6.0f, -0.08f},
        {"past the peak, negative slip: capped at c L", -2.0f, 5.0f, 10.0f, 12.0f, 5.0f, 0.0f, 0.0f, 0.0f, 8, 8.0f,
         6.0f, 5.6f, 6.0f, 0.08f},
        {"exactly at the peak (q = d) counts as past it", 1.5f, 5.0f, 10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 6, -10.0f,
         0.0f, 5.0f, 0.0f, -0.1f},
        {"exactly at minus the peak counts as past it", -1.5f, 5.0f, 10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 8, 10.0f,
         0.0f, 5.0f, 0.0f, 0.1f},
        // q = 0.1: G = 10 - 10/3 + 10/27 = 190/27; the steady force 10 x 0.1 x G.
        {"below the peak, positive, steady curve", 0.5f, 5.0f, 10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 207,
         -190.0f / 27.0f, 0.0f, 5.0f, 0.0f, -0.19f / 2.7f},
        {"below the peak, negative, steady curve", -0.5f, 5.0f, 10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 209,
         190.0f / 27.0f, 0.0f, 5.0f, 0.0f, 0.19f / 2.7f},
        // The same slip at a tenth of the speed: dt k = 0.071, the tread deflects by -0.005.
        {"below the peak, positive, tread deflection", 0.05f, 0.5f, 10.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 107, -1.0f,
         0.0f, 0.5f, 0.0f, -0.005f},
        {"below the peak, negative, tread deflection", -0.05f, 0.5f, 10.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 109, 1.0f,
         0.0f, 0.5f, 0.0f, 0.005f},
        // dt k = 0.1 x 100 x 5 / (10 x 10) = 0.5 exactly: the steady curve.
        {"dt k exactly 0.5 takes the steady curve", 0.0f, 5.0f, 10.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 207, 0.0f, 0.0f,
         5.0f, 0.0f, 0.0f},
    };
    for (const TyreCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_f32(race::kBrake, c.brake);
        set_f32(race::kSteering, c.steering);
        set_f32(race::kSpeed, c.speed);
        write_f32(rdram(), kWheel + race::kWheelFrictionTorque, 99.0f);
        solve(c.u0, c.u2, c.load, c.torque, c.spin);
        EXPECT_EQ(state(), c.state);
        EXPECT_NEAR(mem_f32(rdram(), kLateral), c.lateral, 1e-4f);
        EXPECT_NEAR(mem_f32(rdram(), kLongitudinal), c.longitudinal, 1e-4f);
        EXPECT_NEAR(wheel(race::kWheelSpin), c.spin_after, 1e-5f);
        if (c.load > 0.0f) {
            EXPECT_NEAR(wheel(race::kWheelFrictionTorque), c.friction_torque, 1e-5f);
        }
        if (c.state >= 100 || c.state % 10 == 6 || c.state % 10 == 8) {
            EXPECT_NEAR(wheel(race::kWheelDeflection), c.deflection_after, 1e-5f);
        }
    }
}

TEST_F(TyreModel, SteadyCurvePeaksAtTheFrictionLeftWithZeroSlope) {
    // Ts = 6 (torque 12): c = 0.8, d = 0.24. Just below the peak the steady force is almost
    // c L, and the shortfall is c L (1 - q/d)^3: halving the distance to the peak divides it by
    // eight (the curve arrives with zero slope and zero bend).
    const float d = 0.24f;
    const auto force_at = [&](float q) {
        solve(q * 50.0f, 50.0f, 10.0f, 12.0f, 50.0f);
        EXPECT_EQ(state(), 207);
        return -mem_f32(rdram(), kLateral);
    };
    const float near = force_at(d * 0.9f);
    const float nearer = force_at(d * 0.95f);
    EXPECT_NEAR(near, 8.0f - 8.0f * 1e-3f, 1e-4f);
    EXPECT_LT(near, nearer);
    EXPECT_NEAR((8.0f - near) / (8.0f - nearer), 8.0f, 0.2f);
}

TEST_F(TyreModel, SeededStatesStayWithinTheFrictionLimitAndOpposeTheSlip) {
    std::mt19937 random(45);
    std::uniform_real_distribution<float> lateral(-20.0f, 20.0f);
    std::uniform_real_distribution<float> forward(0.5f, 120.0f);
    std::uniform_real_distribution<float> spin(0.0f, 150.0f);
    std::uniform_real_distribution<float> torque(-40.0f, 40.0f);
    std::uniform_real_distribution<float> load(1.0f, 30.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int spins = 0, slides = 0, steady = 0;
    for (int n = 0; n < 10000; ++n) {
        set_f32(race::kBrake, unit(random));
        set_f32(race::kSteering, unit(random) - 0.5f);
        set_f32(race::kSpeed, 40.0f * unit(random));
        const float u0 = lateral(random), u2 = forward(random), l = load(random);
        solve(u0, u2, l, torque(random), spin(random));
        const float flat = mem_f32(rdram(), kLateral);
        const float flong = mem_f32(rdram(), kLongitudinal);
        const float w = wheel(race::kWheelSpin);
        const float limit = l * (1.0f + 1e-5f);
        const int code = state();
        // A sliding wheel driven backwards (w < 0) above speed 20 is outside the promise: its
        // lateral force is softened by the ground speed, not by the larger slip speed.
        if (code == 20 || (code == 40 && w >= 0.0f)) {
            code == 20 ? ++spins : ++slides;
            ASSERT_LE(std::hypot(flat, flong), limit) << n << " code " << code;
            ASSERT_LE(flat * u0 + flong * (u2 - w), 1e-3f) << n;
        } else if (code >= 200) {
            ++steady;
            ASSERT_LE(std::fabs(flat), limit) << n;
            ASSERT_LE(flat * u0, 0.0f) << n;
        }
    }
    EXPECT_GT(spins, 100);
    EXPECT_GT(slides, 100);
    EXPECT_GT(steady, 100);
}

TEST_F(TyreModel, SlipRatioUsesTheFixedFactorFromSpeed400) {
    write_f32(rdram(), game::kTyreSlipFarFactors, 0.001f);
    write_f32(rdram(), game::kTyreSlipFarFactors + 4, -0.002f);
    const struct {
        float x, z, ratio;
    } cases[] = {{2.0f, 400.0f, 0.002f},   {2.0f, 399.9f, 2.0f / 399.9f},
                 {2.0f, -400.0f, -0.004f}, {2.0f, -399.9f, 2.0f / 399.9f},
                 {2.0f, 0.0f, 2.0f},       {-3.0f, 6.0f, -0.5f}};
    for (const auto& c : cases) {
        write_f32(rdram(), kU, c.x);
        write_f32(rdram(), kU + 8, c.z);
        call().u32(kU).call(game::routine::tyre_slip_ratio);
        EXPECT_FLOAT_EQ(runtime::fpr_float(ctx(), 0), c.ratio) << c.x << " " << c.z;
    }
}

// The contact step of a whole vehicle (the synthetic handling, set up for real): the normal
// force from spring, anti-roll and damping, the load cap, and which wheels get the rear factors.
class ContactStep : public vehicle_simulation_test::VehiclePhysicsTest {
protected:
    void SetUp() override { place(0.0f, 1.0f, 0.0f); }

    // Wheel k standing still and upright; returns the force out (vehicle frame).
    game::Vec3 contact(std::uint32_t k, float c, float partner, float normal_speed, std::uint32_t special) {
        const std::uint32_t frame = kRigScratch + 0x40;
        game::guest_mat3_copy(rdram(), game::kIdentityMatrix, frame);
        write_f32(rdram(), kU, 0.0f);
        write_f32(rdram(), kU + 4, normal_speed);
        write_f32(rdram(), kU + 8, 10.0f);
        const std::uint32_t w = kRace + race::kWheelRecords + race::kWheelRecordSize * k;
        write_f32(rdram(), w + race::kWheelSpin, 10.0f);
        call()
            .u32(kRace)
            .u32(kU)
            .u32(frame)
            .u32(w)
            .f32(0.0f)
            .u32(kRigScratch + 0x80)
            .f32(c)
            .f32(partner)
            .f32(1000.0f)
            .f32(200.0f)
            .f32(50.0f)
            .f32(30.0f)
            .u32(special)
            .f32(1.0f)
            .call(game::routine::vehicle_contact_step);
        return game::read_vec3(rdram(), kRigScratch + 0x80);
    }
};

TEST_F(ContactStep, NormalForceFromSpringAntiRollAndDamping) {
    const struct {
        const char* name;
        float c, partner, normal_speed, normal;
    } cases[] = {
        {"spring and anti-roll, rebounding: the other damping", 0.5f, 0.25f, 1.0f, 500.0f + 50.0f - 30.0f},
        {"compressing: the first damping", 0.5f, 0.25f, -1.0f, 500.0f + 50.0f + 50.0f},
        {"partner in the air: no anti-roll", 0.5f, -0.1f, 0.0f, 500.0f},
        {"compression 0 is no force", 0.0f, 0.5f, -1.0f, 0.0f},
        {"pulled below zero: clamped to 0", 0.1f, 0.0f, 10.0f, 0.0f},
    };
    // At 60 steps a second the step-time correction of the synthetic data is 1.
    set_f32(race::kInverseStepTime, 60.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(contact(0, c.c, c.partner, c.normal_speed, 0).y, c.normal, 1e-2f);
    }
}

TEST_F(ContactStep, OnlyRearWheelsOnSpecialSurfacesLoseLateralGrip) {
    set_f32(race::kInverseStepTime, 60.0f);
    write_f32(rdram(), kU, 0.0f);
    // A sideways slip so that there is a lateral force to scale.
    const auto lateral = [&](std::uint32_t k, std::uint32_t special) {
        const std::uint32_t frame = kRigScratch + 0x40;
        game::guest_mat3_copy(rdram(), game::kIdentityMatrix, frame);
        write_f32(rdram(), kU, 1.0f);
        write_f32(rdram(), kU + 4, 0.0f);
        write_f32(rdram(), kU + 8, 10.0f);
        const std::uint32_t w = kRace + race::kWheelRecords + race::kWheelRecordSize * k;
        write_f32(rdram(), w + race::kWheelSpin, 10.0f);
        write_f32(rdram(), w + race::kWheelDeflection, 0.0f);
        call()
            .u32(kRace)
            .u32(kU)
            .u32(frame)
            .u32(w)
            .f32(0.0f)
            .u32(kRigScratch + 0x80)
            .f32(0.25f)
            .f32(0.25f)
            .f32(3200.0f)
            .f32(0.0f)
            .f32(0.0f)
            .f32(0.0f)
            .u32(special)
            .f32(1.0f)
            .call(game::routine::vehicle_contact_step);
        return mem_f32(rdram(), kRigScratch + 0x80);
    };
    const float front = lateral(0, 0);
    ASSERT_LT(front, 0.0f);
    EXPECT_FLOAT_EQ(lateral(1, 1), front);         // a front wheel ignores the flag
    EXPECT_FLOAT_EQ(lateral(2, 0), front);         // rear factors of the synthetic vehicle are 1
    EXPECT_FLOAT_EQ(lateral(3, 1), 0.5f * front);  // the special-surface factor 0.5 + 0 x 0.5
}

TEST_F(ContactStep, TyreFrameFollowsTheGroundAndTheSteering) {
    // A ground tilted about the vehicle's forward axis and a steering angle of 0.3: row 1 is the
    // ground normal, the rows are orthogonal, row 2 (rolling) is square to the steered axis,
    // and the contact velocity is the point's velocity seen along the rows. The rows are not
    // renormalised: on a tilted ground the rolling row is as long as sin of the angle between
    // the steered axis and the normal.
    const std::uint32_t surface = kRigScratch + 0x100;
    const float tilt = 0.2f;
    const float steer = 0.3f;
    const float m[9] = {std::cos(tilt), std::sin(tilt), 0.0f, -std::sin(tilt), std::cos(tilt), 0.0f, 0.0f, 0.0f, 1.0f};
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), surface + 4 * i, m[i]);
    const std::uint32_t frame = kRigScratch + 0x140;
    const std::uint32_t velocity = kRigScratch + 0x180;
    game::write_vec3(rdram(), velocity, {1.0f, 0.0f, 10.0f});
    const std::uint32_t spin = kRigScratch + 0x190;
    game::write_vec3(rdram(), spin, {0.0f, 2.0f, 0.0f});  // yaw: the point at x = 3 moves by (0, 0, 6)
    game::guest_vehicle_points_transform(rdram(), &ctx(), velocity, spin,
                                         vehicle_simulation_test::kParameterBlock + 0x70, steer,
                                         kRace + race::kOrientation, surface, frame, kRigScratch + 0x1C0);
    game::Vec3 rows[3];
    for (std::uint32_t r = 0; r < 3; ++r) rows[r] = game::read_vec3(rdram(), frame + 12 * r);
    const auto dot = [](const game::Vec3& a, const game::Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    EXPECT_NEAR(rows[1].x, -std::sin(tilt), 1e-6f);
    EXPECT_NEAR(rows[1].y, std::cos(tilt), 1e-6f);
    EXPECT_NEAR(dot(rows[0], rows[1]), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(rows[0], rows[2]), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(rows[1], rows[2]), 0.0f, 1e-6f);
    const game::Vec3 steered{std::cos(steer), 0.0f, -std::sin(steer)};
    EXPECT_NEAR(dot(steered, rows[2]), 0.0f, 1e-6f);
    const float across = dot(steered, rows[1]);
    EXPECT_NEAR(dot(rows[2], rows[2]), 1.0f - across * across, 1e-5f);
    // Mount point (3, -1, 5) with yaw rate 2: p x w = (-1 x 0 - 5 x 2, 5 x 0 - 3 x 0, 3 x 2 - 0) = (-10, 0, 6).
    const game::Vec3 point{1.0f - 10.0f, 0.0f, 10.0f + 6.0f};
    const game::Vec3 u = game::read_vec3(rdram(), kRigScratch + 0x1C0);
    EXPECT_NEAR(u.x, dot(point, rows[0]), 1e-4f);
    EXPECT_NEAR(u.y, dot(point, rows[1]), 1e-4f);
    EXPECT_NEAR(u.z, dot(point, rows[2]), 1e-4f);
}

}  // namespace
}  // namespace race_support_test
