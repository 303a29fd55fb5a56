// Everything is recomputed from the tables at each placement, so a respawned vehicle starts
// from the same constants as at the start. The tyre curve is stored as its coefficients: a
// cubic of the slip that rises with the cornering stiffness and flattens to zero slope where
// the lateral force reaches the friction limit. A front wheel's static load comes from the rear
// wheel's distance to the centre and the other way round, as a beam on two supports.
#include "game/vehicle_simulation/vehicle_handling.h"

#include <array>
#include <cstdio>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// One column for each model, so this is also the distance between two rows of the air control
// table.
constexpr std::uint32_t kAirControlColumns = 13;
constexpr std::uint32_t kWheelSpecWords = 6;
// Reaches to the end of kDownshiftSpeed, so the RAM check covers the block up to and including
// that float.
constexpr std::uint32_t kParameterBlockBytes = vehicle_params::kDownshiftSpeed + 4;
constexpr float kContactMassPerWeightClass = 1000.0f;
constexpr float kSteeringLockDegrees = 540.0f;
constexpr std::uint8_t kLoadSplitFlag = 1;
constexpr std::uint8_t kRearSmoothingFlag = 2;
// A model whose kind is neither of these two values keeps the yaw factor from the table unchanged.
constexpr std::int8_t kYawAdjustUp = 0;
constexpr std::int8_t kYawAdjustDown = 2;

// Collision box entry.
constexpr std::uint32_t kBoxBytes = 16;
constexpr std::uint32_t kBoxFront = 0;
// Stored as a positive distance behind the centre; it is negated when the corners are built.
constexpr std::uint32_t kBoxRear = 4;
constexpr std::uint32_t kBoxHalfWidth = 8;
constexpr std::uint32_t kBoxHeight = 12;

std::uint32_t model(const std::uint8_t* rdram, std::uint32_t r) { return mem_u8(rdram, r + race::kModel); }
std::int32_t tuning_index(const std::uint8_t* rdram, std::uint32_t r) { return mem_s8(rdram, r + race::kTuningColumn); }
std::int32_t grip_class(const std::uint8_t* rdram, std::uint32_t r) { return mem_s8(rdram, r + race::kGripClass); }
std::int32_t weight_class(const std::uint8_t* rdram, std::uint32_t r) { return mem_s8(rdram, r + race::kWeightClass); }
// A negative index wraps round as an unsigned offset, and adding it to a base address steps
// backwards: index -1 with size 4 gives 0xFFFFFFFC, the entry just before the base. The signed
// byte reads above rely on this.
std::uint32_t signed_offset(std::int32_t index, std::uint32_t size) {
    return static_cast<std::uint32_t>(index * static_cast<std::int32_t>(size));
}

// The weight class and the cheat offset share one slope, and the tuning factor multiplies the
// whole sum. With base 1500, slope 100, class value 4, centre 3, cheat 2 and factor 1.5 the mass
// is 1.5 * (1500 + 100 + 200) = 2700.
float mass_compute(const std::uint8_t* rdram, std::uint32_t r) {
    const float slope = mem_f32(rdram, kWeightClassTerms);
    const float centre = mem_f32(rdram, kWeightClassTerms + 4);
    const std::uint32_t tuning =
        kVehicleTuningBlocks + signed_offset(tuning_index(rdram, r), vehicle_tuning::kBlockBytes);
    const float weight_class_value = mem_f32(rdram, kWeightClasses + signed_offset(weight_class(rdram, r), 4));
    const auto cheat = static_cast<float>(mem_s8(rdram, g_cheat_mass_offset.address));
    return mem_f32(rdram, tuning + vehicle_tuning::kMassFactor) *
           (mem_f32(rdram, kBaseMasses + 4 * model(rdram, r)) + slope * (weight_class_value - centre) + slope * cheat);
}

// The values do not follow the class order: class 2 lies below class 1, while 3 and 4 are
// positive. Class 0 and anything outside 1 to 4 give no bias.
float grip_bias(const std::uint8_t* rdram, std::uint32_t r) {
    switch (grip_class(rdram, r)) {
        case 4:
            return 0.75f;
        case 3:
            return 0.5f;
        case 1:
            return -0.25f;
        case 2:
            return -0.5f;
        default:
            return 0.0f;
    }
}

