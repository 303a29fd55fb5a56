// After the wheel stage has produced the tyre and body forces, these routines add them up, add
// the yaw moments that help the car turn and damp a slide, and integrate the velocities. The
// yaw aids and the air control are switched off by a handling flag. A vehicle above the speed
// cap is slowed to it and skips the angular step; one that is nearly still and braking, or
// lying on its back, is brought to rest so it does not creep.
#include "game/vehicle_simulation/force_sums.h"

#include <array>
#include <cmath>

#include "game/core_services/player_records.h"
#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "game/vehicle_simulation/vehicle_handling.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Carries one vehicle from wheel forces to new linear and angular velocities, passing its results
// on through fields of the race record at r. guest_vehicle_forces_sum produces the net force and
// the contact force length, guest_vehicle_yaw_torque_apply adds to the external moment, and
// guest_vehicle_moments_sum folds that moment into the net moment. guest_vehicle_accel_compute
// divides out mass and inertia, and guest_vehicle_integrate applies the result over the step time.
// A routine reads whatever its predecessor last stored, so the yaw torque must come before the
// moment sum, both sums before the accelerations, and those before the integration.
constexpr std::int32_t kOffGround = 8;
constexpr std::uint32_t kNoAids = 0x10;  // handling flag: no yaw aids, no air control
// In this game type the air control flag is stored as 0 whatever the input.
constexpr std::int32_t kGameTypeNoAirControl = 6;
constexpr std::int8_t kSpeedKept = 2;  // vehicle state whose speed is not recomputed here
constexpr float kFastSteeringSpeed = 100.0f;
constexpr float kSlowSteeringFactor = 120.0f;
constexpr float kSlideDamping = 100.0f;
constexpr float kAirControlClearance = 5.0f;
constexpr float kSpeedCap = 300.0f;
constexpr float kSettleSpeed = 3.0f;
// Compared with the vertical part of the car's up axis, which is 1 upright and -1 upside down;
// -0.75 is a tilt of about 139 degrees from upright.
constexpr float kOnRoofUpAxis = -0.75f;
constexpr float kOnRoofSpin = 0.5f;

std::uint32_t params(const std::uint8_t* rdram, std::uint32_t r) { return mem_u32(rdram, r + race::kParams); }

// Clearances are four consecutive floats, one per wheel, so k must stay in 0 to 3.
float clearance(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t k) {
    return mem_f32(rdram, r + race::kClearances + 4 * k);
}

}  // namespace

