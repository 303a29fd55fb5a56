// The suspension is a compression per wheel: how far the wheel point, lifted by last step's
// carried compression, sits below the ground under it. The compression is clamped so a probe
// that finds no ground (or a deep hole) cannot produce a huge spring force, and the carried
// part is clipped to 0.5 after integration by lifting the body along its own up axis. The
// orientation is turned by the angular velocity each step and its rows rescaled only every
// 1024th tick, which keeps the cost low and the drift small.
#include "game/vehicle_simulation/vehicle_dynamics.h"

#include <array>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/render/trigonometry.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "game/vehicle_simulation/vehicle_handling.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Written to both the wheel's surface code and its surface kind when its compression is negative,
// replacing whatever the probe reported.
constexpr std::uint32_t kOffGround = 8;
constexpr float kCompressionLimit = 3.0f;
// Bounds the suspension rate in both directions, in clearance units per unit of step time.
constexpr float kRateLimit = 40.0f;
constexpr float kCarriedLimit = 0.5f;
constexpr std::int32_t kNormalizeTicks = 0x3FF;  // rows rescaled when the tick's low ten bits are all set
// Room for three floats. Only the second, the height at byte 4, is read back here.
constexpr std::uint32_t kProbeResultBytes = 12;
constexpr float kStartRearTorque = 50.0f;
constexpr float kStartValue3D8 = 3.0f;
constexpr std::int16_t kStartEngineNote = 3;
constexpr std::int16_t kStartHealth = 800;

// world point = position + the vehicle-frame point turned into the world.
void place_point(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, const Vec3& local, std::uint32_t out) {
    // Holds two vectors, the vehicle-frame input first and the turned result after it, because the
    // matrix routine takes guest addresses and not host values.
    runtime::GuestStackFrame frame(ctx, 2 * kVec3Bytes);
    write_vec3(rdram, frame.address(), local);
    guest_vec3_mul_mat3(rdram, frame.address(), frame.address(kVec3Bytes), r + race::kOrientation);
    const Vec3 turned = read_vec3(rdram, frame.address(kVec3Bytes));
    const Vec3 position = read_vec3(rdram, r + race::kPosition);
    write_vec3(rdram, out, {turned.x + position.x, turned.y + position.y, turned.z + position.z});
}

// Gives each orientation row the length stored for it in kVehicleRowLengths: the wanted length
// times the inverse of the present one is the scale. A row of length 2.5 that should be 2 is
// multiplied by 0.8. Only lengths are corrected; the angles between rows stay as they are.
void matrix_normalize(std::uint8_t* rdram, std::uint32_t r) {
    for (std::uint32_t row = 0; row < 3; ++row) {
        const std::uint32_t address = r + race::kOrientation + kVec3Bytes * row;
        const float scale = mem_f32(rdram, kVehicleRowLengths + 4 * row) * guest_vec3_inv_length(rdram, address);
        const Vec3 v = read_vec3(rdram, address);
        write_vec3(rdram, address, {v.x * scale, v.y * scale, v.z * scale});
    }
}

// Same rescaling with a wanted length of 1, for bodies that are not scaled by the cheat.
void rows_unit(std::uint8_t* rdram, std::uint32_t r) {
    for (std::uint32_t row = 0; row < 3; ++row) {
        const std::uint32_t address = r + race::kOrientation + kVec3Bytes * row;
        const float scale = guest_vec3_inv_length(rdram, address);
        const Vec3 v = read_vec3(rdram, address);
        write_vec3(rdram, address, {v.x * scale, v.y * scale, v.z * scale});
    }
}

// Drops forces left from earlier steps and points all four wheels at the same node, the one
// g_track_regions holds now. The counts of 12 are four wheels times three floats.
void dynamics_clear(std::uint8_t* rdram, std::uint32_t r) {
    clear_floats(rdram, r + race::kExternalForce, 3);
    clear_floats(rdram, r + race::kWheelForceMaximum, 12);
    clear_floats(rdram, r + race::kWheelContactForces, 12);
    const std::uint32_t node = mem_u32(rdram, g_track_regions.address);
    for (std::uint32_t k = 0; k < kWheels; ++k) write_u32(rdram, r + race::kRegionNodes + 4 * k, node);
}

// Scales the engine speed by the two factors at the given address and cuts the fraction off toward
// zero. Factors 2 and 0.5 with speed 101.7 store 101. Only the low 16 bits are kept, so 70000
// would be stored as 4464.
void readout(std::uint8_t* rdram, std::uint32_t r, std::uint32_t factors) {
    const float value =
        mem_f32(rdram, factors + 4) * (mem_f32(rdram, factors) * mem_f32(rdram, r + race::kEngineSpeed));
    write_u16(rdram, r + race::kEngineReadout,
              static_cast<std::uint16_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero)));
}

}  // namespace