// The table holds three entries for each grip class, picked by the tuning column: class 2 with
// column 1 reads entry 7. The model's kind then adds the first adjustment, subtracts the second or
// changes nothing.
float yaw_factor(const std::uint8_t* rdram, std::uint32_t r) {
    const float y = mem_f32(rdram, kYawFactors + signed_offset(3 * grip_class(rdram, r) + tuning_index(rdram, r), 4));
    const std::int8_t kind = mem_s8(rdram, kYawAdjustKinds + model(rdram, r));
    if (kind == kYawAdjustUp) return y + mem_f32(rdram, kYawFactorAdjust);
    if (kind == kYawAdjustDown) return y - mem_f32(rdram, kYawFactorAdjust + 4);
    return y;
}

float rear_grip(const std::uint8_t* rdram, std::uint32_t r) {
    return mem_f32(rdram, kRearGripByClass + signed_offset(grip_class(rdram, r), 4));
}

// Reads the parameter pointer, weight and wheelbase from the record, so all three must be set
// first, and the lock must not be zero.
void steering_limits_set(std::uint8_t* rdram, std::uint32_t r) {
    const std::uint32_t p = mem_u32(rdram, r + race::kParams);
    const float lock = mem_f32(rdram, p + vehicle_params::kSteeringLock);
    // A larger lock value gives a smaller maximum: 27 gives 20 times the steering scale, 54 gives
    // 10 times.
    write_f32(rdram, r + race::kMaximumSteering, mem_f32(rdram, kSteeringScale) * (kSteeringLockDegrees / lock));
    const float rear_z = mem_f32(rdram, p + vehicle_params::kMountPoints + 2 * vehicle_params::kMountPointBytes + 8);
    // The rear mount's z over the wheelbase is the share of the weight resting on the front axle,
    // with the sign of z. With factor 2, lock 30, weight 1000, rear z -1.2 and wheelbase 3 this is
    // 60 / (1000 * -0.4) = -0.15, so a rear axle behind the centre makes the ratio negative.
    write_f32(rdram, r + race::kSteeringRatio,
              (mem_f32(rdram, p + vehicle_params::kSteeringFactor) * lock) /
                  (mem_f32(rdram, r + race::kWeight) * (rear_z / mem_f32(rdram, r + race::kWheelbase))));
}

// Copies whole words, so floats keep their exact bits.
void spec_copy(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination) {
    for (std::uint32_t i = 0; i < kWheelSpecWords; ++i)
        write_u32(rdram, destination + 4 * i, mem_u32(rdram, source + 4 * i));
}

// Fills in the load and curve coefficients of one wheel. The friction and cornering values must
// already be in the wheel record, and weight and wheelbase in the race record; friction,
// cornering, load and wheelbase are all divided by, so none may be zero.
void tyre_curve_setup(std::uint8_t* rdram, std::uint32_t r, std::uint32_t w, float distance) {
    const float mu = mem_f32(rdram, w + race::kWheelFriction);
    const float cornering = mem_f32(rdram, w + race::kWheelCornering);
    // The half shares the axle's load between its two wheels. Distance 1.2, weight 12000 and
    // wheelbase 3 give 4800 on the axle and 2400 on the wheel.
    const float load = 0.5f * (distance * mem_f32(rdram, r + race::kWeight) / mem_f32(rdram, r + race::kWheelbase));
    write_f32(rdram, w + race::kWheelStaticLoad, load);
    // Stiffness per unit of load, which makes the curve below a friction value and not a force.
    const float s = cornering / load;
    write_f32(rdram, w + race::kWheelStiffness, s);
    // Equal to 3 * mu / s, the slip at which the cubic s*x - a*x^2 + b*x^3 reaches mu with zero
    // slope. For mu 1 and s 3 the peak slip is 1, a is 3 and b is 1: the value is 3 - 3 + 1 = 1
    // and the slope 3 - 6 + 3 = 0.
    write_f32(rdram, w + race::kWheelPeakSlip, load * (3.0f * mu) / cornering);
    const float a = s * s / (3.0f * mu);
    write_f32(rdram, w + race::kWheelCurveQuadratic, a);
    // The slope coefficients are the derivatives of the curve's terms, 2a here and 3b below, so
    // they must change together with a and b.
    write_f32(rdram, w + race::kWheelSlopeQuadratic, 2.0f * a);
    const float b = s * (s * s) / (mu * (27.0f * mu));
    write_f32(rdram, w + race::kWheelCurveCubic, b);
    write_f32(rdram, w + race::kWheelSlopeCubic, 3.0f * b);
    // The second curve's terms are scaled by the first, second and third power of this value, so
    // higher friction stretches the curve along its slip axis.
    const float linear = mem_f32(rdram, kSecondTyreCurve) / mu;
    write_f32(rdram, w + race::kWheelSecondCurve, linear);
    write_f32(rdram, w + race::kWheelSecondCurve + 4, linear * linear * mem_f32(rdram, kSecondTyreCurve + 4));
    write_f32(rdram, w + race::kWheelSecondCurve + 8, linear * linear * linear * mem_f32(rdram, kSecondTyreCurve + 8));
    write_f32(rdram, w + race::kWheelDeflection, 0.0f);
    write_f32(rdram, w + race::kWheelSecondConstant, mem_f32(rdram, kSecondTyreCurve + 12));
}