void guest_vehicle_forces_sum(std::uint8_t* rdram, std::uint32_t r) {
    // Evens out the third force component of wheels 2 and 3 by pulling each towards their mean.
    // With forces 200 and 100 and a smoothing of 0.5 the mean is 150 and the results are 175 and
    // 125, so the total is kept while neither is zeroed. A smoothing of 1 leaves the forces alone
    // and 0 gives both the mean.
    if (mem_s8(rdram, r + race::kRearSmoothing) != 0) {
        const std::uint32_t left = r + race::kTyreForces + 12 * 2 + 8;
        const std::uint32_t right = r + race::kTyreForces + 12 * 3 + 8;
        const float mean = 0.5f * (mem_f32(rdram, left) + mem_f32(rdram, right));
        // A mean of zero or below, as when the pair is braking on balance, skips the smoothing and
        // its off-ground zeroing.
        if (mean > 0.0f) {
            const float smoothing =
                mem_f32(rdram, mem_u32(rdram, r + race::kTuning) + vehicle_tuning::kRearForceSmoothing);
            const float left_force = mem_s32(rdram, r + race::kSurfaceKinds + 12) == kOffGround
                                         ? 0.0f
                                         : mem_f32(rdram, left) * smoothing + mean * (1.0f - smoothing);
            write_f32(rdram, left, left_force);
            const float right_force = mem_s32(rdram, r + race::kSurfaceKinds + 8) == kOffGround
                                          ? 0.0f
                                          : mem_f32(rdram, right) * smoothing + mean * (1.0f - smoothing);
            write_f32(rdram, right, right_force);
        }
    }
    Vec3 net{0.0f, 0.0f, 0.0f};
    for (std::uint32_t k = 0; k < kWheels; ++k) net = vec3_add(net, read_vec3(rdram, r + race::kTyreForces + 12 * k));
    write_vec3(rdram, r + race::kNetForce, net);

    const float gravity = mem_f32(rdram, g_gravity.address);
    float down = -1.0f * (gravity * mem_f32(rdram, r + race::kMass));
    // Only the vertical component is written; the other two components of the world gravity vector
    // are used as they stand in the record.
    write_f32(rdram, r + race::kGravityWorld + 4, down);
    // The flag is the one last stored by guest_vehicle_moments_sum. Gravity is scaled only at or
    // below the air control height; above it the full weight applies.
    if (mem_s16(rdram, r + race::kAirControl) != 0 &&
        mem_f32(rdram, r + race::kPosition + 4) <= mem_f32(rdram, r + race::kAirControlHeight)) {
        down = down * mem_f32(rdram, kAirGravityFactors + 4 * vehicle_air_control_index(rdram, r));
        write_f32(rdram, r + race::kGravityWorld + 4, down);
    }
    // The wheel forces are in the car's own axes, so gravity has to be turned into them before it
    // can be added.
    guest_vec3_transform_mat3(rdram, r + race::kGravityWorld, r + race::kGravityLocal, r + race::kOrientation);
    net = vec3_add(net, read_vec3(rdram, r + race::kGravityLocal));
    net = vec3_add(net, read_vec3(rdram, r + race::kBodyForce));

    Vec3 contacts{0.0f, 0.0f, 0.0f};
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        contacts = vec3_add(contacts, read_vec3(rdram, r + race::kWheelContactForces + 12 * k));
    }
    net = vec3_add(net, contacts);
    // Stored apart from the net force because guest_vehicle_integrate uses a nonzero length as its
    // sign that the wheels are in contact and the spin needs damping.
    write_f32(rdram, r + race::kContactForceLength, vec3_value_length(contacts));
    net = vec3_add(net, read_vec3(rdram, r + race::kExternalForce));
    write_vec3(rdram, r + race::kNetForce, net);
}

void guest_vehicle_yaw_torque_apply(std::uint8_t* rdram, std::uint32_t r) {
    if ((mem_u32(rdram, r + race::kHandlingFlags) & kNoAids) != 0) return;
    // The aids accumulate in the second component of the external moment, on top of what is
    // already there, so each call adds its share again.
    const std::uint32_t yaw = r + race::kExternalMoment + 4;
    const float brake = mem_f32(rdram, r + race::kBrake);
    // Steering needs one of the first two wheels on the ground; with both off it the steering aid
    // is skipped, but the slide damping below still runs.
    if (!(mem_s32(rdram, r + race::kSurfaceKinds) == kOffGround &&
          mem_s32(rdram, r + race::kSurfaceKinds + 4) == kOffGround)) {
        // Braking strengthens the aid up to a limit of 1: a base of 0.6 with full brake gives 1.1,
        // which is cut to 1.
        float k = mem_f32(rdram, r + race::kYawFactorBase) + 0.5f * brake;
        if (k > 1.0f) k = 1.0f;
        const float steering = mem_f32(rdram, r + race::kSteeringInput);
        const float speed = mem_f32(rdram, r + race::kSpeed);
        // Up to a speed of 100 the moment grows with speed: k = 1, steering 0.5 and speed 50
        // subtract 120 * 25 = 3000. Above that it depends on steering and k alone.
        if (speed > kFastSteeringSpeed) {
            write_f32(rdram, yaw, mem_f32(rdram, yaw) - k * (mem_f32(rdram, kFastSteeringYaw) * steering));
        } else {
            write_f32(rdram, yaw, mem_f32(rdram, yaw) - k * (kSlowSteeringFactor * (steering * speed)));
        }
    }
    // Slide damping is for a car not rolling backwards. The negated comparison also returns when
    // the velocity is not a number.
    if (!(mem_f32(rdram, r + race::kLinearVelocity + 8) >= 0.0f)) return;
    const float vx = mem_f32(rdram, r + race::kLinearVelocity);
    const float yaw_rate = mem_f32(rdram, r + race::kAngularVelocity + 4);
    if (mem_s16(rdram, r + race::kPlainComputerEntry) == 0) {
        // Sideways speed and yaw rate must share a sign, so with a positive damping factor the
        // term subtracted in proportion to vx works against the spin. Half brake or more switches
        // it off, which leaves a braking slide undamped.
        if (yaw_rate * vx > 0.0f && brake < 0.5f) {
            const float damping = mem_f32(rdram, mem_u32(rdram, r + race::kTuning) + vehicle_tuning::kYawDamping);
            write_f32(rdram, yaw, mem_f32(rdram, yaw) - damping * (kSlideDamping * vx));
        }
    } else if (vx * yaw_rate > 0.0f) {
        // Plain computer entries get the full damping, with no tuning factor and no brake
        // condition.
        write_f32(rdram, yaw, mem_f32(rdram, yaw) - kSlideDamping * vx);
    }
}

