// One vehicle's physics step on the synthetic handling: the handling set-up's loads, box and
// lookups; the step's controls; the crash check; the wheel contact and integration steps; and
// whole runs over a flat ground (the ground probe a recording fake over the plane y = 0):
// settling, free fall, coasting, mirrored steering and the orientation's drift.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core_services/vec3_values.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace vehicle_simulation_test {
namespace {

namespace race = game::race;
namespace vehicle = game::vehicle;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// The weight as a force: the rig's vehicle has mass 100, which the handling test checks against
// kMass. Loads, brake capacities and the stored gravity vector are all expected as fractions or
// multiples of this value.
constexpr float kWeight = test_support::kSyntheticGravity * 100.0f;

// Guest address of wheel record k, for k from 0 to 3. Records 0 and 1 are the front axle and 2 and
// 3 the rear, which is the split the load test relies on.
std::uint32_t wheel(std::uint32_t k) { return kRace + race::kWheelRecords + race::kWheelRecordSize * k; }

// Fixture for the single-vehicle tests. Each one starts at height 0.75, where the springs already
// carry the weight on the flat ground, so a test that steps from there does not begin with a drop
// or a bounce.
class VehicleStep : public VehiclePhysicsTest {
protected:
    void SetUp() override { place(0.0f, 0.75f, 0.0f); }
    float wheel_f32(std::uint32_t k, std::uint32_t field) { return mem_f32(rdram(), wheel(k) + field); }
    game::Vec3 vec(std::uint32_t offset) { return game::read_vec3(rdram(), kRace + offset); }
    void set_vec(std::uint32_t offset, const game::Vec3& v) { game::write_vec3(rdram(), kRace + offset, v); }
    // Holds the same controls for the given number of steps. The tests count 60 steps to the
    // second, so run(600, ...) is ten seconds of driving.
    void run(int steps, float throttle, float brake, float steering, std::int8_t gear = 1) {
        for (int n = 0; n < steps; ++n) step(throttle, brake, steering, gear);
    }
};

// --- Handling set-up ---------------------------------------------------------------------------

TEST_F(VehicleStep, HandlingLoadsComeFromTheOtherAxlesDistance) {
    // Rear wheels moved to z = -3: wheelbase 8; a front wheel carries 0.5 x 3 / 8 of the weight
    // and a rear wheel 0.5 x 5 / 8.
    write_f32(rdram(), kParameterBlock + game::vehicle_params::kMountPoints + 24 + 8, -3.0f);
    // Mount points are 12 bytes each, so 24 and 36 are the two rear wheels and the extra 8 reaches
    // z. Both must be written before the set-up call, which derives everything below from them.
    write_f32(rdram(), kParameterBlock + game::vehicle_params::kMountPoints + 36 + 8, -3.0f);
    call().u32(kRace).call(game::routine::vehicle_handling_setup);
    EXPECT_FLOAT_EQ(f32(race::kWheelbase), 8.0f);
    for (std::uint32_t k = 0; k < 4; ++k) {
        // With the front wheels at z = 5, a front wheel gets 0.5 x 3 / 8 = 0.1875 of the weight
        // and a rear wheel 0.3125. Two of each add up to exactly the whole weight.
        const float load = k < 2 ? 0.5f * (3.0f * kWeight / 8.0f) : 0.5f * (5.0f * kWeight / 8.0f);
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(wheel_f32(k, race::kWheelStaticLoad), load);
        // Stiffness is divided by the load and the peak slip multiplied by it, so their product is
        // 3 for every wheel however the weight is shared out.
        EXPECT_FLOAT_EQ(wheel_f32(k, race::kWheelStiffness), 8000.0f / load);
        EXPECT_FLOAT_EQ(wheel_f32(k, race::kWheelPeakSlip), load * 3.0f / 8000.0f);
        // Unlike the static loads, brake capacity does not depend on the axle: each wheel gets
        // half the weight even with the rear wheels moved.
        EXPECT_FLOAT_EQ(f32(race::kBrakeCapacities + 4 * k), 0.5f * kWeight);
    }
    EXPECT_FLOAT_EQ(f32(race::kMass), 100.0f);
    EXPECT_FLOAT_EQ(f32(race::kWeight), kWeight);
    // Gravity is stored as a force on the whole vehicle, not as an acceleration, and points down
    // the y axis.
    EXPECT_FLOAT_EQ(f32(race::kGravityWorld + 4), -kWeight);
    EXPECT_FLOAT_EQ(f32(race::kDrivenInverseInertia), 0.5f);
    EXPECT_FLOAT_EQ(f32(race::kMaximumSteering), 0.5f);
}

// A model whose wheel-data word names no parameter block in RAM (none at all, one running past
// the end of RAM, one whose wheel record lies outside it) would have the set-up read at
// guest address 0: the vehicle keeps the block its record names, with one record each; with no
// usable block there either, the set-up reads none and leaves the record's block as it was.
TEST_F(VehicleStep, HandlingOfAModelWithoutAParameterBlockKeepsTheBlockTheRecordNames) {
    constexpr std::uint32_t kModel = 3;
    // This block lies wholly inside RAM and starts with good wheel pointers, so only the one entry
    // spoiled below can make it unusable.
    constexpr std::uint32_t kStrayBlock = kRigScratch + 0x100;
    for (std::uint32_t k = 0; k < 4; ++k)
        write_u32(rdram(), kStrayBlock + game::vehicle_params::kWheelSpecs + 4 * k,
                  mem_u32(rdram(), kParameterBlock + game::vehicle_params::kWheelSpecs + 4 * k));
    // Entry 2 of the wheel pointers is cleared while the other three stay good: a single bad wheel
    // record is enough to turn down the whole block.
    write_u32(rdram(), kStrayBlock + game::vehicle_params::kWheelSpecs + 8, 0);
    write_u8(rdram(), kRace + race::kModel, kModel);
    // Taken from the set-up the rig has already run with the good block, as the value each
    // fallback has to reproduce.
    const float wheelbase = f32(race::kWheelbase);
    // The second address starts 16 bytes before the end of 8 MB of RAM at 0x80800000, so the block
    // begins inside and runs out of it.
    for (const std::uint32_t block : {0u, 0x807FFFF0u, kStrayBlock}) {
        SCOPED_TRACE(block);
        write_u32(rdram(), game::kWheelData + 4 * kModel, block);
        write_u32(rdram(), kRace + race::kParams, kParameterBlock);
        // Cleared so that the check below proves the set-up ran on the kept block. A set-up that
        // did nothing would otherwise pass with the old wheelbase still in place.
        write_f32(rdram(), kRace + race::kWheelbase, 0.0f);
        testing::internal::CaptureStdout();
        call().u32(kRace).call(game::routine::vehicle_handling_setup);
        const std::string records = testing::internal::GetCapturedStdout();
        EXPECT_EQ(mem_u32(rdram(), kRace + race::kParams), kParameterBlock);
        EXPECT_FLOAT_EQ(f32(race::kWheelbase), wheelbase);
        EXPECT_EQ(records.find("VEHICLE_DATA_BOUNDED"), 0u) << records;
        // The first line break being the last character means exactly one record was printed.
        // Empty output would also satisfy this, since npos equals size() - 1 when the size is 0,
        // so the check before it is the one that demands a record.
        EXPECT_EQ(records.find('\n'), records.size() - 1) << records;

        // The model's table word is still the bad one, so now neither source gives a block. The
        // wheelbase worked out in the first half must survive the call.
        write_u32(rdram(), kRace + race::kParams, 0);
        testing::internal::CaptureStdout();
        call().u32(kRace).call(game::routine::vehicle_handling_setup);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("not set up"), std::string::npos);
        EXPECT_EQ(mem_u32(rdram(), kRace + race::kParams), 0u);
        EXPECT_FLOAT_EQ(f32(race::kWheelbase), wheelbase);
    }
}

