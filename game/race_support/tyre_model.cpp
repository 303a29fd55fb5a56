// One wheel's contact with the ground, run four times per vehicle step. The tyre frame is built
// on the ground normal under the wheel so that the tyre forces stay in the ground plane however
// the body leans. The tyre itself is three regimes: a wheel spinning faster than the ground
// (drive spin) or slower (braking slide) is limited to the friction force along its slip; a
// gripping wheel passes its torque as longitudinal force up to the friction limit, and what
// friction is left bounds a cubic lateral slip curve that peaks with zero slope exactly at that
// limit. At low speeds the lateral force follows a tread deflection that relaxes towards the
// steady curve, stepped explicitly only while the step is stable; otherwise the steady value is
// taken. The rear axle's grip factors (tuning, gear, special surfaces) are applied last.
#include "game/race_support/tyre_model.h"

#include <array>
#include <cmath>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/render/trigonometry.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/views/geometry_transforms.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Tyre state codes: the base of the longitudinal regime, and the terms added to it.
constexpr int kStateNoLoad = 3;
// Ended codes are bases that the grip terms add to. A wheel whose spin ends in this step and which
// then grips below the positive peak on the deflection step stores 10 + 7 + 100 = 117. Spinning
// and sliding leave before the grip part, so 20 and 40 are stored alone.
constexpr int kStateSpinEnded = 10;
constexpr int kStateSpinning = 20;
constexpr int kStateSlideEnded = 30;
constexpr int kStateSliding = 40;
constexpr int kStateSaturatedForward = 4;
constexpr int kStateSaturatedBackward = 5;
constexpr int kStatePastPeakPositive = 6;
constexpr int kStateBelowPeakPositive = 7;
constexpr int kStatePastPeakNegative = 8;
constexpr int kStateBelowPeakNegative = 9;
constexpr int kStateDeflection = 100;
// The largest sum is 30 + 9 + 200 = 239, which still fits the byte the state is stored in.
constexpr int kStateSteadyCurve = 200;

// Beyond this longitudinal speed the slip ratio is the lateral speed times a fixed factor.
constexpr float kSlipQuotientLimit = 400.0f;
// A wheel is held back by the steering only above this free-rolling speed.
constexpr float kLockSpeed = 5.0f;
// Above this speed a sliding wheel's lateral force is softened by the ground speed.
constexpr float kSlideSoftenSpeed = 20.0f;
// Added to the ground speed in the softened lateral force: with a contact velocity of 7 sideways
// and 24 forwards the divisor is 2 + 25 = 27.
constexpr float kSlideSoftenOffset = 2.0f;
constexpr float kAirBrakeTorque = 1000.0f;
constexpr float kDeepCompression = 10.0f;
constexpr float kDeepCompressionFactor = -0.25f;
// The explicit deflection step is used while dt k stays below this.
constexpr float kStableStep = 0.5f;
constexpr std::int8_t kSurfaceGripAlternative = 2;

float wheel_f32(const std::uint8_t* rdram, std::uint32_t wheel, std::uint32_t field) {
    return mem_f32(rdram, wheel + field);
}

// The lateral force of a gripping wheel, from the slip ratio: past the peak the tread slides and
// the force is capped at the friction left; below it the deflection dynamics or the steady curve.
struct LateralCurve {
    // With initial slope s the force per unit of load is s q - a q^2 + b q^3, where c is the
    // friction coefficient left for cornering and d the slip at the peak. For s = 3 and c = 1 this
    // gives a = 3, b = 1, d = 1: the curve reaches 3 - 3 + 1 = 1 at q = 1, and its slope there is
    // 3 - 6 + 3 = 0.
    float a, b, c, d;
};

}  // namespace

// Divides the lateral speed by the magnitude of the forward speed, so the result keeps the sign of
// x in both directions of travel: x = 2 with z = -10 gives 0.2. A magnitude of exactly 400 already
// uses the table factor, the first for forward and the second for backward travel.
float guest_tyre_slip_ratio(const std::uint8_t* rdram, std::uint32_t contact_velocity) {
    const float x = mem_f32(rdram, contact_velocity);
    const float z = mem_f32(rdram, contact_velocity + 8);
    if (z > 0.0f) {
        if (z < kSlipQuotientLimit) return x / z;
        return x * mem_f32(rdram, kTyreSlipFarFactors);
    }
    if (z < 0.0f) {
        if (z > -kSlipQuotientLimit) return -x / z;
        return x * mem_f32(rdram, kTyreSlipFarFactors + 4);
    }
    // With no forward speed there is nothing to divide by, so the lateral speed itself stands in
    // for the ratio.
    return x;
}

