// The sums and the wheel stage's body force on the synthetic vehicle, one routine at a time:
// the yaw aids, air control, gravity factor, speed cap, rear force smoothing, drag and wind,
// and the surface polygon's pushes.
#include "game/vehicle_simulation/force_sums.h"

#include <gtest/gtest.h>

#include "game/core_services/player_records.h"
#include "game/core_services/vec3_values.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"

namespace vehicle_simulation_test {
namespace {

namespace race = game::race;
namespace vehicle = game::vehicle;
using runtime::mem_s16;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

class ForceSums : public VehiclePhysicsTest {
protected:
    void SetUp() override { place(0.0f, 0.75f, 0.0f); }
    void set_vec(std::uint32_t offset, const game::Vec3& v) { game::write_vec3(rdram(), kRace + offset, v); }
    game::Vec3 vec(std::uint32_t offset) { return game::read_vec3(rdram(), kRace + offset); }
    void set_kinds(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        const std::int32_t kinds[] = {a, b, c, d};
        for (std::uint32_t k = 0; k < 4; ++k)
            write_u32(rdram(), kRace + race::kSurfaceKinds + 4 * k, static_cast<std::uint32_t>(kinds[k]));
    }
    void set_clearances(float c) {
        for (std::uint32_t k = 0; k < 4; ++k) set_f32(race::kClearances + 4 * k, c);
    }
    float yaw_moment(float speed, float vx, float yaw_rate, float brake) {
        set_vec(race::kExternalMoment, {0.0f, 0.0f, 0.0f});
        set_f32(race::kSpeed, speed);
        set_vec(race::kLinearVelocity, {vx, 0.0f, 1.0f});
        set_vec(race::kAngularVelocity, {0.0f, yaw_rate, 0.0f});
        set_f32(race::kBrake, brake);
        call().u32(kRace).call(game::routine::vehicle_yaw_torque_apply);
        return f32(race::kExternalMoment + 4);
    }
};

TEST_F(ForceSums, YawAidsOfSteeringAndSlide) {
    // Yaw factor base 0.1; fast factor 12000; yaw damping 0.01.
    set_f32(race::kSteeringInput, 0.5f);
    set_kinds(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(yaw_moment(100.0f, 0.0f, 0.0f, 0.0f), -0.1f * (120.0f * (0.5f * 100.0f)));  // 100 is still slow
    EXPECT_FLOAT_EQ(yaw_moment(100.5f, 0.0f, 0.0f, 0.0f), -0.1f * (12000.0f * 0.5f));
    // The brake adds to the factor, at most 1.
    EXPECT_FLOAT_EQ(yaw_moment(10.0f, 0.0f, 0.0f, 1.0f), -0.6f * (120.0f * 5.0f));
    write_f32(rdram(), game::kYawFactors, 0.9f);
    call().u32(kRace).call(game::routine::vehicle_handling_setup);
    EXPECT_FLOAT_EQ(yaw_moment(10.0f, 0.0f, 0.0f, 1.0f), -1.0f * (120.0f * 5.0f));
    // Both front wheels in the air: no steering yaw, the slide damping still acts.
    set_f32(race::kSteeringInput, 0.5f);
    set_kinds(8, 8, 0, 0);
    EXPECT_FLOAT_EQ(yaw_moment(10.0f, 2.0f, 1.0f, 0.0f), -0.01f * (100.0f * 2.0f));
    EXPECT_FLOAT_EQ(yaw_moment(10.0f, 2.0f, -1.0f, 0.0f), 0.0f);  // turning against the slide
    EXPECT_FLOAT_EQ(yaw_moment(10.0f, 2.0f, 1.0f, 0.6f), 0.0f);   // braking hard
    // A plain computer entry is damped harder.
    write_u16(rdram(), kRace + race::kPlainComputerEntry, 1);
    EXPECT_FLOAT_EQ(yaw_moment(10.0f, 2.0f, 1.0f, 0.6f), -200.0f);
    // The handling flag 0x10 switches the aids off.
    write_u32(rdram(), kRace + race::kHandlingFlags, 0x10);
    EXPECT_FLOAT_EQ(yaw_moment(10.0f, 2.0f, 1.0f, 0.0f), 0.0f);
}

TEST_F(ForceSums, AirControlNeedsAllWheelsMoreThan5Clear) {
    const std::uint32_t player = game::player_record(0);
    write_u32(rdram(), kVehicle + vehicle::kDrivingPlayer, player);
    write_f32(rdram(), player + game::player_field::kStickX, 0.5f);
    write_f32(rdram(), player + game::player_field::kStickY, -1.0f);
    write_u8(rdram(), kRace + race::kAirControlInput, 1);
    set_f32(race::kSpeed, 20.0f);
    const struct {
        const char* name;
        float clearance;
        std::int32_t game_type;
        std::uint8_t mirrored;
        std::int16_t flag;
        float x, z;
    } cases[] = {
        {"exactly 5 clear: off", 5.0f, 0, 0, 0, 0.0f, 0.0f},
        {"above 5: on", 5.5f, 0, 0, 1, 20.0f * 0.5f, 20.0f * (0.5f * 0.5f)},
        {"mirrored world turns the roll", 5.5f, 0, 1, 1, 20.0f * 0.5f, -20.0f * (0.5f * 0.5f)},
        {"never in game type 6", 5.5f, 6, 0, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t k = 0; k < 4; ++k) set_vec(race::kTyreForces + 12 * k, {0.0f, 0.0f, 0.0f});
        for (std::uint32_t k = 0; k < 4; ++k) set_vec(race::kWheelContactForces + 12 * k, {0.0f, 0.0f, 0.0f});
        set_vec(race::kExternalMoment, {0.0f, 0.0f, 0.0f});
        set_clearances(c.clearance);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        write_u8(rdram(), game::g_mirror_mode.address, c.mirrored);
        call().u32(kRace).call(game::routine::vehicle_moments_sum);
        EXPECT_EQ(mem_s16(rdram(), kRace + race::kAirControl), c.flag);
        EXPECT_FLOAT_EQ(vec(race::kNetMoment).x, c.x);
        EXPECT_FLOAT_EQ(vec(race::kNetMoment).z, c.z);
    }
}

TEST_F(ForceSums, GravityFactorOnlyAtOrBelowTheAirControlHeight) {
    write_f32(rdram(), game::kAirGravityFactors, 0.5f);
    write_u16(rdram(), kRace + race::kAirControl, 1);
    set_f32(race::kAirControlHeight, 10.0f);
    for (const auto& [height, factor] : {std::pair{10.0f, 0.5f}, std::pair{10.5f, 1.0f}}) {
        set_f32(race::kPosition + 4, height);
        call().u32(kRace).call(game::routine::vehicle_forces_sum);
        EXPECT_FLOAT_EQ(f32(race::kGravityWorld + 4), -3200.0f * factor) << height;
    }
}

TEST_F(ForceSums, RearSmoothingDropsAWheelsDriveWhenTheOtherIsInTheAir) {
    write_u8(rdram(), kRace + race::kRearSmoothing, 2);  // smoothing factor 0.5
    const struct {
        const char* name;
        std::int32_t left_kind, right_kind;
        float left, right, left_after, right_after;
    } cases[] = {
        {"both down: towards the mean", 0, 0, 100.0f, 300.0f, 150.0f, 250.0f},
        {"right wheel in the air: the left loses its force", 0, 8, 100.0f, 300.0f, 0.0f, 250.0f},
        {"left wheel in the air: the right loses its force", 8, 0, 100.0f, 300.0f, 150.0f, 0.0f},
        {"braking (mean not positive): untouched", 0, 8, -100.0f, 50.0f, -100.0f, 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_kinds(0, 0, c.left_kind, c.right_kind);
        set_f32(race::kTyreForces + 24 + 8, c.left);
        set_f32(race::kTyreForces + 36 + 8, c.right);
        call().u32(kRace).call(game::routine::vehicle_forces_sum);
        EXPECT_FLOAT_EQ(f32(race::kTyreForces + 24 + 8), c.left_after);
        EXPECT_FLOAT_EQ(f32(race::kTyreForces + 36 + 8), c.right_after);
    }
}

TEST_F(ForceSums, SpeedAboveTheCapKeepsTheSpin) {
    set_vec(race::kLinearAcceleration, {0.0f, 0.0f, 0.0f});
    set_vec(race::kAngularAcceleration, {1.0f, 2.0f, 3.0f});
    set_vec(race::kAngularVelocity, {0.1f, 0.2f, 0.3f});
    set_clearances(-1.0f);
    set_vec(race::kLinearVelocity, {0.0f, 0.0f, 400.0f});
    call().u32(kRace).call(game::routine::vehicle_integrate);
    EXPECT_FLOAT_EQ(vec(race::kLinearVelocity).z, 300.0f);
    EXPECT_FLOAT_EQ(f32(race::kSpeed), 400.0f);
    EXPECT_FLOAT_EQ(vec(race::kAngularVelocity).y, 0.2f);
    set_vec(race::kLinearVelocity, {0.0f, 0.0f, 299.0f});
    call().u32(kRace).call(game::routine::vehicle_integrate);
    EXPECT_GT(vec(race::kAngularVelocity).y, 0.2f);
}

// --- The wheel stage's body force and surface effects ----------------------------------------

class WheelStage : public ForceSums {
protected:
    float drag(float v) {
        set_vec(race::kLinearVelocity, {0.0f, 0.0f, v});
        call().u32(kRace).call(game::routine::vehicle_wheels_update);
        return f32(race::kBodyForce + 8);
    }
};

TEST_F(WheelStage, DragAndRollingResistanceOpposeTheAirspeed) {
    set_kinds(0, 0, 0, 0);
    // Rolling 0 + 30 + drag 0.002 v^2, against the motion; at exactly 0 it is positive.
    EXPECT_FLOAT_EQ(drag(0.0f), 30.0f);
    EXPECT_FLOAT_EQ(drag(100.0f), -(30.0f + 0.002f * 100.0f * 100.0f));
    EXPECT_FLOAT_EQ(drag(-100.0f), 30.0f + 0.002f * 100.0f * 100.0f);
    // The wind along the vehicle counts on the ground too: 20 x 3 taken from the airspeed.
    write_u8(rdram(), game::g_wind_x.address, 3);
    set_vec(race::kOrientation + 24, {1.0f, 0.0f, 0.0f});  // the vehicle points along world x
    EXPECT_FLOAT_EQ(drag(100.0f), -(30.0f + 0.002f * 40.0f * 40.0f));
    EXPECT_EQ(f32(race::kBodyForce), 0.0f) << "no sideways wind push on the ground";
    // Rear wheels on different special kinds: the third surface-drag case (grip bias 0).
    write_u8(rdram(), game::g_wind_x.address, 0);
    write_f32(rdram(), game::kSurfaceDragFactors, 7.0f);
    write_f32(rdram(), game::kSurfaceDragFactors + 4, 7.0f);
    set_kinds(0, 0, 1, 2);
    EXPECT_FLOAT_EQ(drag(10.0f), -(30.0f + 0.002f * 100.0f));
    set_kinds(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(drag(10.0f), -(30.0f + 0.002f * 100.0f) + 10.0f * (7.0f * 1.0f));
}

TEST_F(WheelStage, WindPushesOnlyWhenAllWheelsAreOffTheGround) {
    write_u8(rdram(), game::g_wind_x.address, 2);
    set_clearances(10.0f);
    // The probe finds no ground: every wheel off it.
    ground_probe->on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        write_f32(rdram, runtime::arg_u32(rdram, ctx, 2) + 4, 500.0f);
        write_u32(rdram, runtime::arg_u32(rdram, ctx, 3), 0);
    });
    call().u32(kRace).call(game::routine::vehicle_suspension_update);
    call().u32(kRace).call(game::routine::vehicle_wheels_update);
    EXPECT_FLOAT_EQ(f32(race::kBodyForce), 80.0f * (1.0f * 2.0f * 2.0f));
    // A vehicle marked windless gets none.
    write_u8(rdram(), kVehicle + vehicle::kPartBFadeOut, 1);
    call().u32(kRace).call(game::routine::vehicle_wheels_update);
    EXPECT_EQ(f32(race::kBodyForce), 0.0f);
}

TEST_F(WheelStage, SurfacePolygonPushes) {
    // A polygon with strength s in the flag bits 11..15, a direction (1, 0, 0) and the mode
    // bits; the ground table's entry 0 marks pushed wheels.
    const std::uint32_t polygon = kRigScratch + 0x200;
    const std::uint32_t table = kRigScratch + 0x300;
    write_u32(rdram(), game::g_track_polygons.address, table);
    write_u16(rdram(), table + 2, 0x30);
    const auto surface = [&](std::uint16_t strength, std::uint16_t mode) {
        write_u16(rdram(), polygon + 2, static_cast<std::uint16_t>(strength << 11 | mode));
        write_u16(rdram(), polygon + 4, 16384);
        write_u16(rdram(), polygon + 6, 0);
        write_u16(rdram(), polygon + 8, 0);
        write_u32(rdram(), kRace + race::kSurfacePolygon, polygon);
    };
    set_vec(race::kWorldVelocity, {2.0f, 0.0f, 0.0f});
    set_vec(race::kExternalForce, {0.0f, 0.0f, 0.0f});
    // Push mode, 8 x 7 = 56 > 50: towards speed 56 along x: 100 x (56 - 2).
    surface(7, 0x10);
    call().u32(kRace).call(game::routine::vehicle_surface_push);
    EXPECT_FLOAT_EQ(vec(race::kExternalForce).x, 100.0f * (56.0f - 2.0f));
    // 8 x 6 = 48: not a push; two wheels down on pushed polygons get 30 m along the direction.
    set_vec(race::kExternalForce, {0.0f, 0.0f, 0.0f});
    set_clearances(1.0f);
    set_f32(race::kClearances, 0.0f);
    set_f32(race::kClearances + 4, -0.5f);
    const float before = f32(race::kTyreForces);
    surface(6, 0x10);
    call().u32(kRace).call(game::routine::vehicle_surface_push);
    EXPECT_EQ(vec(race::kExternalForce).x, 0.0f);
    EXPECT_FLOAT_EQ(f32(race::kTyreForces), before + 3000.0f);
    EXPECT_FLOAT_EQ(f32(race::kTyreForces + 24), 0.0f);
    // Three wheels down: carried along x by dt x carry speed x strength, y untouched.
    set_f32(race::kClearances + 8, 0.0f);
    const game::Vec3 p = vec(race::kPosition);
    set_f32(race::kStepTime, 0.5f);
    surface(3, 0);
    call().u32(kRace).call(game::routine::vehicle_surface_push);
    EXPECT_FLOAT_EQ(vec(race::kPosition).x, p.x + 0.5f * 3.0f);
    EXPECT_EQ(vec(race::kPosition).y, p.y);
}

}  // namespace
}  // namespace vehicle_simulation_test