TEST_F(VehicleStep, HandlingBoxRadiusAndLookups) {
    // Moving the rear face to 7 while the front stays at 6 makes the box lopsided, so a radius
    // taken from the front corners, or from half the length, would be found out.
    write_f32(rdram(), game::kCollisionBoxes + 4, 7.0f);  // longer behind than in front
    write_u8(rdram(), game::kRowDefaultsColumn4 + 13 * 4, 1);
    // Row 1 gets a factor different from row 0's 0.5, so the result shows which row was read.
    write_f32(rdram(), game::kAirControlFactors + 4, 0.9f);
    write_u16(rdram(), kRace + race::kVehicleNumber, 3);
    write_u8(rdram(), kRace + race::kDriverKind, 1);
    call().u32(kRace).call(game::routine::vehicle_handling_setup);
    const float corners[4][3] = {{3.5f, 1.5f, 6.0f}, {-3.5f, 1.5f, 6.0f}, {3.5f, 1.5f, -7.0f}, {-3.5f, 1.5f, -7.0f}};
    for (std::uint32_t k = 0; k < 4; ++k)
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(f32(race::kCollisionCorners + 12 * k + 4 * i), corners[k][i]);
    // The radius reaches the farthest corner, here a rear one: 7 squared + 3.5 squared + 1.5
    // squared = 63.5, giving about 7.97.
    EXPECT_FLOAT_EQ(f32(race::kContactRadius), std::sqrt(49.0f + 12.25f + 2.25f));
    // A computer driver uses row 0 whatever its index; a player row index + 1.
    EXPECT_FLOAT_EQ(f32(race::kAirControlFactor), 0.5f);
    // Only the driver kind changes between the two set-ups, so the step from 0.5 to 0.9 comes from
    // that byte alone.
    write_u8(rdram(), kRace + race::kDriverKind, 2);
    call().u32(kRace).call(game::routine::vehicle_handling_setup);
    EXPECT_FLOAT_EQ(f32(race::kAirControlFactor), 0.9f);

    const struct {
        std::int8_t grip_class;
        float bias;
    } biases[] = {{4, 0.75f}, {3, 0.5f}, {1, -0.25f}, {2, -0.5f}, {0, 0.0f}, {5, 0.0f}, {-1, 0.0f}};
    // The lookup returns its answer in floating-point register 0. Classes outside 1 to 4 give no
    // bias; the -1 case is stored as the byte 0xFF.
    for (const auto& b : biases) {
        write_u8(rdram(), kRace + race::kGripClass, static_cast<std::uint8_t>(b.grip_class));
        call().u32(kRace).call(game::routine::vehicle_grip_bias_lookup);
        EXPECT_EQ(runtime::fpr_float(ctx(), 0), b.bias) << int{b.grip_class};
    }
    // The cheat's mass offset is signed: -3 takes 3 x 10 off the mass.
    write_u8(rdram(), game::g_cheat_mass_offset.address, 0xFD);
    // 0xFD is -3 as a signed byte, so the mass is 100 - 30 = 70. Read as unsigned it would be 253
    // and the mass would come out as 2630.
    call().u32(kRace).call(game::routine::vehicle_mass_compute);
    EXPECT_FLOAT_EQ(runtime::fpr_float(ctx(), 0), 70.0f);
}