// Turns the wheel points into compressions and rates. The contact forces are cleared once, ahead
// of both collision calls, so a clear placed any later would wipe what the track collision call
// had put there. The vehicle pair test comes last, when all four wheels are up to date.
void guest_vehicle_suspension_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    clear_floats(rdram, r + race::kWheelContactForces, 12);
    GuestCall(rdram, ctx).u32(r).call(routine::vehicles_track_collision);
    write_u32(rdram, r + race::kSurfacePolygon, 0);
    runtime::GuestStackFrame result(ctx, kProbeResultBytes);
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        // Each wheel passes its own slots: a 12-byte point, a 4-byte surface kind and a 36-byte
        // surface matrix. The result buffer is shared, so it has to be read before the next
        // wheel's probe.
        GuestCall(rdram, ctx)
            .u32(r)
            .u32(r + race::kWheelPoints + 12 * k)
            .u32(result.address())
            .u32(r + race::kSurfaceKinds + 4 * k)
            .u32(r + race::kSurfaceMatrices + 36 * k)
            .u32(k)
            .call(routine::vehicle_wheel_surface_update);
        // The wheel point was placed with the carried compression added to its mount, so taking
        // the height away from that amount gives the depth without the lift. Carried 0.2 and
        // height -0.1 give 0.3; carried 0.2 and height 0.5 give -0.3, a wheel in the air.
        const float height = mem_f32(rdram, result.address(4));
        float c = mem_f32(rdram, r + race::kCarriedCompressions + 4 * k) - height;
        write_f32(rdram, r + race::kCompressions + 4 * k, c);
        // The previous clearance must be read before it is replaced, as the rate below is their
        // difference. The clearance is the negated compression before clamping, so it keeps the
        // full distance even beyond the limit.
        const float old = mem_f32(rdram, r + race::kClearances + 4 * k);
        write_f32(rdram, r + race::kClearances + 4 * k, -c);
        // A probe over a deep hole that gives -10 becomes -3 here, which still counts as off the
        // ground below.
        if (c > kCompressionLimit) {
            c = kCompressionLimit;
        } else if (c < -kCompressionLimit) {
            c = -kCompressionLimit;
        }
        write_f32(rdram, r + race::kCompressions + 4 * k, c);
        // A wheel in the air carries nothing, so the next integration places it exactly at its
        // mount.
        write_f32(rdram, r + race::kCarriedCompressions + 4 * k, c >= 0.0f ? c : 0.0f);
        // This has to follow the probe, which is handed the surface kind's address. A compression
        // of exactly zero still counts as contact.
        if (c < 0.0f) {
            write_u16(rdram, r + race::kSurfaceCodes + 2 * k, kOffGround);
            write_u32(rdram, r + race::kSurfaceKinds + 4 * k, kOffGround);
        }
        // Positive while the wheel moves away from the ground, negative while it is being pressed
        // in. With an inverse step time of 60, a clearance going from -0.1 to -0.3 gives -12, and
        // one going from -0.1 to -0.9 gives -48, held at -40. An inverse step time of zero, as the
        // handling setup leaves it, gives a rate of zero.
        float rate = (mem_f32(rdram, r + race::kClearances + 4 * k) - old) * mem_f32(rdram, r + race::kInverseStepTime);
        if (rate > kRateLimit) {
            rate = kRateLimit;
        } else if (rate < -kRateLimit) {
            rate = -kRateLimit;
        }
        write_f32(rdram, r + race::kSuspensionRates + 4 * k, rate);
    }
    GuestCall(rdram, ctx).u32(r).call(routine::vehicles_pair_contacts);
}

