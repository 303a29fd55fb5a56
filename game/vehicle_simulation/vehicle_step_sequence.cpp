// The order of one vehicle step is fixed: controls, control cut, drivetrain, wheel contact,
// tyre forces, force sum, yaw moments, moment sum, accelerations, velocity integration,
// position integration, crash check, then the summaries. A finished or frozen vehicle is held
// with the clutch open and a fixed brake; before the start every vehicle waits in neutral.
// Brake torque opposes the wheel's spin and fades out for a wheel that is almost still, so a
// braked wheel settles instead of flipping direction each step. A step of length zero (a
// vehicle stepped twice in one tick, or a stopped clock) keeps 1/dt at 0.0 instead of making it
// infinite: the normal force is scaled by 1/dt, and an infinite factor would leave the pose NaN.
#include "game/vehicle_simulation/vehicle_step_sequence.h"

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/crash_check.h"
#include "game/vehicle_simulation/drivetrain.h"
#include "game/vehicle_simulation/force_sums.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "game/vehicle_simulation/vehicle_dynamics.h"
#include "game/vehicle_simulation/wheel_stage.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr float kFullSpinRamp = 10.0f;
constexpr float kStillWheel = 2.0f;
constexpr float kEngineNoteThrottle = 0.5f;
constexpr std::int32_t kEngineNoteReadout = 600;
constexpr std::int16_t kEngineNoteStarted = 1;
constexpr std::int16_t kEngineNoteEnded = 3;

// The share of the brake torque a wheel gets from its spin: none while nearly still, full
// against its spin when turning fast.
float brake_ramp(float spin, float slope) {
    if (spin >= kFullSpinRamp) return 1.0f;
    if (spin >= kStillWheel) return slope * spin;
    if (spin > -kStillWheel) return 0.0f;
    if (spin > -kFullSpinRamp) return slope * spin;
    return -1.0f;
}

void widen_extents(std::uint8_t* rdram, std::uint32_t vector, std::uint32_t maximum, std::uint32_t minimum) {
    for (std::uint32_t i = 0; i < 3; ++i) {
        const float value = mem_f32(rdram, vector + 4 * i);
        if (value > mem_f32(rdram, maximum + 4 * i)) write_f32(rdram, maximum + 4 * i, value);
        if (mem_f32(rdram, minimum + 4 * i) > value) write_f32(rdram, minimum + 4 * i, value);
    }
}

}  // namespace

void guest_vehicle_controls_apply(std::uint8_t* rdram, std::uint32_t r) {
    const float dt = mem_f32(rdram, r + race::kStepSeconds);
    write_f32(rdram, r + race::kStepTime, dt);
    write_f32(rdram, r + race::kInverseStepTime, dt > 0.0f ? 1.0f / dt : 0.0f);
    write_f32(rdram, r + race::kSteering,
              mem_f32(rdram, r + race::kSteeringInput) * mem_f32(rdram, r + race::kMaximumSteering));
    float clutch = mem_f32(rdram, r + race::kClutchInput);
    const std::uint32_t vehicle = vehicle_record_of_race(rdram, r);
    const std::int8_t finished = mem_s8(rdram, vehicle + vehicle::kFinished);
    float throttle = finished == 1 ? 0.0f : mem_f32(rdram, r + race::kThrottleInput);
    float brake = 0.0f;
    if (mem_u8(rdram, g_players_finished.address) != 0 || finished != 0) {
        throttle = 0.0f;
        clutch = 1.0f;
        brake = mem_f32(rdram, kHeldBrakes);
    } else if (mem_u8(rdram, g_parts_not_wanted.address) != 0) {  // the controls are frozen
        throttle = 0.0f;
        clutch = 1.0f;
        brake = mem_f32(rdram, kHeldBrakes + 4);
    } else {
        brake = mem_f32(rdram, r + race::kBrakeInput);
    }
    if (brake > mem_f32(rdram, kFullBrakeThreshold)) brake = 1.0f;

    const auto selector = static_cast<std::uint16_t>(mem_s8(rdram, r + race::kGearInput));
    write_u16(rdram, r + race::kRequestedGear, selector);
    if (mem_s8(rdram, r + race::kAutomaticGearbox) == 0) write_u16(rdram, r + race::kGear, selector);
    if (mem_s32(rdram, r + race::kLastStepTick) < 0) {
        write_u16(rdram, r + race::kRequestedGear, 0);
        write_u16(rdram, r + race::kGear, 0);
        clutch = 1.0f;
        brake = 1.0f;
    }
    write_f32(rdram, r + race::kClutch, clutch);
    write_f32(rdram, r + race::kThrottle, throttle);
    write_f32(rdram, r + race::kBrake, brake);

    const float slope = mem_f32(rdram, kBrakeRampSlope);
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const float spin = mem_f32(rdram, r + race::kWheelRecords + race::kWheelRecordSize * k + race::kWheelSpin);
        write_f32(rdram, r + race::kWheelTorques + 4 * k,
                  brake_ramp(spin, slope) * (brake * -mem_f32(rdram, r + race::kBrakeCapacities + 4 * k)));
    }
}