// Advances the wheel's spin by one step and finds the two forces in the tyre frame. Both result
// cells are read on entry, so they must hold readable floats. Radius and inverse inertia are
// divisors and must not be zero. A wheel that crosses the free-rolling speed during the step goes
// on into the grip part in the same call.
void guest_tyre_force_solve(std::uint8_t* rdram, std::uint32_t race_record, std::uint32_t contact_velocity, float load,
                            float torque, std::uint32_t wheel, std::uint32_t lateral_out,
                            std::uint32_t longitudinal_out) {
    const Vec3 u = read_vec3(rdram, contact_velocity);
    const float r = wheel_f32(rdram, wheel, race::kWheelRadius);
    const float inverse_inertia = wheel_f32(rdram, wheel, race::kWheelInverseInertia);
    const float inertia = 1.0f / inverse_inertia;
    const float mu = wheel_f32(rdram, wheel, race::kWheelFriction);
    const float dt = mem_f32(rdram, race_record + race::kStepTime);
    const float mass = mem_f32(rdram, race_record + race::kMass);
    float w = wheel_f32(rdram, wheel, race::kWheelSpin);
    float lateral = mem_f32(rdram, lateral_out);
    float longitudinal = mem_f32(rdram, longitudinal_out);
    int state = 0;

    // Each exit goes through here, and the captures are references, so it stores the values as
    // they stand at the call. Friction torque and tread deflection are not included: the branches
    // write those to the wheel record themselves.
    const auto finish = [&] {
        write_f32(rdram, wheel + race::kWheelSpin, w);
        write_u8(rdram, wheel + race::kWheelState, static_cast<std::uint8_t>(state));
        write_f32(rdram, lateral_out, lateral);
        write_f32(rdram, longitudinal_out, longitudinal);
    };

    // The part of the torque that reaches the ground if wheel and vehicle speed up together; the
    // rest turns the wheel. With r * mass = 3 and inertia 1, a torque of 100 leaves 75.
    const float stick_torque = (torque * (r * mass)) / (inertia + r * mass);

    // A wheel without load makes no force and is turned by the torque alone. The stored friction
    // torque and deflection stay as the last loaded step left them.
    if (load <= 0.0f) {
        lateral = 0.0f;
        longitudinal = 0.0f;
        state = kStateNoLoad;
        w = w + torque * inverse_inertia * dt;
        const float brake = mem_f32(rdram, race_record + race::kBrake);
        if (brake > 0.0f) {
            w = w - dt * (inverse_inertia * (kAirBrakeTorque * brake));
            // Stops the braked wheel at rest, as the fixed brake torque would otherwise carry it
            // on into backward spin.
            if (w < 0.0f) w = 0.0f;
        }
        finish();
        return;
    }

    // The spin at which the tread moves exactly with the ground. It separates the regimes and is
    // the value a gripping wheel is set to.
    const float free_rolling = u.z / r;
    const float friction_force = mu * load;
    const float friction_torque = r * friction_force;

    if (w > free_rolling) {
        write_f32(rdram, wheel + race::kWheelFrictionTorque, friction_torque);
        w = w + dt * inverse_inertia * (torque - friction_torque);
        // Tested again because friction may have used up the excess spin within this step. Without
        // the second test the wheel would overshoot into a slide and swing between the two
        // regimes.
        if (w > free_rolling) {
            const float sx = u.x;
            // Velocity of the tread over the ground, negative while the wheel spins too fast, so
            // the force comes out forwards. For u.x = 4, u.z = 10, w * r = 13 and a friction force
            // of 100, the slip is 5 and the forces are 60 forwards and -80 sideways, together
            // exactly 100.
            const float sz = u.z - w * r;
            const float slip = guest_sqrtf(sx * sx + sz * sz);
            // Rounding can make the slip vanish although the spin compared as higher, so the
            // division needs this guard.
            if (slip == 0.0f) {
                longitudinal = friction_force;
                lateral = 0.0f;
            } else {
                longitudinal = (sz * -friction_force) / slip;
                lateral = (-friction_force * u.x) / slip;
            }
            state = kStateSpinning;
            finish();
            return;
        }
        state = kStateSpinEnded;
        w = free_rolling;
    } else if (w < free_rolling) {
        // Negative because the ground now drives the slow wheel forwards. It has to be stored
        // before the spin update below, which reads it back from the record.
        write_f32(rdram, wheel + race::kWheelFrictionTorque, -friction_torque);
        const float brake = mem_f32(rdram, race_record + race::kBrake);
        if (brake > mem_f32(rdram, kWheelLockBrake) && free_rolling > kLockSpeed) {
            // Sets the spin directly instead of integrating it. With free rolling at 50, a spin of
            // 30 and steering 0.5 it becomes 40; full steering leaves 30, and no steering gives
            // 50, which ends the slide at the test below.
            w = free_rolling - (free_rolling - w) * std::fabs(mem_f32(rdram, race_record + race::kSteering));
        } else {
            w = w + dt * inverse_inertia * (torque - wheel_f32(rdram, wheel, race::kWheelFrictionTorque));
        }
        if (w >= free_rolling) {
            w = free_rolling;
            state = kStateSlideEnded;
        } else {
            const float sx = u.x;
            const float sz = u.z - w * r;
            const float slip = guest_sqrtf(sx * sx + sz * sz);
            if (slip == 0.0f) {
                longitudinal = -friction_force;
                lateral = 0.0f;
            } else {
                longitudinal = (sz * -friction_force) / slip;
                if (mem_f32(rdram, race_record + race::kSpeed) > kSlideSoftenSpeed) {
                    // Divides by the ground speed plus an offset instead of the slip. For a wheel
                    // still turning forwards the slip is no larger than the ground speed, so the
                    // lateral force comes out smaller than in the other branch.
                    lateral = (-friction_force * u.x) / (kSlideSoftenOffset + guest_sqrtf(u.x * u.x + u.z * u.z));
                } else {
                    lateral = (-friction_force * u.x) / slip;
                }
            }
            state = kStateSliding;
            finish();
            return;
        }
    }

    // Grip: the wheel turns with the ground.
    write_f32(rdram, wheel + race::kWheelFrictionTorque, 0.0f);
    const float s = wheel_f32(rdram, wheel, race::kWheelStiffness);
    LateralCurve curve{};
    // With no torque all friction is left for cornering, so the curve read from the wheel record
    // is used with c equal to mu.
    if (stick_torque == 0.0f) {
        longitudinal = 0.0f;
        curve = {wheel_f32(rdram, wheel, race::kWheelCurveQuadratic), wheel_f32(rdram, wheel, race::kWheelCurveCubic),
                 mu, wheel_f32(rdram, wheel, race::kWheelPeakSlip)};
    } else if (stick_torque >= friction_torque) {
        // The torque takes all the friction, so nothing is left sideways. What exceeds the
        // friction torque speeds the wheel up past free rolling, so the next step can start in the
        // spinning regime.
        longitudinal = friction_force;
        lateral = 0.0f;
        write_f32(rdram, wheel + race::kWheelFrictionTorque, friction_torque);
        state += kStateSaturatedForward;
        w = w + dt * inverse_inertia * (torque - friction_torque);
        finish();
        return;
    } else if (stick_torque > -friction_torque) {
        longitudinal = stick_torque / r;
        const float share = longitudinal / load;
        // Longitudinal and lateral force share one friction circle. With mu = 1, a load of 1000
        // and 600 of longitudinal force, the share is 0.6 and 0.8 is left. The branch condition
        // keeps the share below mu, which keeps the root real and c usable as a divisor.
        const float c = guest_sqrtf(mu * mu - share * share);
        // Rebuilds the curve for the friction left: the starting slope stays s while the peak
        // drops and moves to a smaller slip. For s = 3 the peak slip falls from 1 at c = 1 to 0.8
        // at c = 0.8.
        curve = {(s * s) / (3.0f * c), (s * s * s) / (27.0f * c * c), c, (3.0f * c) / s};
    } else {
        longitudinal = -friction_force;
        lateral = 0.0f;
        write_f32(rdram, wheel + race::kWheelFrictionTorque, -friction_torque);
        state += kStateSaturatedBackward;
        w = w + dt * inverse_inertia * (torque + friction_torque);
        finish();
        return;
    }

    const float q = guest_tyre_slip_ratio(rdram, contact_velocity);
    write_f32(rdram, wheel + race::kWheelFrictionTorque, 0.0f);
    const float kt = wheel_f32(rdram, wheel, race::kWheelTreadStiffness);
    const float ct = wheel_f32(rdram, wheel, race::kWheelTreadDamping);
    // The sideways deflection of the tread carries over between steps in the wheel record; it is
    // what gives the low-speed force its memory.
    float e = wheel_f32(rdram, wheel, race::kWheelDeflection);
    const float limit = curve.c * load;

    if (q >= curve.d || q <= -curve.d) {
        // Past the peak the tread slides: the deflection follows the lateral speed alone and the
        // force is capped at the friction left.
        e = e + dt * -u.x;
        lateral = kt * e + ct * -u.x;
        if (q >= curve.d) {
            // Positive slip pushes the force negative, so only the lower bound needs a test here;
            // the other branch mirrors it.
            if (lateral < -limit) {
                lateral = -limit;
                // Brings the deflection back to the capped force. With kt = 200 and a limit of
                // 100, a deflection of -0.8 would give -160 and is reset to -0.5; otherwise it
                // would keep growing during the slide and hold the force at the cap long after the
                // slip has dropped.
                e = lateral / kt;
            }
            state += kStatePastPeakPositive;
        } else {
            if (lateral > limit) {
                lateral = limit;
                e = lateral / kt;
            }
            state += kStatePastPeakNegative;
        }
        const float wheel_friction_torque = r * longitudinal;
        write_f32(rdram, wheel + race::kWheelFrictionTorque, wheel_friction_torque);
        // Only past the peak is the spin integrated here. Below it the wheel stays at the
        // free-rolling speed.
        w = w + dt * inverse_inertia * (torque - wheel_friction_torque);
    } else {
        const bool positive = q >= 0.0f;
        state += positive ? kStateBelowPeakPositive : kStateBelowPeakNegative;
        // The curve divided by q, its average slope from the origin. It runs from s at zero slip
        // down to s / 3 at the peak, so the division below does not meet zero through the curve,
        // and at q = 0 there is no 0 / 0.
        const float g = positive ? s - curve.a * q + curve.b * (q * q) : s + curve.a * q + curve.b * (q * q);
        // The rate at which the deflection settles. Where the rate of change is zero, e = -u.x /
        // k, and kt * e then equals -load times the curve, so both branches below aim at the same
        // force. At zero forward speed k is 0 and the tread simply follows the lateral motion.
        const float k = std::fabs(kt * u.z / (g * load));
        // With dt = 0.02, k = 20 gives 0.4 and takes the explicit step, while k = 30 gives 0.6 and
        // takes the steady value. Since k grows with forward speed, fast wheels end up on the
        // steady curve.
        if (dt * k < kStableStep) {
            const float rate = -k * e - u.x;
            const float next = e + dt * rate;
            lateral = kt * next + ct * rate;
            e = next;
            state += kStateDeflection;
        } else {
            const float f = positive ? s * q - curve.a * (q * q) + curve.b * (q * q * q)
                                     : s * q + curve.a * (q * q) + curve.b * (q * q * q);
            lateral = load * -f;
            // Stores the deflection that matches the steady force, so a later step on the
            // deflection branch continues from it without a jump.
            e = lateral / kt;
            state += kStateSteadyCurve;
        }
    }
    write_f32(rdram, wheel + race::kWheelDeflection, e);
    finish();
}