void guest_vehicle_moments_sum(std::uint8_t* rdram, std::uint32_t r) {
    const std::uint32_t p = params(rdram, r);
    Vec3 sum{0.0f, 0.0f, 0.0f};
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const Vec3 mount = read_vec3(rdram, p + vehicle_params::kMountPoints + vehicle_params::kMountPointBytes * k);
        // The lever arm's height moves with the suspension: the wheel's compression is added to
        // the mount's height.
        const Vec3 lever{mount.x, mount.y + mem_f32(rdram, r + race::kCompressions + 4 * k), mount.z};
        // The order is force cross lever, which gives the opposite sign to lever cross force; new
        // terms must keep this order to add up correctly.
        sum = vec3_add(sum, vec3_cross(read_vec3(rdram, r + race::kTyreForces + 12 * k), lever));
    }
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const Vec3 mount = read_vec3(rdram, p + vehicle_params::kMountPoints + vehicle_params::kMountPointBytes * k);
        // With the lever's height set to zero, the horizontal parts of a contact force can only
        // yaw the car; pitch and roll come from its vertical part alone.
        sum = vec3_add(sum,
                       vec3_cross(read_vec3(rdram, r + race::kWheelContactForces + 12 * k), {mount.x, 0.0f, mount.z}));
    }

    // The flag is written on every call, so it falls back to 0 as soon as one wheel is within 5 of
    // the ground, the input is released or the aids are off.
    std::int16_t air_control = 0;
    if ((mem_u32(rdram, r + race::kHandlingFlags) & kNoAids) == 0 && clearance(rdram, r, 0) > kAirControlClearance &&
        clearance(rdram, r, 1) > kAirControlClearance && clearance(rdram, r, 2) > kAirControlClearance &&
        clearance(rdram, r, 3) > kAirControlClearance && mem_s32(rdram, g_game_type.address) != kGameTypeNoAirControl) {
        air_control = mem_s8(rdram, r + race::kAirControlInput) != 0 ? 1 : 0;
    }
    write_u16(rdram, r + race::kAirControl, static_cast<std::uint16_t>(air_control));

    const std::uint32_t player = mem_u32(rdram, vehicle_record_of_race(rdram, r) + vehicle::kDrivingPlayer);
    // A zero pointer means no player is driving: the flag stays set, but there is no stick to
    // read.
    if (air_control == 1 && player != 0) {
        const float speed = mem_f32(rdram, r + race::kSpeed);
        const float factor = mem_f32(rdram, r + race::kAirControlFactor);
        // Mirror mode reverses only the sideways stick. The moment scales with speed, so at speed
        // 50, factor 2 and stick 0.5 it is 50, and a car standing still in the air gets none.
        const float side = mem_u8(rdram, g_mirror_mode.address) != 0 ? -1.0f : 1.0f;
        sum.x = sum.x - speed * (mem_f32(rdram, player + player_field::kStickY) * factor);
        sum.z = sum.z + speed * (mem_f32(rdram, player + player_field::kStickX) * factor) * side;
    }
    sum = vec3_add(sum, read_vec3(rdram, r + race::kExternalMoment));
    write_vec3(rdram, r + race::kNetMoment, sum);
}