void guest_vehicle_chassis_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    guest_vehicle_suspension_update(rdram, ctx, r);
    guest_vehicle_wheels_update(rdram, ctx, r);
    guest_vehicle_forces_sum(rdram, r);
    guest_vehicle_yaw_torque_apply(rdram, r);
    guest_vehicle_moments_sum(rdram, r);
    guest_vehicle_accel_compute(rdram, r);
    guest_vehicle_integrate(rdram, r);
    guest_vehicle_dynamics_integrate(rdram, ctx, r);
}

void guest_vehicle_step_run(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    guest_vehicle_controls_apply(rdram, r);
    if (mem_s8(rdram, r + race::kCrashed) != 0 ||
        mem_s8(rdram, vehicle_record_of_race(rdram, r) + vehicle::kState) != 0) {
        write_f32(rdram, r + race::kSteering, 0.0f);
        write_f32(rdram, r + race::kClutch, 0.0f);
        write_f32(rdram, r + race::kBrake, 0.0f);
        write_f32(rdram, r + race::kThrottle, 0.0f);
    }
    guest_vehicle_drivetrain_update(rdram, r);
    guest_vehicle_chassis_update(rdram, ctx, r);
    guest_vehicle_impact_update(rdram, ctx, r);

    const float readout = mem_f32(rdram, kStepReadoutFactors + 4) *
                          (mem_f32(rdram, kStepReadoutFactors) * mem_f32(rdram, r + race::kEngineSpeed));
    const auto whole =
        static_cast<std::int16_t>(runtime::guest_convert_to_s32(readout, runtime::GuestRoundingMode::TowardZero));
    write_u16(rdram, r + race::kEngineReadout, static_cast<std::uint16_t>(whole));

    const std::int16_t note = mem_s16(rdram, r + race::kEngineNote);
    const std::int32_t magnitude = whole < 0 ? -whole : whole;
    if (mem_s8(rdram, r + race::kAutomaticGearbox) == 0 && mem_f32(rdram, r + race::kThrottle) > kEngineNoteThrottle &&
        magnitude < kEngineNoteReadout) {
        if (note == 0) write_u16(rdram, r + race::kEngineNote, kEngineNoteStarted);
    } else if (note != 0) {
        write_u16(rdram, r + race::kEngineNote, kEngineNoteEnded);
    }

    if (mem_s8(rdram, r + race::kDriverKind) == kPlayerDriver) {
        widen_extents(rdram, r + race::kExternalForce, r + race::kExternalForceMaximum,
                      r + race::kExternalForceMinimum);
        for (std::uint32_t k = 0; k < kWheels; ++k) {
            widen_extents(rdram, r + race::kWheelContactForces + 12 * k, r + race::kWheelForceMaximum,
                          r + race::kWheelForceMinimum);
        }
    }

    for (std::uint32_t i = 0; i < 3; ++i) {
        write_f32(rdram, r + race::kPreviousExternalForce + 4 * i, mem_f32(rdram, r + race::kExternalForce + 4 * i));
        write_f32(rdram, r + race::kExternalForce + 4 * i, 0.0f);
        write_f32(rdram, r + race::kExternalMoment + 4 * i, 0.0f);
    }
}

void vehicle_step_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_step_run(rdram, ctx, arg_u32(rdram, ctx, 0));
}
void vehicle_controls_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_controls_apply(rdram, arg_u32(rdram, ctx, 0));
}
void vehicle_chassis_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_chassis_update(rdram, ctx, arg_u32(rdram, ctx, 0));
}
void vehicle_wheels_forces_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = arg_u32(rdram, ctx, 0);
    guest_vehicle_wheels_update(rdram, ctx, r);
    guest_vehicle_forces_sum(rdram, r);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 4> kVehicleStepSequenceRows{{
    {routine::vehicle_wheels_forces_update, vehicle_wheels_forces_update, 0},
    {routine::vehicle_chassis_update, vehicle_chassis_update, 0},
    {routine::vehicle_controls_apply, vehicle_controls_apply, 0},
    {routine::vehicle_step_run, vehicle_step_run, 0},
}};
}  // namespace

runtime::GuestFunctionRows vehicle_step_sequence_rows() { return kVehicleStepSequenceRows; }

}  // namespace game