// --- Controls ----------------------------------------------------------------------------------

TEST_F(VehicleStep, ControlValuesFromTheRawInputs) {
    const struct {
        const char* name;
        float brake_input;
        std::int32_t tick;
        std::int8_t finished, frozen, players_finished;
        float throttle, clutch, brake;
        std::int16_t gear;
    } cases[] = {
        {"driving", 0.3f, 5, 0, 0, 0, 0.7f, 0.0f, 0.3f, 2},
        {"brake exactly at the threshold stays", 0.95f, 5, 0, 0, 0, 0.7f, 0.0f, 0.95f, 2},
        {"brake above the threshold is full", 0.96f, 5, 0, 0, 0, 0.7f, 0.0f, 1.0f, 2},
        {"before the start: neutral, clutch open, full brake", 0.3f, -1, 0, 0, 0, 0.7f, 1.0f, 1.0f, 0},
        {"finished: held by the finished brake", 0.3f, 5, 1, 0, 0, 0.0f, 1.0f, 0.6f, 2},
        {"every player finished", 0.3f, 5, 0, 0, 1, 0.0f, 1.0f, 0.6f, 2},
        {"frozen controls", 0.3f, 5, 0, 1, 0, 0.0f, 1.0f, 0.8f, 2},
    };
    // With the manual gearbox the selected gear is engaged at once, which is why the loop can
    // expect the gear and the requested gear to be equal in every case.
    write_u8(rdram(), kRace + race::kAutomaticGearbox, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_u8(rdram(), kVehicle + vehicle::kFinished, static_cast<std::uint8_t>(c.finished));
        write_u8(rdram(), game::g_parts_not_wanted.address, static_cast<std::uint8_t>(c.frozen));
        write_u8(rdram(), game::g_players_finished.address, static_cast<std::uint8_t>(c.players_finished));
        // All inputs are written again for each case, so no row depends on what the row before it
        // left behind.
        set_f32(race::kThrottleInput, 0.7f);
        set_f32(race::kBrakeInput, c.brake_input);
        set_f32(race::kClutchInput, 0.0f);
        write_u8(rdram(), kRace + race::kGearInput, 2);
        // A negative tick stands for the time before the start. In that case the throttle still
        // passes through at 0.7, but neutral and the open clutch keep it from driving the wheels.
        write_u32(rdram(), kRace + race::kLastStepTick, static_cast<std::uint32_t>(c.tick));
        call().u32(kRace).call(game::routine::vehicle_controls_apply);
        EXPECT_FLOAT_EQ(f32(race::kThrottle), c.throttle);
        EXPECT_FLOAT_EQ(f32(race::kClutch), c.clutch);
        EXPECT_FLOAT_EQ(f32(race::kBrake), c.brake);
        EXPECT_EQ(mem_s16(rdram(), kRace + race::kGear), c.gear);
        EXPECT_EQ(mem_s16(rdram(), kRace + race::kRequestedGear), c.gear);
    }
    // With the automatic gearbox the selector only asks.
    write_u8(rdram(), kVehicle + vehicle::kFinished, 0);
    write_u8(rdram(), game::g_parts_not_wanted.address, 0);
    write_u8(rdram(), game::g_players_finished.address, 0);
    write_u8(rdram(), kRace + race::kAutomaticGearbox, 1);
    write_u8(rdram(), kRace + race::kGearInput, 3);
    call().u32(kRace).call(game::routine::vehicle_controls_apply);
    EXPECT_EQ(mem_s16(rdram(), kRace + race::kRequestedGear), 3);
    // The gear is still the 2 left by the last table row, while the request has moved on to 3.
    EXPECT_EQ(mem_s16(rdram(), kRace + race::kGear), 2);
}

TEST_F(VehicleStep, BrakeTorqueOpposesTheSpinAndFadesWhenStill) {
    // Slope 0.1, brake 0.5, capacity 1600: full torque 800.
    const float spins[] = {10.0f, 2.0f, 1.999f, -2.0f, -10.0f, 25.0f, 5.0f};
    // The ramp is slope x spin, held between -1 and 1, and 0 below a spin of 2. So 5 gives 0.5, 25
    // would give 2.5 but is held at 1, and 1.999 gives nothing although 2.0 gives 0.2.
    const float ramps[] = {1.0f, 0.2f, 0.0f, -0.2f, -1.0f, 1.0f, 0.5f};
    // The other wheels are kept still, and only wheel 1 is spun and read back, at torque offset 4.
    for (std::uint32_t k = 0; k < 4; ++k) write_f32(rdram(), wheel(k) + race::kWheelSpin, 0.0f);
    for (std::size_t i = 0; i < std::size(spins); ++i) {
        write_f32(rdram(), wheel(1) + race::kWheelSpin, spins[i]);
        set_f32(race::kBrakeInput, 0.5f);
        // A tick of 0 or more keeps the full brake used before the start from replacing the 0.5
        // under test.
        write_u32(rdram(), kRace + race::kLastStepTick, 5);
        call().u32(kRace).call(game::routine::vehicle_controls_apply);
        EXPECT_FLOAT_EQ(f32(race::kWheelTorques + 4), ramps[i] * -800.0f) << spins[i];
    }
}