void guest_vehicle_accel_compute(std::uint8_t* rdram, std::uint32_t r) {
    // Gravity over weight is one over mass when the weight is mass times gravity: 10 / 10000 gives
    // 0.001, so a force of 5000 accelerates by 5. The weight must not be zero.
    const float s = mem_f32(rdram, g_gravity.address) / mem_f32(rdram, r + race::kWeight);
    const Vec3 f = read_vec3(rdram, r + race::kNetForce);
    write_vec3(rdram, r + race::kLinearAcceleration, {f.x * s, f.y * s, f.z * s});
    const std::uint32_t p = params(rdram, r);
    const Vec3 m = read_vec3(rdram, r + race::kNetMoment);
    const Vec3 inverse = read_vec3(rdram, p + vehicle_params::kInverseInertia);
    // Inertia is treated as diagonal in the car's axes, so each moment component turns only its
    // own axis.
    write_vec3(rdram, r + race::kAngularAcceleration, {m.x * inverse.x, m.y * inverse.y, m.z * inverse.z});
}

void guest_vehicle_integrate(std::uint8_t* rdram, std::uint32_t r) {
    const float dt = mem_f32(rdram, r + race::kStepTime);
    const Vec3 a = read_vec3(rdram, r + race::kLinearAcceleration);
    Vec3 v = read_vec3(rdram, r + race::kLinearVelocity);
    v = {v.x + dt * a.x, v.y + dt * a.y, v.z + dt * a.z};
    const float throttle = mem_f32(rdram, r + race::kThrottle);
    const float brake = mem_f32(rdram, r + race::kBrake);
    // With the throttle nearly released, small sideways and forward speeds are snapped to zero so
    // the car does not creep. Vertical speed is left alone so that it can still settle.
    if (throttle < mem_f32(rdram, kSmallVelocityTerms)) {
        const float small = mem_f32(rdram, kSmallVelocityTerms + 4);
        if (std::fabs(v.x) < small) v.x = 0.0f;
        if (std::fabs(v.z) < small) v.z = 0.0f;
    }
    write_vec3(rdram, r + race::kLinearVelocity, v);
    // In the kept state the stored speed is not refreshed, and it is that stored value which
    // drives the cap and the settling tests below.
    if (mem_s8(rdram, vehicle_record_of_race(rdram, r) + vehicle::kState) != kSpeedKept) {
        write_f32(rdram, r + race::kSpeed, vec3_value_length(v));
    }
    const float speed = mem_f32(rdram, r + race::kSpeed);
    if (speed > kSpeedCap) {
        // Scaling all three components keeps the direction: a speed of 400 gives 300 / 400 = 0.75.
        // Only the velocity is rewritten, so the speed field keeps the value above the cap.
        const float scale = kSpeedCap / speed;
        write_vec3(rdram, r + race::kLinearVelocity, {v.x * scale, v.y * scale, v.z * scale});
        return;
    }

    Vec3 w = read_vec3(rdram, r + race::kAngularVelocity);
    const Vec3 alpha = read_vec3(rdram, r + race::kAngularAcceleration);
    Vec3 dw{dt * alpha.x, dt * alpha.y, dt * alpha.z};
    if (mem_f32(rdram, r + race::kContactForceLength) != 0.0f) {
        const float damping = mem_f32(rdram, kContactAngularDamping);
        // This damping is not multiplied by the step time, so its strength depends on how often
        // the routine runs: a factor of 0.1 takes a tenth of the old spin per call.
        dw = {dw.x - damping * w.x, dw.y - damping * w.y, dw.z - damping * w.z};
    }
    w = vec3_add(w, dw);

    const bool crashed = mem_s8(rdram, r + race::kCrashed) != 0;
    // Applies with all four wheels clear of the ground, or after a crash even with wheels
    // touching.
    if ((clearance(rdram, r, 0) > 0.0f && clearance(rdram, r, 1) > 0.0f && clearance(rdram, r, 2) > 0.0f &&
         clearance(rdram, r, 3) > 0.0f) ||
        crashed) {
        const float spin = vec3_value_length(w);
        // The fraction removed grows with the square of the spin: a coefficient of 0.01 and a spin
        // of 2 remove 4 percent, a spin of 4 removes 16. A crashed car uses the second
        // coefficient.
        const float f = mem_f32(rdram, crashed ? kAirSpinDamping + 4 : kAirSpinDamping) * spin * spin;
        w = {w.x - w.x * f, w.y - w.y * f, w.z - w.z * f};
    }
    write_vec3(rdram, r + race::kAngularVelocity, w);

    const float up_y = mem_f32(rdram, r + race::kOrientation + 16);
    // Stops horizontal motion only, since the vertical speed must stay free for the car to drop
    // onto its suspension or roof.
    if (speed < kSettleSpeed && (brake > 0.5f || up_y < 0.0f)) {
        write_f32(rdram, r + race::kLinearVelocity, 0.0f);
        write_f32(rdram, r + race::kLinearVelocity + 8, 0.0f);
    }
    // Uses the spin just updated and must follow the write above, which would otherwise put the
    // old spin back. A car still turning at 0.5 or more is left to slow down first.
    if (speed < kSettleSpeed && up_y < kOnRoofUpAxis && vec3_value_length(w) < kOnRoofSpin) {
        write_vec3(rdram, r + race::kAngularVelocity, {0.0f, 0.0f, 0.0f});
    }
}