// Prepares a contact step: builds the steered tyre frame and expresses the mount point's velocity
// in it. The contact step reads that velocity as lateral, normal and forward at offsets 0, 4 and
// 8.
void guest_vehicle_points_transform(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t velocity,
                                    std::uint32_t angular_velocity, std::uint32_t mount_point, float steering,
                                    std::uint32_t orientation, std::uint32_t surface, std::uint32_t frame_out,
                                    std::uint32_t contact_velocity_out) {
    const Vec3 v0 = read_vec3(rdram, velocity);
    const Vec3 p = read_vec3(rdram, mount_point);
    const Vec3 w = read_vec3(rdram, angular_velocity);
    // The operand order sets the sign of the rotational part; swapping the operands would reverse
    // it.
    const Vec3 turn = vec3_cross(p, w);
    runtime::GuestStackFrame frame(ctx, kVec3Bytes);
    write_vec3(rdram, frame.address(), {v0.x + turn.x, v0.y + turn.y, v0.z + turn.z});

    // The second row of the surface matrix is the ground normal. Turned by the orientation, it
    // becomes the second row of the tyre frame, and the other two rows are derived from it.
    guest_vec3_transform_mat3(rdram, surface + kVec3Bytes, frame_out + kVec3Bytes, orientation);
    const Vec3 n = read_vec3(rdram, frame_out + kVec3Bytes);
    const Vec3 a{guest_cosf(rdram, steering), 0.0f, -guest_sinf(rdram, steering)};
    // With no steering and n = (0, 1, 0), a is (1, 0, 0), forward becomes (0, 0, 1) and the
    // lateral row below (1, 0, 0). All three rows must be written before the frame is used for the
    // final transform.
    const Vec3 forward = vec3_cross(a, n);
    write_vec3(rdram, frame_out + 2 * kVec3Bytes, forward);
    write_vec3(rdram, frame_out, vec3_cross(n, forward));
    guest_vec3_transform_mat3(rdram, frame.address(), contact_velocity_out, frame_out);
}