TEST_F(VehicleStep, ZeroStepTimeLeavesTheInverseAtZero_Mend) {
    // The inverse must be 0 for a negative step as well as for a zero one: a plain division would
    // give infinity for 0 and a negative rate for -0.01.
    for (float dt : {0.0f, -0.01f}) {
        set_f32(race::kStepSeconds, dt);
        call().u32(kRace).call(game::routine::vehicle_controls_apply);
        EXPECT_EQ(f32(race::kInverseStepTime), 0.0f) << dt;
    }
    // A whole step of length 0 (a vehicle stepped twice in one tick) then normal steps: the pose
    // stays finite.
    run(30, 1.0f, 0.0f, 0.2f);
    // The vehicle is already moving and turning here, so the zero-length step has real velocities
    // and rates to work on. The 30 steps after it give any infinity or NaN time to spread into the
    // pose.
    write_f32(rdram(), kRace + race::kStepSeconds, 0.0f);
    call().u32(kRace).call(game::routine::vehicle_step_run);
    run(30, 1.0f, 0.0f, 0.2f);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(f32(race::kPosition + 4 * i)));
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_TRUE(std::isfinite(f32(race::kOrientation + 4 * i)));
}

TEST_F(VehicleStep, CrashedVehicleRunsWithItsControlsCut) {
    write_u8(rdram(), kRace + race::kCrashed, 1);
    // A spin of 20 is past the point where the brake ramp reaches 1, so the torque has its full
    // size of 0.5 x 1600 = 800, against the spin.
    write_f32(rdram(), wheel(0) + race::kWheelSpin, 20.0f);
    step(1.0f, 0.5f, 0.5f);
    EXPECT_EQ(f32(race::kSteering), 0.0f);
    EXPECT_EQ(f32(race::kThrottle), 0.0f);
    EXPECT_EQ(f32(race::kBrake), 0.0f);
    EXPECT_EQ(f32(race::kClutch), 0.0f);
    // The wheel torque was computed from the brake before the cut.
    EXPECT_FLOAT_EQ(f32(race::kWheelTorques), -800.0f);
}

TEST_F(VehicleStep, SummariesAfterTheStep) {
    // The pair contacts push (1, 2, 3) into the external force during the step.
    pair_contacts->on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
        game::write_vec3(rdram, r + race::kExternalForce, {1.0f, 2.0f, -3.0f});
    });
    // The engine note rule checked below is the manual gearbox one, so the automatic has to be off
    // before the step.
    write_u8(rdram(), kRace + race::kAutomaticGearbox, 0);
    write_u16(rdram(), kRace + race::kEngineNote, 0);
    write_f32(rdram(), game::kStepReadoutFactors, 0.1f);  // idle reads 100
    step(1.0f, 0.0f, 0.0f, 1);
    EXPECT_EQ(mem_s16(rdram(), kRace + race::kEngineNote), 1);  // manual, throttle, readout low
    EXPECT_EQ(mem_s16(rdram(), kRace + race::kEngineReadout),
              static_cast<std::int16_t>(1.0f * (0.1f * f32(race::kEngineSpeed))));
    // The end of the step moves the external force into the previous one and clears it, so a push
    // counts for one step only. The extents keep the largest and smallest value seen for each
    // component.
    const game::Vec3 previous = vec(race::kPreviousExternalForce);
    EXPECT_EQ(previous.x, 1.0f);
    EXPECT_EQ(previous.z, -3.0f);
    EXPECT_EQ(vec(race::kExternalForce).y, 0.0f);
    EXPECT_EQ(vec(race::kExternalForceMaximum).y, 2.0f);
    EXPECT_EQ(vec(race::kExternalForceMinimum).z, -3.0f);
    step(0.2f, 0.0f, 0.0f, 1);
    // The gearbox and gear are the same as before; with the throttle down from 1.0 to 0.2 the note
    // goes from 1 to 3.
    EXPECT_EQ(mem_s16(rdram(), kRace + race::kEngineNote), 3);
    // A computer driver's extents never change.
    write_u8(rdram(), kRace + race::kDriverKind, 1);
    pair_contacts->on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        game::write_vec3(rdram, runtime::arg_u32(rdram, ctx, 0) + race::kExternalForce, {9.0f, 9.0f, -9.0f});
    });
    step(0.2f, 0.0f, 0.0f, 1);
    // These pushes would have moved the extents to 9 and -9 for a player, so the old 2 and -3 show
    // that the update was skipped.
    EXPECT_EQ(vec(race::kExternalForceMaximum).y, 2.0f);
    EXPECT_EQ(vec(race::kExternalForceMinimum).z, -3.0f);
}