// The block and the four wheel records it names all lie in RAM.
bool parameter_block_in_ram(const std::uint8_t* rdram, std::uint32_t p) {
    // Checked first because the wheel record addresses in the loop are read out of the block
    // itself.
    if (runtime::guest_ram_bytes_from(p) < kParameterBlockBytes) return false;
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        if (runtime::guest_ram_bytes_from(mem_u32(rdram, p + vehicle_params::kWheelSpecs + 4 * k)) <
            4 * kWheelSpecWords)
            return false;
    }
    return true;
}

}  // namespace

// Driver kind 2 uses the row after its vehicle number and every other kind uses row 0. Vehicle
// number 1 with model 5 reads entry 2 * 13 + 5 = 31. The byte found there is an index into the
// factor table, not a factor.
std::uint32_t vehicle_air_control_index(const std::uint8_t* rdram, std::uint32_t r) {
    const std::uint32_t row = mem_s8(rdram, r + race::kDriverKind) == 2
                                  ? static_cast<std::uint32_t>(mem_s16(rdram, r + race::kVehicleNumber)) + 1
                                  : 0;
    return static_cast<std::uint32_t>(mem_s8(rdram, kRowDefaultsColumn4 + kAirControlColumns * row + model(rdram, r)));
}

// Derives the handling constants in order of dependence: mass, then weight and wheelbase, then the
// wheel loads, brakes and steering limits that divide or multiply by them. The step's inputs and
// forces are zeroed at the end.
void guest_vehicle_handling_setup(std::uint8_t* rdram, std::uint32_t r) {
    const std::uint32_t m = model(rdram, r);
    write_u32(rdram, r + race::kTuning,
              kVehicleTuningBlocks + signed_offset(tuning_index(rdram, r), vehicle_tuning::kBlockBytes));
    // The model's parameter block pointer: the same table the vehicle parts call wheel data. A
    // model without a block in RAM keeps the block the record already names (the grid gives
    // every vehicle model 0's); with none there either, nothing here is read from it.
    std::uint32_t p = mem_u32(rdram, kWheelData + 4 * m);
    if (!parameter_block_in_ram(rdram, p)) {
        const std::uint32_t kept = mem_u32(rdram, r + race::kParams);
        const bool keeps = parameter_block_in_ram(rdram, kept);
        std::printf("VEHICLE_DATA_BOUNDED: model %u's parameter block 0x%08X is not in RAM; %s\n", m, p,
                    keeps ? "the vehicle keeps the block it had" : "its handling is not set up");
        std::fflush(stdout);
        // By this point only the tuning pointer has been written; the rest of the record stays as
        // it was.
        if (!keeps) return;
        p = kept;
    }
    // Stored before steering_limits_set runs, because that function takes the block from the
    // record and not from p.
    write_u32(rdram, r + race::kParams, p);
    write_f32(rdram, r + race::kAirControlFactor,
              mem_f32(rdram, kAirControlFactors + 4 * vehicle_air_control_index(rdram, r)));

    const float mass = mass_compute(rdram, r);
    write_f32(rdram, r + race::kMass, mass);
    // Measured from the third class term, not the second one that the mass uses. Contact mass and
    // impact threshold share this difference: a base contact mass of 2000 with e 1.5 becomes 3500.
    const float e = mem_f32(rdram, kWeightClasses + signed_offset(weight_class(rdram, r), 4)) -
                    mem_f32(rdram, kWeightClassTerms + 8);
    write_f32(rdram, r + race::kContactMass,
              mem_f32(rdram, kBaseContactMasses + 4 * m) + kContactMassPerWeightClass * e);
    write_f32(rdram, r + race::kImpactThreshold,
              mem_f32(rdram, kBaseImpactThresholds + 4 * m) + mem_f32(rdram, kWeightClassTerms + 12) * e);
    const float weight = mem_f32(rdram, g_gravity.address) * mass;
    write_f32(rdram, r + race::kWeight, weight);

    const auto flags = static_cast<std::uint8_t>(mem_s8(rdram, kDriveFlags + m));
    // The masked bits are stored unshifted, so load split is 0 or 1 while rear smoothing is 0 or
    // 2. Test the latter against zero, not against 1.
    write_u8(rdram, r + race::kLoadSplit, flags & kLoadSplitFlag);
    write_u32(rdram, r + race::kTorqueMap, kEngineTorqueMap);
    write_u8(rdram, r + race::kRearSmoothing, flags & kRearSmoothingFlag);

    write_f32(rdram, r + race::kGripBias, grip_bias(rdram, r));
    write_f32(rdram, r + race::kYawFactorBase, yaw_factor(rdram, r));
    write_f32(rdram, r + race::kRearLateralGrip, rear_grip(rdram, r));

    const auto mount = [&](std::uint32_t k, std::uint32_t axis) {
        return mem_f32(rdram, p + vehicle_params::kMountPoints + vehicle_params::kMountPointBytes * k + 4 * axis);
    };
    // Front minus rear z, taken from wheels 0 and 2 only, so one side stands for both. The loads
    // and the steering ratio divide by it.
    write_f32(rdram, r + race::kWheelbase, mount(0, 2) - mount(2, 2));

    const std::uint32_t box = kCollisionBoxes + kBoxBytes * m;
    const float front = mem_f32(rdram, box + kBoxFront);
    const float rear = mem_f32(rdram, box + kBoxRear);
    const float half_width = mem_f32(rdram, box + kBoxHalfWidth);
    const float height = mem_f32(rdram, box + kBoxHeight);
    // Same order as the wheels: front pair, then rear pair, with positive x first. All four share
    // one height, and the rear distance is negated to lie behind the centre.
    const std::array<std::array<float, 3>, 4> corners{{{half_width, height, front},
                                                       {-half_width, height, front},
                                                       {half_width, height, -rear},
                                                       {-half_width, height, -rear}}};
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        for (std::uint32_t i = 0; i < 3; ++i)
            write_f32(rdram, r + race::kCollisionCorners + 12 * k + 4 * i, corners[k][i]);
    }
    // The longer end gives the farthest corner, so the radius encloses all four. Front 2, rear
    // 1.5, half width 1 and height 1 give the root of 6, about 2.45.
    const float reach = front > rear ? front : rear;
    write_f32(rdram, r + race::kContactRadius, guest_sqrtf(reach * reach + half_width * half_width + height * height));

    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const std::uint32_t w = r + race::kWheelRecords + race::kWheelRecordSize * k;
        // The spec words are written to the start of the wheel record before friction, cornering
        // and radius are read from that record below.
        spec_copy(rdram, mem_u32(rdram, p + vehicle_params::kWheelSpecs + 4 * k), w);
        // The axle distance of the other wheel on the same side.
        const float distance = k < 2 ? -mount(k + 2, 2) : mount(k - 2, 2);
        // With the front axle at z 1.8 and the rear at -1.2, the front wheels get distance 1.2 and
        // the rear wheels 1.8. The two add up to the wheelbase of 3, so the four static loads add
        // up to the weight.
        tyre_curve_setup(rdram, r, w, distance);
        // Starts the wheel rolling without slip at the present forward speed: speed 20 with radius
        // 0.4 gives a spin of 50. The radius must not be zero.
        write_f32(rdram, w + race::kWheelSpin,
                  mem_f32(rdram, r + race::kLinearVelocity + 8) / mem_f32(rdram, w + race::kWheelRadius));
        write_f32(rdram, r + race::kCompressions + 4 * k, 0.0f);
        clear_floats(rdram, r + race::kContactVelocities + 12 * k, 3);
    }

    const float brake_factor = mem_f32(rdram, kBrakeFactors + 4 * m);
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const std::uint32_t w = r + race::kWheelRecords + race::kWheelRecordSize * k;
        // Uses the whole vehicle's weight, not the wheel's static load, so wheels with equal
        // friction get equal capacity front and rear.
        write_f32(rdram, r + race::kBrakeCapacities + 4 * k,
                  brake_factor * (mem_f32(rdram, w + race::kWheelFriction) * weight));
    }
    // Two equal wheels turning together have twice the inertia and so half the inverse. Wheel 2
    // stands for the rear pair: 0.8 becomes 0.4.
    write_f32(rdram, r + race::kDrivenInverseInertia,
              mem_f32(rdram, r + race::kWheelRecords + 2 * race::kWheelRecordSize + race::kWheelInverseInertia) / 2.0f);
    steering_limits_set(rdram, r);

    write_f32(rdram, r + race::kGravityWorld + 8, 0.0f);
    write_f32(rdram, r + race::kGravityWorld, 0.0f);
    write_u8(rdram, r + race::kGearInput, 0);
    // Gravity is kept as a force, the negated weight along world y, so it already includes the
    // mass.
    write_f32(rdram, r + race::kGravityWorld + 4, -weight);
    write_u16(rdram, r + race::kRequestedGear, 0);
    write_u16(rdram, r + race::kAirControl, 0);
    write_f32(rdram, r + race::kInverseStepTime, 0.0f);
    // The counts here run over neighbouring fields of the record, so moving or adding a field in
    // that range changes what gets cleared.
    clear_floats(rdram, r + race::kBodyForce, 15);
    clear_floats(rdram, r + race::kGravityLocal, 3);
    clear_floats(rdram, r + race::kExternalMoment, 3);
    write_f32(rdram, r + race::kBrake, 0.0f);
    write_f32(rdram, r + race::kEngineTorque, 0.0f);
    clear_floats(rdram, r + race::kDriveTorque, 1);
    clear_floats(rdram, r + race::kCoupledInverseInertia, 6);
}