// Turns suspension compression into a normal force, lets the tyre solver work with the resulting
// load, applies the rear factors and rotates the sum out of the tyre frame. The contact velocity
// and the frame must come from the same wheel and step.
void guest_vehicle_contact_step(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t race_record,
                                std::uint32_t contact_velocity, std::uint32_t tyre_frame, std::uint32_t wheel,
                                const WheelContactArguments& arguments) {
    const float c = arguments.compression;
    const float c2 = arguments.partner_compression;
    const float normal_speed = mem_f32(rdram, contact_velocity + 4);
    const float inverse_dt = mem_f32(rdram, race_record + race::kInverseStepTime);
    // Acts only while both wheels of the pair are compressed. At a rate of 10 with compressions 3
    // and 1 this wheel gets +20, and the partner, given the same rate, gets -20.
    const float anti_roll = (c > 0.0f && c2 > 0.0f) ? arguments.anti_roll_rate * (c - c2) : 0.0f;
    const float damping = normal_speed < 0.0f ? arguments.damping_compressing : arguments.damping_other;

    float normal = 0.0f;
    // Deep compression replaces the spring and damper rather than adding to them. A wheel already
    // leaving the ground at a speed of 1 or more falls through to the spring, and one without
    // compression keeps a force of zero.
    if (c > kDeepCompression && normal_speed < 1.0f) {
        normal =
            inverse_dt * (kDeepCompressionFactor * (mem_f32(rdram, race_record + race::kMass) * (1.0f - normal_speed)));
    } else if (c > 0.0f) {
        normal = (arguments.spring_rate * c + anti_roll) - damping * normal_speed;
    }
    normal =
        normal *
        (inverse_dt * (mem_f32(rdram, kNormalForceStepTerms) * inverse_dt - mem_f32(rdram, kNormalForceStepTerms + 4)));
    float load = 0.0f;
    if (normal < 0.0f) {
        normal = 0.0f;
    } else {
        load = normal;
        const float weight = mem_f32(rdram, race_record + race::kWeight);
        // Caps only the load given to the tyre. With a weight of 4000 and a normal force of 9000
        // the tyre grips as if under 4000, while the body still receives 9000.
        if (load > weight) load = weight;
    }

    runtime::GuestStackFrame frame(ctx, 2 * kVec3Bytes);
    const std::uint32_t force = frame.address();
    // The solver reads both result cells before it writes them, so they need defined contents.
    write_vec3(rdram, force, {0.0f, 0.0f, 0.0f});
    guest_tyre_force_solve(rdram, race_record, contact_velocity, load, arguments.torque, wheel, force, force + 8);
    float lateral = mem_f32(rdram, force);
    float longitudinal = mem_f32(rdram, force + 8);

    const std::uint32_t first_wheel = race_record + race::kWheelRecords;
    // Rear wheels are recognised by the address of their record, so the caller must pass a pointer
    // into this race record's own wheel array. Front wheels skip the factors.
    if (wheel == first_wheel + kRearLeft * race::kWheelRecordSize ||
        wheel == first_wheel + kRearRight * race::kWheelRecordSize) {
        const std::uint32_t tuning = mem_u32(rdram, race_record + race::kTuning);
        const std::int32_t row = mem_s8(rdram, race_record + race::kTuningRow);
        const std::int32_t column = mem_s8(rdram, race_record + race::kTuningColumn);
        // Rows of three floats: row 1, column 2 lies 20 bytes in.
        longitudinal = longitudinal * mem_f32(rdram, kRearGripByTuning + 12 * row + 4 * column);
        // The drive-grip table's address names gear 0's column; reverse reads the word before.
        const std::int32_t type = mem_s8(rdram, race_record + race::kVehicleType);
        const std::int32_t gear = mem_s16(rdram, race_record + race::kGear);
        // Six floats per vehicle type: type 2 in gear 3 reads at 48 + 12 = 60. A negative offset
        // wraps in the unsigned cast and still lands below the table address when added.
        const float gear_grip = mem_f32(rdram, kRearDriveGrip + static_cast<std::uint32_t>(24 * type + 4 * gear));
        const float steering = std::fabs(mem_f32(rdram, race_record + race::kSteeringInput));
        // Fades the gear's grip out as the steering input grows. A gear grip of 1.2 counts fully
        // when driving straight, as 1.1 at half steering and as 1 at full steering.
        longitudinal = longitudinal * (1.0f + (1.0f - steering) * (gear_grip - 1.0f));
        longitudinal = longitudinal * mem_f32(rdram, tuning + vehicle_tuning::kRearLongitudinalGrip);
        lateral = lateral * (mem_f32(rdram, race_record + race::kRearLateralGrip) *
                             (1.0f - mem_f32(rdram, kRearLateralReduction) *
                                         mem_f32(rdram, tuning + vehicle_tuning::kRearLateralReduction)));
        if (arguments.rear_special_surface != 0) {
            const float factor =
                mem_s8(rdram, g_surface_grip_mode.address) == kSurfaceGripAlternative
                    ? mem_f32(rdram, kSpecialSurfaceGrip)
                    : mem_f32(rdram, kSpecialSurfaceGrip + 8) +
                          mem_f32(rdram, race_record + race::kGripBias) * mem_f32(rdram, kSpecialSurfaceGrip + 4);
            lateral = lateral * factor;
        }
    }

    // The component order matches the rows of the tyre frame. The normal force used here is the
    // uncapped one.
    write_vec3(rdram, force + kVec3Bytes, {lateral, normal, longitudinal});
    guest_vec3_mul_mat3(rdram, force + kVec3Bytes, arguments.force_out, tyre_frame);
    // The record keeps the forces in tyre axes with the rear factors applied, unlike the rotated
    // vector at force_out.
    write_f32(rdram, wheel + race::kWheelLateralForce, lateral);
    write_f32(rdram, wheel + race::kWheelLongitudinalForce, longitudinal);
}