// --- Crash check -------------------------------------------------------------------------------

class CrashCheck : public VehicleStep {
protected:
    // Clears every input of the crash rules after the base placement, so that each test can raise
    // one cause at a time and knows what triggered the flag.
    void SetUp() override {
        VehicleStep::SetUp();
        for (std::uint32_t i = 0; i < 4; ++i) set_f32(race::kCarriedCompressions + 4 * i, 0.0f);
        set_vec(race::kNetForce, {0.0f, 0.0f, 0.0f});
        set_f32(race::kSpeed, 0.0f);
        set_f32(race::kAngularVelocity + 4, 0.0f);
    }
    void check() { call().u32(kRace).call(game::routine::vehicle_impact_update); }
    int crashed() { return mem_s8(rdram(), kRace + race::kCrashed); }
};

TEST_F(CrashCheck, BumpLevelIsTheHighestAnyWheelReaches) {
    // Thresholds 0.5, 1.0, 2.0, strict.
    const struct {
        float c[4];
        int level;
    } cases[] = {{{0.5f, 0.0f, 0.0f, 0.0f}, 0},  {{0.51f, 0.0f, 0.0f, 0.0f}, 1}, {{0.0f, 1.0f, 0.7f, 0.0f}, 1},
                 {{0.0f, 1.01f, 0.0f, 0.0f}, 2}, {{0.6f, 0.0f, 0.0f, 2.5f}, 3},  {{2.5f, 1.5f, 0.6f, 0.0f}, 3}};
    // A compression equal to a threshold stays on the lower level, so 1.0 gives 1 and 1.01 gives
    // 2. The last two rows put the highest wheel last and then first: a later wheel may raise the
    // level but must not lower it.
    for (const auto& c : cases) {
        for (std::uint32_t k = 0; k < 4; ++k) set_f32(race::kCarriedCompressions + 4 * k, c.c[k]);
        check();
        EXPECT_EQ(mem_s8(rdram(), kRace + race::kBumpLevel), c.level) << c.c[0] << " " << c.c[1] << " " << c.c[3];
    }
}