void vehicle_handling_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_handling_setup(rdram, arg_u32(rdram, ctx, 0));
}
void vehicle_mass_compute(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, mass_compute(rdram, arg_u32(rdram, ctx, 0)));
}
// Returns the bias without storing it; the record's copy changes only when the whole setup runs.
void vehicle_grip_bias_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, grip_bias(rdram, arg_u32(rdram, ctx, 0)));
}
void vehicle_yaw_factor_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, yaw_factor(rdram, arg_u32(rdram, ctx, 0)));
}
void vehicle_rear_grip_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, rear_grip(rdram, arg_u32(rdram, ctx, 0)));
}
// Refreshes only the two steering values, from the weight, wheelbase and block the record holds at
// that moment.
void vehicle_steering_limits_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    steering_limits_set(rdram, arg_u32(rdram, ctx, 0));
}
// The source comes first and the destination second.
void wheel_spec_copy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    spec_copy(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}
// Takes the race record, the wheel record and the distance to the other axle, which the caller has
// to supply as a positive length for a positive load.
void wheel_tyre_curve_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    tyre_curve_setup(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_f32_bits(rdram, ctx, 2));
}

namespace {
// The size must match the number of rows, as missing ones would be filled with zeros.
constexpr std::array<runtime::GuestFunctionRow, 8> kVehicleHandlingRows{{
    {routine::vehicle_steering_limits_set, vehicle_steering_limits_set, 0},
    {routine::wheel_tyre_curve_setup, wheel_tyre_curve_setup, 0},
    {routine::wheel_spec_copy, wheel_spec_copy, 0},
    {routine::vehicle_rear_grip_lookup, vehicle_rear_grip_lookup, 0},
    {routine::vehicle_yaw_factor_lookup, vehicle_yaw_factor_lookup, 0},
    {routine::vehicle_grip_bias_lookup, vehicle_grip_bias_lookup, 0},
    {routine::vehicle_mass_compute, vehicle_mass_compute, 0},
    {routine::vehicle_handling_setup, vehicle_handling_setup, 0},
}};
}  // namespace

runtime::GuestFunctionRows vehicle_handling_rows() { return kVehicleHandlingRows; }

}  // namespace game
