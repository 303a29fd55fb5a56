// The drivetrain: torque map lookups worked by hand on the synthetic map, the clutch and engine
// speed cases, the drive split between the rear wheels, and the automatic gearbox taking the
// synthetic car from rest through the four gears at the speeds its tables give.
#include "game/vehicle_simulation/drivetrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace vehicle_simulation_test {
namespace {

namespace race = game::race;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u8;
using test_support::synthetic_torque_map_value;

class Drivetrain : public VehiclePhysicsTest {
protected:
    void SetUp() override { place(0.0f, 1.0f, 0.0f); }

    std::int16_t lookup(std::int32_t speed_index, std::int32_t throttle_index) {
        return static_cast<std::int16_t>(call()
                                             .u32(kRace)
                                             .s32(speed_index)
                                             .s32(throttle_index)
                                             .u32(game::kEngineTorqueMap)
                                             .call(game::routine::engine_torque_map_lookup));
    }
    void set_gear(std::int16_t gear) { write_u16(rdram(), kRace + race::kGear, static_cast<std::uint16_t>(gear)); }
    std::int16_t gear() { return mem_s16(rdram(), kRace + race::kGear); }
};

TEST_F(Drivetrain, TorqueMapLookupsWorkedByHand) {
    // Torque scale 1 so that the result is the interpolated map value itself.
    write_f32(rdram(), game::kTorqueScales, 1.0f);
    const auto m = [](int row, int column) {
        return static_cast<std::int32_t>(synthetic_torque_map_value(row, column));
    };
    // Speed 2875 = column 2 + 575/1150, throttle 35 = row 2 + 7/14.
    const std::int32_t top = m(2, 2) + (575 * (m(2, 3) - m(2, 2))) / 1149;
    const std::int32_t bottom = m(3, 2) + (575 * (m(3, 3) - m(3, 2))) / 1149;
    // Past the last column: column 10 at 1149/1149, that is column 11; full throttle (128): row
    // 8 at 13/14, short of row 9.
    const std::int32_t top_band = m(8, 11) + (13 * (m(9, 11) - m(8, 11))) / 14;
    const struct {
        const char* name;
        std::int32_t speed, throttle, value;
    } cases[] = {
        {"inside the map", 2875, 35, top + (7 * (bottom - top)) / 14},
        {"column 11, row 8 with 13", 12650, 128, top_band},
        {"far past the last column", 30000, 128, top_band},
        {"a band start reads the cell itself", 3450, 42, m(3, 3)},
        // -500 / 1150 truncates to column 0 with fraction -500: a slight extrapolation.
        {"negative speed within a band", -500, 28, m(2, 0) + (-500 * (m(2, 1) - m(2, 0))) / 1149},
        {"negative speed beyond a band: column 0", -2300, 28, m(2, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(lookup(c.speed, c.throttle), c.value) << c.name;
    // The scale multiplies and truncates.
    write_f32(rdram(), game::kTorqueScales, 0.1f);
    EXPECT_EQ(lookup(3450, 42), static_cast<std::int16_t>(0.1f * static_cast<float>(m(3, 3))));
}

TEST_F(Drivetrain, ClutchAndEngineSpeedCases) {
    // Engine inertia 1/10, clutch capacity 2000 x 1.25 x (0.5 - clutch), gear 1's drive ratio 60.
    set_f32(race::kStepTime, 0.01f);
    set_f32(race::kEngineTorque, 50.0f);
    const float driven = f32(race::kDrivenInverseInertia);
    ASSERT_FLOAT_EQ(driven, 0.5f);
    const float coupled = 1.0f / (60.0f * 60.0f / 10.0f + 1.0f / driven);
    const struct {
        const char* name;
        std::int16_t gear;
        float clutch, engine, wheel_speed;
        float engine_after, clutch_torque, drive, inverse_inertia;
    } cases[] = {
        {"neutral: the engine runs free", 0, 0.0f, 2000.0f, 10.0f, 2005.0f, 0.0f, 0.0f, driven},
        {"clutch exactly at engagement is open", 1, 0.5f, 2000.0f, 10.0f, 2005.0f, 0.0f, 0.0f, driven},
        {"below idle: raised to idle first", 0, 1.0f, 500.0f, 0.0f, 1005.0f, 0.0f, 0.0f, driven},
        {"slipping, engine ahead: full capacity", 1, 0.0f, 3000.0f, 10.0f, 2880.0f, 1250.0f, 75000.0f, coupled},
        {"slipping, engine behind: capacity backwards", 1, 0.0f, 3000.0f, 60.0f, 3130.0f, -1250.0f, -75000.0f, coupled},
        {"reaching the wheels in the step: locked", 1, 0.0f, 1100.0f, 17.0f, 1020.0f, 50.0f, 3000.0f, coupled},
        {"half-open clutch: half capacity", 1, 0.25f, 3000.0f, 10.0f, 2942.5f, 625.0f, 37500.0f, coupled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_gear(c.gear);
        call().u32(kRace).call(game::routine::drivetrain_ratio_update);
        set_f32(race::kClutch, c.clutch);
        set_f32(race::kEngineSpeed, c.engine);
        set_f32(race::kRearWheelSpeed, c.wheel_speed);
        call().u32(kRace).call(game::routine::engine_speed_update);
        EXPECT_NEAR(f32(race::kEngineSpeed), c.engine_after, 1e-2f);
        EXPECT_FLOAT_EQ(f32(race::kClutchTorque), c.clutch_torque);
        EXPECT_FLOAT_EQ(f32(race::kDriveTorque), c.drive);
        EXPECT_FLOAT_EQ(f32(race::kCoupledInverseInertia), c.inverse_inertia);
    }
}

TEST_F(Drivetrain, DriveSplitBetweenTheRearWheels) {
    // Neutral with the clutch open: no drive; then the split is seen on a known drive torque by
    // giving the axle a drive through a locked clutch in first gear.
    const struct {
        const char* name;
        std::int8_t split;
        float left_load, right_load;
        float left_share, right_share;
        bool left_cleared, right_cleared;
    } cases[] = {
        {"no split flag: halves", 0, 300.0f, 700.0f, 0.5f, 0.5f, false, false},
        {"light axle: halves", 1, 200.0f, 250.0f, 0.5f, 0.5f, false, false},
        {"by load", 1, 300.0f, 700.0f, 0.3f, 0.7f, false, false},
        {"left wheel unloaded: all to the right, its brake dropped", 1, 0.0f, 600.0f, 0.0f, 1.0f, true, false},
        {"right wheel unloaded: all to the left", 1, 600.0f, -1.0f, 1.0f, 0.0f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_u8(rdram(), kRace + race::kAutomaticGearbox, 0);
        write_u8(rdram(), kRace + race::kLoadSplit, static_cast<std::uint8_t>(c.split));
        set_f32(race::kTyreForces + 24 + 4, c.left_load);
        set_f32(race::kTyreForces + 36 + 4, c.right_load);
        set_gear(1);
        set_f32(race::kClutch, 0.0f);
        set_f32(race::kThrottle, 1.0f);
        set_f32(race::kStepTime, 0.01f);
        set_f32(race::kEngineSpeed, 1100.0f);
        const std::uint32_t rear = kRace + race::kWheelRecords + 2 * race::kWheelRecordSize;
        write_f32(rdram(), rear + race::kWheelSpin, 17.0f);
        write_f32(rdram(), rear + race::kWheelRecordSize + race::kWheelSpin, 17.0f);
        set_f32(race::kWheelTorques + 8, -7.0f);
        set_f32(race::kWheelTorques + 12, -9.0f);
        call().u32(kRace).call(game::routine::vehicle_drivetrain_update);
        const float drive = f32(race::kDriveTorque);
        ASSERT_GT(drive, 0.0f);
        EXPECT_NEAR(f32(race::kWheelTorques + 8), (c.left_cleared ? 0.0f : -7.0f) + c.left_share * drive, 1e-2f);
        EXPECT_NEAR(f32(race::kWheelTorques + 12), (c.right_cleared ? 0.0f : -9.0f) + c.right_share * drive, 1e-2f);
        // Each driven wheel carries half of the coupled inertia.
        EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), rear + race::kWheelInverseInertia),
                        2.0f * f32(race::kCoupledInverseInertia));
    }
}

TEST_F(Drivetrain, ReverseAndTopGearTorque) {
    write_f32(rdram(), game::kAutoGearboxTorque, 0.5f);
    write_f32(rdram(), game::kSpeedIndexFactors + 4, 2.0f);  // reverse reads the map at twice the speed
    set_f32(race::kThrottle, 1.0f);
    set_f32(race::kEngineSpeed, 2300.0f);
    const float scale = 0.1f;
    const auto expected = [&](std::int32_t speed_index) {
        const std::int32_t m8 = synthetic_torque_map_value(8, speed_index / 1150);
        const std::int32_t m9 = synthetic_torque_map_value(9, speed_index / 1150);
        return static_cast<float>(static_cast<std::int16_t>(scale * static_cast<float>(m8 + (13 * (m9 - m8)) / 14)));
    };
    set_gear(4);
    call().u32(kRace).call(game::routine::engine_torque_update);
    EXPECT_FLOAT_EQ(f32(race::kEngineTorque), expected(2300));
    set_gear(3);
    call().u32(kRace).call(game::routine::engine_torque_update);
    EXPECT_FLOAT_EQ(f32(race::kEngineTorque), 0.5f * expected(2300));
    set_gear(-1);
    call().u32(kRace).call(game::routine::engine_torque_update);
    EXPECT_FLOAT_EQ(f32(race::kEngineTorque), 0.5f * expected(4600));
    call().u32(kRace).call(game::routine::drivetrain_ratio_update);
    EXPECT_FLOAT_EQ(f32(race::kDriveRatio), -3.0f * 20.0f);
    // Crashed: no throttle at all.
    write_u8(rdram(), kRace + race::kCrashed, 1);
    call().u32(kRace).call(game::routine::engine_torque_update);
    EXPECT_FLOAT_EQ(f32(race::kEngineTorque),
                    0.5f * static_cast<float>(static_cast<std::int16_t>(
                               scale * static_cast<float>(synthetic_torque_map_value(0, 2)))));
}

TEST_F(Drivetrain, AutomaticGearboxShiftsUpFromRestAtTheTablesSpeeds) {
    // Upshift at 5000 x 1 x 0.25 x (3 + throttle) = 5000 at full throttle; at most one shift per
    // second of the vehicle clock.
    const float upshift = 5000.0f;
    struct Shift {
        std::int16_t to;
        float engine_before;
        float previous_engine;
        float time;
    };
    std::vector<Shift> shifts;
    std::int16_t last_gear = 0;
    float previous_engine = 0.0f, engine = 0.0f;
    for (int n = 0; n < 60 * 60 && last_gear < 4; ++n) {
        previous_engine = engine;
        engine = f32(race::kEngineSpeed);
        step(1.0f, 0.0f, 0.0f, 1);
        if (gear() != last_gear && last_gear != 0) {
            shifts.push_back({gear(), engine, previous_engine, static_cast<float>(n) * kStepSeconds});
        }
        last_gear = gear();
    }
    ASSERT_EQ(shifts.size(), 3u) << "gear reached: " << last_gear;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shifts[i].to, static_cast<std::int16_t>(i + 2));
        EXPECT_GT(shifts[i].engine_before, upshift);
        // Within one step of crossing the upshift speed (the timer allowing).
        if (i > 0 && shifts[i].time - shifts[i - 1].time > 1.0f + kStepSeconds) {
            EXPECT_LE(shifts[i].previous_engine, upshift);
        }
        if (i > 0) {
            EXPECT_GE(shifts[i].time - shifts[i - 1].time, 1.0f);
        }
    }
    EXPECT_GT(runtime::mem_s16(rdram(), kRace + race::kEngineReadout), 0);
}

// The gear ratios and the rear wheels' drive grip are read by the vehicle's type, the row a
// player's vehicle set-up gives it: 0 to 7, and 6 for every player in game type 6 (odd types
// shift by hand). Each type's car, standing on the plane, drives away on a held throttle in
// first gear: its drive ratio is gear 1's 3 x the final drive 20 x the drivetrain factor 1, and
// within half a second it is moving (more than a unit from where it stood, faster than a unit a
// second). A type whose rows read 0 (ratio 0, grip 0) stands still whatever the throttle: the
// closed clutch couples the engine through a ratio of 0, which holds it down, and the speed
// stays 0.
TEST_F(Drivetrain, EveryVehicleTypeTheSetUpCanGiveDrivesAwayOnTheThrottle) {
    for (std::uint32_t type = 0; type < test_support::kSyntheticVehicleTypes; ++type) {
        SCOPED_TRACE("vehicle type " + std::to_string(type));
        write_u8(rdram(), kRace + race::kVehicleType, static_cast<std::uint8_t>(type));
        write_u8(rdram(), kRace + race::kAutomaticGearbox, (type & 1) == 0 ? 1 : 0);
        place(0.0f, 1.0f, 0.0f);
        step(1.0f, 0.0f, 0.0f, 1);
        EXPECT_EQ(gear(), 1);
        EXPECT_FLOAT_EQ(f32(race::kDriveRatio), 3.0f * 20.0f);
        for (int n = 1; n < 30; ++n) step(1.0f, 0.0f, 0.0f, 1);
        const float moved = std::hypot(f32(race::kPosition), f32(race::kPosition + 8));
        EXPECT_GT(moved, 1.0f);
        EXPECT_GT(f32(race::kSpeed), 1.0f);
    }
}

}  // namespace
}  // namespace vehicle_simulation_test