TEST_F(CrashCheck, ImpactSpeedAndSpinRules) {
    // Impact threshold 20000; tyre forces above 0.5 of it count, four of them take off 0.9 of
    // their sum, three 0.6.
    const struct {
        const char* name;
        // Four wheels at 12000 take off 0.9 x 48000 = 43200, leaving 6800 of 50000, below the
        // threshold. Three take off 0.6 x 36000 = 21600, leaving 28400, which crashes. A tyre
        // force of exactly 10000 is not above half the threshold, so nothing comes off 30000.
        float impact, tyre, speed, yaw;
        int tyres;
        std::int32_t game_type;
        bool invulnerable_player;
        int crashed;
    } cases[] = {
        {"calm", 19000.0f, 0.0f, 100.0f, 1.0f, 0, 0, false, 0},
        {"speed exactly 400 and spin exactly 10", 0.0f, 0.0f, 400.0f, 10.0f, 0, 0, false, 0},
        {"spin exactly -10", 0.0f, 0.0f, 10.0f, -10.0f, 0, 0, false, 0},
        {"too fast", 0.0f, 0.0f, 400.5f, 0.0f, 0, 0, false, 1},
        {"spinning", 0.0f, 0.0f, 10.0f, 10.5f, 0, 0, false, 1},
        {"hard impact", 30000.0f, 0.0f, 10.0f, 0.0f, 0, 0, false, 1},
        {"hard impact carried by four wheels", 50000.0f, 12000.0f, 10.0f, 0.0f, 4, 0, false, 0},
        {"carried by three wheels: less relief", 50000.0f, 12000.0f, 10.0f, 0.0f, 3, 0, false, 1},
        {"tyres at half the threshold do not count", 30000.0f, 10000.0f, 10.0f, 0.0f, 4, 0, false, 1},
        {"game type 6 never crashes by impact", 30000.0f, 0.0f, 500.0f, 20.0f, 0, 6, false, 0},
        {"an invulnerable player", 30000.0f, 0.0f, 500.0f, 20.0f, 0, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is cleared before each case so that a crash in one row cannot be read as the
        // result of the next.
        write_u8(rdram(), kRace + race::kCrashed, 0);
        set_vec(race::kNetForce, {0.0f, c.impact, 0.0f});
        // The first c.tyres wheels get the force and the rest are set to zero, which also wipes
        // what the previous case wrote.
        for (int k = 0; k < 4; ++k) set_vec(race::kTyreForces + 12 * k, {0.0f, k < c.tyres ? c.tyre : 0.0f, 0.0f});
        set_f32(race::kSpeed, c.speed);
        set_f32(race::kAngularVelocity + 4, c.yaw);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        write_u8(rdram(), game::g_invulnerable_players.address, c.invulnerable_player ? 1 : 0);
        check();
        EXPECT_EQ(crashed(), c.crashed);
    }
    // The crashes above all happen in game type 0, which does not score them.
    EXPECT_TRUE(score_event->calls().empty());
}

TEST_F(CrashCheck, RoofAndRollRulesNeedAHardLanding) {
    // Up-axis limits: roof -0.5, roll 0.3. Wheels 1 and 2 hanging 4 clear count one more.
    const auto lie = [&](float up_y, float speed, bool hanging, float landing) {
        write_u8(rdram(), kRace + race::kCrashed, 0);
        // Offset 16 is the y component of the second orientation row, the height part of the
        // body's up axis: 1 when upright, -1 when upside down.
        set_f32(race::kOrientation + 16, up_y);
        set_f32(race::kSpeed, speed);
        for (std::uint32_t k = 0; k < 4; ++k)
            set_f32(race::kClearances + 4 * k, hanging && (k == 1 || k == 2) ? 4.0f : 0.0f);
        // The landing is a downward force on wheel 3 alone, so one wheel is enough to satisfy the
        // hard landing rule. The limit is strict: -700 does not count and -701 does.
        for (std::uint32_t k = 0; k < 4; ++k)
            set_vec(race::kWheelContactForces + 12 * k, {0.0f, k == 3 ? landing : 0.0f, 0.0f});
        check();
    };
    // In game type 6 the impact, speed and spin rules do not apply, so any crash seen below comes
    // from the roof and roll rules.
    write_u32(rdram(), game::g_game_type.address, 6);
    lie(-0.9f, 1.0f, false, -700.0f);
    EXPECT_EQ(crashed(), 0) << "no contact force below -700";
    lie(-0.9f, 1.0f, false, -701.0f);
    EXPECT_EQ(crashed(), 1) << "on the roof";
    // The up axis of 0.9 is well clear of the roll limit, so this crash rests on the hanging
    // wheels and the low speed. The same pose at speed 60, further down, does not crash.
    lie(0.9f, 30.0f, true, -701.0f);
    EXPECT_EQ(crashed(), 1) << "on its side, slow";
    lie(0.2f, 60.0f, true, -701.0f);
    EXPECT_EQ(crashed(), 1) << "rolled over below speed 100";
    EXPECT_EQ(mem_s8(rdram(), kRace + race::kTipped), 1);
    lie(0.2f, 150.0f, true, -701.0f);
    EXPECT_EQ(crashed(), 0) << "rolling fast: only tipped";
    EXPECT_EQ(mem_s8(rdram(), kRace + race::kTipped), 1);
    lie(0.9f, 60.0f, true, -701.0f);
    EXPECT_EQ(crashed(), 0);
    // The tipped flag goes back to 0 once the up axis is above the roll limit, so it describes the
    // current check and does not build up like a crash.
    EXPECT_EQ(mem_s8(rdram(), kRace + race::kTipped), 0);
    // Game type 6 scores each of the three crashes with (vehicle, vehicle, -1).
    ASSERT_EQ(score_event->calls().size(), 3u);
    EXPECT_EQ(score_event->calls()[0].args[0], 0u);
    EXPECT_EQ(score_event->calls()[0].args[2], 0xFFFFFFFFu);
    // An invulnerable player is still crashed by the roof rule; other game types do not score.
    write_u32(rdram(), game::g_game_type.address, 0);
    write_u8(rdram(), game::g_invulnerable_players.address, 1);
    lie(-0.9f, 1.0f, false, -701.0f);
    EXPECT_EQ(crashed(), 1);
    EXPECT_EQ(score_event->calls().size(), 3u);
    // A vehicle leaving the race is not checked at all.
    write_u8(rdram(), kRace + race::kCrashed, 0);
    // The roof pose and the hard landing from the last call are still in place, so the state byte
    // is the only thing that keeps this check from crashing the vehicle.
    write_u8(rdram(), kVehicle + vehicle::kState, 1);
    check();
    EXPECT_EQ(crashed(), 0);
}

// --- Wheel contact and integration steps ------------------------------------------------------

TEST_F(VehicleStep, CompressionClipLiftsTheBodyByTheLargestExcess) {
    const float carried[] = {0.9f, 0.7f, 1.2f, 0.6f};
    for (std::uint32_t k = 0; k < 4; ++k) set_f32(race::kCarriedCompressions + 4 * k, carried[k]);
    // Without any velocity the integration adds no movement of its own, and the change in height
    // is the lift alone.
    set_vec(race::kLinearVelocity, {0.0f, 0.0f, 0.0f});
    set_vec(race::kAngularVelocity, {0.0f, 0.0f, 0.0f});
    const float y = f32(race::kPosition + 4);
    call().u32(kRace).call(game::routine::vehicle_dynamics_integrate);
    // Wheels 0 and 2 are brought back to 0.5, an excess of 0.4 and 0.7, while 0.7 and 0.6 are left
    // alone. The body rises by the larger excess, 0.7, not by the sum of 1.1.
    const float expected[] = {0.5f, 0.7f, 0.5f, 0.6f};
    for (std::uint32_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(f32(race::kCarriedCompressions + 4 * k), expected[k]) << k;
    EXPECT_NEAR(f32(race::kPosition + 4) - y, 0.7f, 1e-6f);
    // The wheel points ride on the carried compressions.
    EXPECT_NEAR(f32(race::kWheelPoints + 12 + 4), f32(race::kPosition + 4) - 1.0f + 0.7f, 1e-5f);
}

TEST_F(VehicleStep, WheelWithoutGroundIsOffTheGround) {
    // No surface: the probe answers the point's height plus 200.
    ground_probe->on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The probe takes the point as argument 1 and writes the ground position and the surface
        // through arguments 2 and 3. A surface of 0 means that nothing was found.
        const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
        write_f32(rdram, runtime::arg_u32(rdram, ctx, 2) + 4, mem_f32(rdram, point + 4) + 200.0f);
        write_u32(rdram, runtime::arg_u32(rdram, ctx, 3), 0);
    });
    // The controls step normally fills this in. The suspension update is called by itself here, so
    // the value for a 60 Hz step is set by hand.
    set_f32(race::kInverseStepTime, 60.0f);
    call().u32(kRace).call(game::routine::vehicle_suspension_update);
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The raw compression stops at -3 however far away the ground is, and the carried one does
        // not go below 0, so a hanging wheel cannot pull the body down.
        EXPECT_EQ(f32(race::kCompressions + 4 * k), -3.0f);
        EXPECT_EQ(f32(race::kCarriedCompressions + 4 * k), 0.0f);
        EXPECT_EQ(mem_s32(rdram(), kRace + race::kSurfaceKinds + 4 * k), 8);
        EXPECT_EQ(mem_s16(rdram(), kRace + race::kSurfaceCodes + 2 * k), 8);
        EXPECT_EQ(f32(race::kSuspensionRates + 4 * k), 40.0f);  // saturated
    }
    // Probing goes wheel by wheel in full rounds of four, and the pair contacts run as often as
    // the track collision. The number of rounds is deliberately left open.
    EXPECT_EQ(ground_probe->calls().size() % 4, 0u);
    EXPECT_EQ(pair_contacts->calls().size(), track_collision->calls().size());
}