// Moves the body one step and then rebuilds the points that depend on its pose. The velocity is
// not advanced from the acceleration here; both are only turned into the world. Position,
// orientation and lift must be final before the wheel and corner points are placed.
void guest_vehicle_dynamics_integrate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    const std::uint32_t m = r + race::kOrientation;
    const float dt = mem_f32(rdram, r + race::kStepTime);
    // Saved before any movement, so the difference to the final position covers both the velocity
    // step and the suspension lift.
    write_vec3(rdram, r + race::kPreviousPosition, read_vec3(rdram, r + race::kPosition));
    // Both vectors are turned with the orientation from before this step's rotation, the one they
    // were expressed in.
    guest_vec3_mul_mat3(rdram, r + race::kLinearAcceleration, r + race::kWorldAcceleration, m);
    guest_vec3_mul_mat3(rdram, r + race::kLinearVelocity, r + race::kWorldVelocity, m);
    const Vec3 v = read_vec3(rdram, r + race::kWorldVelocity);
    const Vec3 p = read_vec3(rdram, r + race::kPosition);
    write_vec3(rdram, r + race::kPosition, {p.x + dt * v.x, p.y + dt * v.y, p.z + dt * v.z});

    const Vec3 w = read_vec3(rdram, r + race::kAngularVelocity);
    const Vec3 angles{dt * w.x, dt * w.y, dt * w.z};
    // Only this game type keeps running totals. The angles are added with their sign, so a turn of
    // 0.1 followed by -0.1 leaves the sum where it was.
    if (mem_s32(rdram, g_game_type.address) == kGameTypeEvents) {
        const Vec3 sums = read_vec3(rdram, r + race::kRotationSums);
        write_vec3(rdram, r + race::kRotationSums, {sums.x + angles.x, sums.y + angles.y, sums.z + angles.z});
    }
    {
        runtime::GuestStackFrame frame(ctx, kVec3Bytes);
        write_vec3(rdram, frame.address(), angles);
        GuestCall(rdram, ctx).u32(frame.address()).u32(m).call(routine::mat3_rotate_euler);
    }
    // True at ticks 1023, 2047 and so on. A body scaled by the cheat has rows of other lengths
    // than 1, so unit rows would undo its scale; it is restored to the stored lengths instead.
    if ((mem_s32(rdram, r + race::kLastStepTick) & kNormalizeTicks) == kNormalizeTicks) {
        if (mem_u8(rdram, g_cheat_vehicle_scale.address) != 0) {
            matrix_normalize(rdram, r);
        } else {
            rows_unit(rdram, r);
        }
    }
    // The world velocity is unchanged by the rotation, so the vehicle-frame velocity is taken
    // again from it with the turned matrix. Without this the direction of travel would swing round
    // with the body.
    guest_vec3_transform_mat3(rdram, r + race::kWorldVelocity, r + race::kLinearVelocity, m);

    // Ends as the largest excess over 0.5. Starting from zero means wheels at or below the limit
    // ask for no lift; carried values of 0.7 and then 0.9 give a lift of 0.4.
    float lift = 0.0f;
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const float excess = mem_f32(rdram, r + race::kCarriedCompressions + 4 * k) - kCarriedLimit;
        if (excess > lift) {
            lift = excess;
            write_f32(rdram, r + race::kCarriedCompressions + 4 * k, kCarriedLimit);
        }
    }
    if (lift > 0.0f) {
        runtime::GuestStackFrame frame(ctx, 2 * kVec3Bytes);
        // The lift is along the vehicle's own y axis and turned with the new orientation, so a
        // tilted body is moved partly sideways. The velocity is left alone.
        write_vec3(rdram, frame.address(), {0.0f, lift, 0.0f});
        guest_vec3_mul_mat3(rdram, frame.address(), frame.address(kVec3Bytes), m);
        const Vec3 up = read_vec3(rdram, frame.address(kVec3Bytes));
        const Vec3 q = read_vec3(rdram, r + race::kPosition);
        write_vec3(rdram, r + race::kPosition, {q.x + up.x, q.y + up.y, q.z + up.z});
    }

    const std::uint32_t params = mem_u32(rdram, r + race::kParams);
    // The mount is raised by the carried compression that remains after the limit step. The next
    // suspension update subtracts the same stored value, so the two have to stay in agreement.
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        Vec3 mount = read_vec3(rdram, params + vehicle_params::kMountPoints + vehicle_params::kMountPointBytes * k);
        mount.y = mount.y + mem_f32(rdram, r + race::kCarriedCompressions + 4 * k);
        place_point(rdram, ctx, r, mount, r + race::kWheelPoints + 12 * k);
    }
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        place_point(rdram, ctx, r, read_vec3(rdram, r + race::kCollisionCorners + 12 * k),
                    r + race::kCornerPoints + 12 * k);
    }
}