void vehicle_points_transform(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_points_transform(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                                   arg_f32_bits(rdram, ctx, 3), arg_u32(rdram, ctx, 4), arg_u32(rdram, ctx, 5),
                                   arg_u32(rdram, ctx, 6), arg_u32(rdram, ctx, 7));
}

void vehicle_contact_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Filled by position, so these arguments must follow the field order of the struct; two
    // swapped float fields would still compile. Argument 4 is the first one on the stack, at
    // sp+16.
    const WheelContactArguments arguments{
        arg_f32_bits(rdram, ctx, 4),  arg_u32(rdram, ctx, 5),       arg_f32_bits(rdram, ctx, 6),
        arg_f32_bits(rdram, ctx, 7),  arg_f32_bits(rdram, ctx, 8),  arg_f32_bits(rdram, ctx, 9),
        arg_f32_bits(rdram, ctx, 10), arg_f32_bits(rdram, ctx, 11), arg_u32(rdram, ctx, 12)};
    guest_vehicle_contact_step(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                               arg_u32(rdram, ctx, 3), arguments);
}

void tyre_force_solve(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_tyre_force_solve(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_f32_bits(rdram, ctx, 2),
                           arg_f32_bits(rdram, ctx, 3), arg_u32(rdram, ctx, 4), arg_u32(rdram, ctx, 5),
                           arg_u32(rdram, ctx, 6));
}

void tyre_slip_ratio(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_tyre_slip_ratio(rdram, arg_u32(rdram, ctx, 0)));
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 4> kTyreModelRows{{
    {routine::tyre_slip_ratio, tyre_slip_ratio, 0},
    {routine::tyre_force_solve, tyre_force_solve, 0},
    {routine::vehicle_contact_step, vehicle_contact_step, 0},
    {routine::vehicle_points_transform, vehicle_points_transform, 0},
}};
}  // namespace

// The array has static storage, so the rows handed out stay valid after the call.
runtime::GuestFunctionRows tyre_model_rows() { return kTyreModelRows; }

}  // namespace game