void vehicle_forces_sum(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_forces_sum(rdram, arg_u32(rdram, ctx, 0));
}
void vehicle_yaw_torque_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_yaw_torque_apply(rdram, arg_u32(rdram, ctx, 0));
}
void vehicle_moments_sum(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_moments_sum(rdram, arg_u32(rdram, ctx, 0));
}
void vehicle_accel_compute(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_accel_compute(rdram, arg_u32(rdram, ctx, 0));
}
// Takes the race record, the input vector and the output address. The input is read in full before
// the write, so both addresses may be the same.
void vec3_scale_by_inertia(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Vec3 inverse = read_vec3(rdram, params(rdram, arg_u32(rdram, ctx, 0)) + vehicle_params::kInverseInertia);
    const Vec3 in = read_vec3(rdram, arg_u32(rdram, ctx, 1));
    write_vec3(rdram, arg_u32(rdram, ctx, 2), {in.x * inverse.x, in.y * inverse.y, in.z * inverse.z});
}
void vehicle_integrate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_integrate(rdram, arg_u32(rdram, ctx, 0));
}

namespace {
// Makes the six wrappers above available under their guest routine names; a new wrapper needs a
// row here and a larger array size.
constexpr std::array<runtime::GuestFunctionRow, 6> kForceSumRows{{
    {routine::vehicle_integrate, vehicle_integrate, 0},
    {routine::vec3_scale_by_inertia, vec3_scale_by_inertia, 0},
    {routine::vehicle_accel_compute, vehicle_accel_compute, 0},
    {routine::vehicle_moments_sum, vehicle_moments_sum, 0},
    {routine::vehicle_yaw_torque_apply, vehicle_yaw_torque_apply, 0},
    {routine::vehicle_forces_sum, vehicle_forces_sum, 0},
}};
}  // namespace

runtime::GuestFunctionRows force_sum_rows() { return kForceSumRows; }

}  // namespace game