TEST_F(VehicleStep, RowsRescaledOnlyOnEvery1024thTick) {
    for (std::int32_t t : {1023, 2047, -1, 1022, 0}) {
        // The low ten bits must all be set: true for 1023 and 2047, and for -1, whose bits are all
        // ones. 1022 and 0 are the near misses.
        const bool rescaled = (t & 0x3FF) == 0x3FF;
        // Indexes 0, 4 and 8 are the diagonal, so this is an unrotated pose with each row 1
        // percent too long, which a rescale brings back to 1.
        for (std::uint32_t i = 0; i < 9; ++i) set_f32(race::kOrientation + 4 * i, i % 4 == 0 ? 1.01f : 0.0f);
        set_vec(race::kAngularVelocity, {0.0f, 0.0f, 0.0f});
        write_u32(rdram(), kRace + race::kLastStepTick, static_cast<std::uint32_t>(t));
        call().u32(kRace).call(game::routine::vehicle_dynamics_integrate);
        EXPECT_NEAR(f32(race::kOrientation), rescaled ? 1.0f : 1.01f, 1e-6f) << t;
    }
}

TEST_F(VehicleStep, GameType4SumsTheTurnAngles) {
    set_vec(race::kAngularVelocity, {0.0f, 3.0f, 0.0f});
    set_vec(race::kRotationSums, {0.0f, 0.0f, 0.0f});
    call().u32(kRace).call(game::routine::vehicle_dynamics_integrate);
    EXPECT_EQ(vec(race::kRotationSums).y, 0.0f);
    write_u32(rdram(), game::g_game_type.address, 4);
    call().u32(kRace).call(game::routine::vehicle_dynamics_integrate);
    call().u32(kRace).call(game::routine::vehicle_dynamics_integrate);
    // The sum grows by rate x step time on each call, so two calls at 3 radians a second give 6 x
    // the step time. The earlier call in another game type added nothing.
    EXPECT_FLOAT_EQ(vec(race::kRotationSums).y, 2.0f * 3.0f * kStepSeconds);
}

// --- Whole runs on the flat -------------------------------------------------------------------

struct RowErrors {
    float length = 0.0f;  // worst |row . row - 1|
    float square = 0.0f;  // worst |row . other row|
};

// The length error is taken on the squared length, so a row 1 percent too long counts as 0.0201.
// Pairing each row with the next one, wrapping round at the last, covers all three pairs.
RowErrors row_errors(const std::uint8_t* rdram) {
    RowErrors errors;
    for (std::uint32_t r = 0; r < 3; ++r) {
        const game::Vec3 a = game::read_vec3(rdram, kRace + race::kOrientation + 12 * r);
        const game::Vec3 b = game::read_vec3(rdram, kRace + race::kOrientation + 12 * ((r + 1) % 3));
        errors.length = std::max(errors.length, std::fabs(a.x * a.x + a.y * a.y + a.z * a.z - 1.0f));
        errors.square = std::max(errors.square, std::fabs(a.x * b.x + a.y * b.y + a.z * b.z));
    }
    return errors;
}

TEST_F(VehicleStep, BrakedVehicleStaysPutOnceSettled) {
    // Ten seconds on full brake let the suspension come to rest before the reference position is
    // taken.
    run(600, 0.0f, 1.0f, 0.0f);
    const game::Vec3 settled = vec(race::kPosition);
    EXPECT_NEAR(settled.y, 0.75f, 0.05f);  // springs carry the weight at a compression of 0.25
    for (int n = 0; n < 60 * 60; ++n) {
        step(0.0f, 1.0f, 0.0f);
        const game::Vec3 p = vec(race::kPosition);
        // Each step of the following minute is compared with the settled position rather than with
        // the step before, so a slow creep adds up and is caught.
        ASSERT_NEAR(p.x, settled.x, 1e-3f) << n;
        ASSERT_NEAR(p.y, settled.y, 1e-3f) << n;
        ASSERT_NEAR(p.z, settled.z, 1e-3f) << n;
    }
}