// Puts both the race record and its vehicle record into their starting state. The orientation is
// written before the start pose is set, and the force and region clear comes after it.
void guest_vehicle_dynamics_init(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    write_f32(rdram, r + race::kDynamicsValue3EC, 0.0f);
    write_f32(rdram, r + race::kWheelTorques, 0.0f);
    write_f32(rdram, r + race::kWheelTorques + 4, 0.0f);
    // Wheels 2 and 3, the rear pair, start at 50 while the front pair starts at zero.
    write_f32(rdram, r + race::kWheelTorques + 8, kStartRearTorque);
    write_f32(rdram, r + race::kWheelTorques + 12, kStartRearTorque);
    write_f32(rdram, r + race::kShiftTime, 0.0f);
    write_f32(rdram, r + race::kStepTime, mem_f32(rdram, kStartStepLength));
    write_f32(rdram, r + race::kDynamicsValue3D8, kStartValue3D8);
    write_u8(rdram, r + race::kBumpLevel, 0);
    clear_floats(rdram, r + race::kNetForce, 18);
    write_f32(rdram, r + race::kEngineSpeed, 0.0f);
    write_f32(rdram, r + race::kDynamicsValue64C, mem_f32(rdram, kStartDynamicsValue));

    guest_mat3_copy(rdram, kIdentityMatrix, r + race::kOrientation);
    if (mem_u8(rdram, g_cheat_vehicle_scale.address) != 0) {
        const float diagonal = mem_f32(rdram, kScaledBodyDiagonal);
        // A step of 16 bytes walks the diagonal of a 3 by 3 float matrix (bytes 0, 16 and 32). The
        // other elements keep the zeros of the identity.
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, r + race::kOrientation + 16 * i, diagonal);
    }
    guest_vehicle_handling_setup(rdram, r);
    GuestCall(rdram, ctx).u32(r).call(routine::vehicle_pose_set_start);
    dynamics_clear(rdram, r);

    write_u8(rdram, r + race::kCrashed, 0);
    // Health and the fields after it live in the separate vehicle record that belongs to this race
    // record.
    const std::uint32_t vehicle = vehicle_record_of_race(rdram, r);
    write_u16(rdram, vehicle + vehicle::kHealth, static_cast<std::uint16_t>(kStartHealth));
    write_u8(rdram, vehicle + vehicle::kTypeSixAlphaIndex, 0);
    write_u8(rdram, vehicle + vehicle::kTypeSixAlphaMode, 0);
    write_u32(rdram, vehicle + vehicle::kTypeSixFlags, 0);
    write_f32(rdram, vehicle + vehicle::kDynamicsValue3B0, 0.0f);
    write_f32(rdram, vehicle + vehicle::kDynamicsValue3B4, 0.0f);
    write_u8(rdram, vehicle + vehicle::kByte358, 0);
    write_f32(rdram, r + race::kContactForceLength, 0.0f);
    write_u16(rdram, r + race::kEngineNote, static_cast<std::uint16_t>(kStartEngineNote));
}

void vehicle_suspension_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_suspension_update(rdram, ctx, arg_u32(rdram, ctx, 0));
}
void vehicle_dynamics_integrate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_dynamics_integrate(rdram, ctx, arg_u32(rdram, ctx, 0));
}
void vehicle_dynamics_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    dynamics_clear(rdram, arg_u32(rdram, ctx, 0));
}
// Uses the stored row lengths whatever the cheat byte says; the choice between the two rescalings
// is made only in the integration.
void vehicle_matrix_normalize(std::uint8_t* rdram, GuestCpuContext* ctx) {
    matrix_normalize(rdram, arg_u32(rdram, ctx, 0));
}
void vehicle_dynamics_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_dynamics_init(rdram, ctx, arg_u32(rdram, ctx, 0));
}
// The inputs are written after the init because the handling setup inside it zeroes the gear
// input. One suspension update and one integration then fill in the compressions, wheel points and
// corner points, and the readout comes last.
void vehicle_dynamics_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = arg_u32(rdram, ctx, 0);
    guest_vehicle_dynamics_init(rdram, ctx, r);
    write_f32(rdram, r + race::kSteeringInput, 0.0f);
    write_f32(rdram, r + race::kClutchInput, 0.0f);
    write_f32(rdram, r + race::kBrakeInput, 0.0f);
    write_f32(rdram, r + race::kThrottleInput, 1.0f);
    write_u8(rdram, r + race::kGearInput, 1);
    guest_vehicle_suspension_update(rdram, ctx, r);
    guest_vehicle_dynamics_integrate(rdram, ctx, r);
    readout(rdram, r, kResetReadoutFactors);
}
void vehicle_engine_readout_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    readout(rdram, arg_u32(rdram, ctx, 0), kEngineReadoutFactors);
}

namespace {
// Pairs each guest routine with the function that serves it. The size must follow the list: too
// many rows do not compile, and too few leave zeroed rows at the end.
constexpr std::array<runtime::GuestFunctionRow, 7> kVehicleDynamicsRows{{
    {routine::vehicle_suspension_update, vehicle_suspension_update, 0},
    {routine::vehicle_matrix_normalize, vehicle_matrix_normalize, 0},
    {routine::vehicle_engine_readout_set, vehicle_engine_readout_set, 0},
    {routine::vehicle_dynamics_integrate, vehicle_dynamics_integrate, 0},
    {routine::vehicle_dynamics_clear, vehicle_dynamics_clear, 0},
    {routine::vehicle_dynamics_init, vehicle_dynamics_init, 0},
    {routine::vehicle_dynamics_reset, vehicle_dynamics_reset, 0},
}};
}  // namespace

runtime::GuestFunctionRows vehicle_dynamics_rows() { return kVehicleDynamicsRows; }

}  // namespace game