TEST_F(VehicleStep, FreeFallGainsGravityTimesDtPerStep) {
    // High enough that the wheels do not reach the ground within the two seconds of the test, so
    // gravity is the only force expected.
    place(0.0f, 500.0f, 0.0f);
    float previous = vec(race::kWorldVelocity).y;
    for (int n = 0; n < 120; ++n) {
        step(0.0f, 0.0f, 0.0f);
        const float v = vec(race::kWorldVelocity).y;
        // Checking the change per step keeps rounding from adding up over the run, and shows that
        // the gain does not shrink as the fall gets faster.
        ASSERT_NEAR(v - previous, -test_support::kSyntheticGravity * kStepSeconds, 2e-4f) << n;
        previous = v;
    }
    EXPECT_EQ(vec(race::kWorldVelocity).x, 0.0f);
}

TEST_F(VehicleStep, CoastingStraightNeverGainsSpeed) {
    run(120, 0.0f, 1.0f, 0.0f);
    set_vec(race::kLinearVelocity, {0.0f, 0.0f, 60.0f});
    // The wheels are spun up along with the body. Left at rest under a vehicle moving at 60, they
    // would slip heavily and the run would no longer be plain coasting.
    for (std::uint32_t k = 0; k < 4; ++k) write_f32(rdram(), wheel(k) + race::kWheelSpin, 60.0f);
    float previous = 60.0f;
    for (int n = 0; n < 60 * 20; ++n) {
        // Gear 0 disconnects the engine, so it can neither push the vehicle nor hide a force that
        // adds speed.
        step(0.0f, 0.0f, 0.0f, 0);  // neutral
        const game::Vec3 v = vec(race::kWorldVelocity);
        const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
        ASSERT_LE(horizontal, previous + 1e-4f) << n;
        previous = horizontal;
    }
    // The loop would also pass for a vehicle that never slowed at all; this asks for some real
    // loss of speed.
    EXPECT_LT(previous, 60.0f);
}

TEST_F(VehicleStep, SteeringLeftAndRightGiveMirroredMotion) {
    const auto drive = [&](float steering) {
        // Both runs start from the same placement and settle for a second on the brake, so the
        // sign of the steering is the only difference between them.
        place(0.0f, 0.75f, 0.0f);
        run(60, 0.0f, 1.0f, 0.0f);
        run(180, 0.6f, 0.0f, steering);
        return vec(race::kPosition);
    };
    const game::Vec3 left = drive(0.4f);
    const game::Vec3 right = drive(-0.4f);
    // Without this, two runs that both went straight ahead would count as mirrored, with x near 0
    // in each.
    ASSERT_GT(std::fabs(left.x), 1.0f) << "the vehicle turned";
    // Only the sideways distance changes sign; the forward distance and the height must agree. The
    // allowance grows with the distance covered, plus a small fixed part for values near 0.
    EXPECT_NEAR(left.x, -right.x, 1e-3f * std::fabs(left.x) + 1e-3f);
    EXPECT_NEAR(left.z, right.z, 1e-3f * std::fabs(left.z) + 1e-3f);
    EXPECT_NEAR(left.y, right.y, 1e-3f);
}

TEST_F(VehicleStep, OrientationStaysOrthonormalForTenMinutes) {
    // Ten minutes of weaving. The rows stay square to each other throughout; their lengths are
    // put back to 1 on every 1024th tick and drift only a little in between.
    RowErrors worst;
    float worst_after_rescale = 0.0f;
    for (int n = 0; n < 60 * 60 * 10; ++n) {
        // Ten seconds at 0.3 alternate with ten at -0.2. The unequal angles keep the turns from
        // cancelling out, so the heading goes on changing through the run.
        step(0.5f, 0.0f, n % 1200 < 600 ? 0.3f : -0.2f);
        const RowErrors errors = row_errors(rdram());
        worst.length = std::max(worst.length, errors.length);
        worst.square = std::max(worst.square, errors.square);
        // The loop counter stands in for the vehicle's tick, so this relies on the two agreeing in
        // their low ten bits. It samples the rows 35 times in the 36000 steps, right after a
        // rescale.
        if ((n & 0x3FF) == 0x3FF) worst_after_rescale = std::max(worst_after_rescale, errors.length);
    }
    EXPECT_LT(worst.square, 1e-4f);
    EXPECT_LT(worst_after_rescale, 1e-4f);
    // The bound over all steps is twenty times looser than the one after a rescale, because it
    // includes the drift built up over as many as 1023 steps.
    EXPECT_LT(worst.length, 2e-3f);
    // Shows that the vehicle was really driving at the end; one standing still would keep its rows
    // square with no effort.
    EXPECT_GT(f32(race::kSpeed), 20.0f);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(f32(race::kPosition + 4 * i)));
}

}  // namespace
}  // namespace vehicle_simulation_test
