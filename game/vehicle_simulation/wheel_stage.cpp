// Front tyres first, then the rear, whose grip also depends on whether both rear wheels stand
// on a special surface. A front tyre's braking force is relieved by the throttle, so a driver
// pressing both does not stop the front wheels. Surface polygons can push the vehicle (towards
// a speed along their direction), push single wheels (towards a direction or a track object)
// or carry it when three or four wheels stand on them. Drag grows with the square of the
// airspeed, which includes the wind along the vehicle; in the air the wind also pushes it
// sideways.
#include "game/vehicle_simulation/wheel_stage.h"

#include <array>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/tyre_model.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "game/vehicle_simulation/vehicle_handling.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Runs one step of a race record's tyres and leaves the results in that record.
// guest_vehicle_wheels_update transforms the four mount points, runs the contact step for the
// front pair and then the rear pair, applies the polygon under the vehicle through
// guest_vehicle_surface_push, and last writes the body force. The order matters: the surface push
// adds to tyre forces that the contact steps and the braking relief have already handled. Vectors
// for guest routines must lie in guest memory, so scratch values go on a guest stack frame.
constexpr std::int32_t kOffGround = 8;
constexpr std::uint32_t kAltDrag = 0x10;  // handling flag: the alternative drag constants
constexpr std::int8_t kSurfaceGripAlternative = 2;
constexpr float kWindPush = 80.0f;
constexpr float kWindAlong = 20.0f;
constexpr float kBaseRolling = 30.0f;
constexpr float kAltDragCoefficient = 10.0f;
constexpr float kWheelPush = 30.0f;
constexpr float kDirectionScale = 16384.0f;

// Surface polygon record.
constexpr std::uint32_t kPolygonFlags = 0x02;
constexpr std::uint32_t kPolygonDirection = 0x04;  // three s16 in units of 1/16384
constexpr std::uint32_t kPolygonBytes = 24;
constexpr std::uint16_t kPushMode = 0x10;
constexpr std::uint16_t kObjectMode = 0x20;
constexpr std::uint16_t kPushedWheels = 0x30;
// The strength is the top five bits of the 16-bit flags, 0 to 31 before scaling: flags 0x3810 give
// 7.
constexpr int kStrengthShift = 11;
// Compared after push mode's scaling by 8, so a raw strength of 6 (48) stays under it and 7 (56)
// passes.
constexpr std::int32_t kPushStrengthFloor = 50;

std::int32_t surface_kind(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t k) {
    return mem_s32(rdram, r + race::kSurfaceKinds + 4 * k);
}

// A stored 8192 becomes 0.5. The vector is not normalised here, so its stored length scales the
// push.
Vec3 polygon_direction(const std::uint8_t* rdram, std::uint32_t polygon) {
    return {static_cast<float>(mem_s16(rdram, polygon + kPolygonDirection)) / kDirectionScale,
            static_cast<float>(mem_s16(rdram, polygon + kPolygonDirection + 2)) / kDirectionScale,
            static_cast<float>(mem_s16(rdram, polygon + kPolygonDirection + 4)) / kDirectionScale};
}

// Gathers one wheel's torque, spring and damper values for the contact step. partner must be the
// other wheel of the same axle, because its compression is passed beside this wheel's own and the
// anti-roll rate. Strides are 4 bytes for scalars, 12 for vectors and 36 for 3x3 matrices.
void contact(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t k, std::uint32_t partner,
             std::uint32_t special) {
    const std::uint32_t p = mem_u32(rdram, r + race::kParams);
    const WheelContactArguments arguments{mem_f32(rdram, r + race::kWheelTorques + 4 * k),
                                          r + race::kTyreForces + 12 * k,
                                          mem_f32(rdram, r + race::kCompressions + 4 * k),
                                          mem_f32(rdram, r + race::kCompressions + 4 * partner),
                                          mem_f32(rdram, p + vehicle_params::kSpringRates + 4 * k),
                                          mem_f32(rdram, p + vehicle_params::kAntiRollRate),
                                          mem_f32(rdram, p + vehicle_params::kDampingCompressing + 4 * k),
                                          mem_f32(rdram, p + vehicle_params::kDampingOther + 4 * k),
                                          special};
    guest_vehicle_contact_step(rdram, ctx, r, r + race::kContactVelocities + 12 * k, r + race::kTyreFrames + 36 * k,
                               wheel_record_at(r, k), arguments);
}

void object_position(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t id, std::uint32_t out) {
    GuestCall(rdram, ctx).s32(id).u32(out).call(routine::object_position_by_id);
}

}  // namespace

// The record's surface polygon must be non-zero; the wheel update tests that before it calls. A
// strong push-mode polygon adds one force to the whole vehicle and returns. Otherwise the number
// of wheels on pushing polygons decides: one or two get a force each, three or four make the
// position itself move, and none changes nothing.
void guest_vehicle_surface_push(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    const std::uint32_t polygon = mem_u32(rdram, r + race::kSurfacePolygon);
    const std::uint16_t flags = mem_u16(rdram, polygon + kPolygonFlags);
    const std::int32_t s = flags >> kStrengthShift;
    // In object mode the same number is the object id handed to object_position.
    const std::int32_t strength = (flags & kPushMode) != 0 ? 8 * s : s;
    const float mass = mem_f32(rdram, r + race::kMass);
    runtime::GuestStackFrame frame(ctx, 2 * kVec3Bytes);

    if ((flags & kPushMode) != 0 && strength > kPushStrengthFloor) {
        const Vec3 n = polygon_direction(rdram, polygon);
        const Vec3 v = read_vec3(rdram, r + race::kWorldVelocity);
        const float along = v.x * n.x + v.y * n.y + v.z * n.z;
        // The force follows the gap between the target speed and the speed already reached along
        // the direction, so it fades to zero at the target and turns round above it. With a target
        // of 20 and 15 reached, f is 5 times the mass.
        const float f = mass * (mem_f32(rdram, kSurfacePushTerms) * static_cast<float>(strength) - along);
        write_vec3(rdram, frame.address(), {n.x * f, n.y * f, n.z * f});
        guest_vec3_transform_mat3(rdram, frame.address(), frame.address(kVec3Bytes), r + race::kOrientation);
        const Vec3 local = read_vec3(rdram, frame.address(kVec3Bytes));
        const Vec3 sum = read_vec3(rdram, r + race::kExternalForce);
        write_vec3(rdram, r + race::kExternalForce, {sum.x + local.x, sum.y + local.y, sum.z + local.z});
        return;
    }

    const std::uint32_t polygons = mem_u32(rdram, g_track_polygons.address);
    std::uint32_t mask = 0;
    int count = 0;
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        if (!(mem_f32(rdram, r + race::kClearances + 4 * k) <= 0.0f)) continue;
        const std::uint32_t entry = polygons + kPolygonBytes * mem_u16(rdram, r + race::kGroundPolygons + 2 * k);
        // Each wheel is judged by the flags of its own ground polygon, but the mode, strength and
        // direction used below come from the polygon under the vehicle.
        if ((mem_u16(rdram, entry + kPolygonFlags) & kPushedWheels) == 0) continue;
        mask |= 1u << k;
        ++count;
    }

    const bool object_mode = (flags & kObjectMode) != 0;
    if (count < 3) {
        for (std::uint32_t k = 0; k < kWheels; ++k) {
            if ((mask & (1u << k)) == 0) continue;
            if (object_mode) {
                object_position(rdram, ctx, strength, frame.address());
                guest_vec3_normalize_in_place(rdram, frame.address());
            } else {
                write_vec3(rdram, frame.address(), polygon_direction(rdram, polygon));
            }
            const Vec3 d = read_vec3(rdram, frame.address());
            // The force ignores strength and present speed: with a unit direction, two wheels
            // together give 60 times the mass.
            const float push = kWheelPush * mass;
            write_vec3(rdram, frame.address(), {push * d.x, push * d.y, push * d.z});
            guest_vec3_transform_mat3(rdram, frame.address(), frame.address(kVec3Bytes), r + race::kOrientation);
            const Vec3 local = read_vec3(rdram, frame.address(kVec3Bytes));
            const std::uint32_t force = r + race::kTyreForces + 12 * k;
            const Vec3 tyre = read_vec3(rdram, force);
            write_vec3(rdram, force, {tyre.x + local.x, tyre.y + local.y, tyre.z + local.z});
        }
        return;
    }

    const float dt = mem_f32(rdram, r + race::kStepTime);
    const std::uint32_t position = r + race::kPosition;
    if (!object_mode) {
        // The position is moved directly and the velocity stays as it is. A step of 0.05, a term
        // of 0.5 and strength 20 give h = 0.5, so a stored x of 8192 moves the vehicle by 0.25.
        // Only x and z change.
        const float h = dt * (mem_f32(rdram, kSurfacePushTerms + 4) * static_cast<float>(strength));
        write_f32(rdram, position,
                  mem_f32(rdram, position) +
                      (static_cast<float>(mem_s16(rdram, polygon + kPolygonDirection)) * h) / kDirectionScale);
        write_f32(rdram, position + 8,
                  mem_f32(rdram, position + 8) +
                      (static_cast<float>(mem_s16(rdram, polygon + kPolygonDirection + 4)) * h) / kDirectionScale);
    } else {
        object_position(rdram, ctx, strength, frame.address());
        const Vec3 p = read_vec3(rdram, frame.address());
        write_f32(rdram, position, mem_f32(rdram, position) + p.x * dt);
        write_f32(rdram, position + 8, mem_f32(rdram, position + 8) + p.z * dt);
    }
}

void guest_vehicle_wheels_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    const std::uint32_t p = mem_u32(rdram, r + race::kParams);
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        // Wheels 0 and 1 are the front pair and take the steering value; the rear pair gets zero.
        const float steering = k < 2 ? mem_f32(rdram, r + race::kSteering) : 0.0f;
        guest_vehicle_points_transform(rdram, ctx, r + race::kLinearVelocity, r + race::kAngularVelocity,
                                       p + vehicle_params::kMountPoints + vehicle_params::kMountPointBytes * k,
                                       steering, r + race::kOrientation, r + race::kSurfaceMatrices + 36 * k,
                                       r + race::kTyreFrames + 36 * k, r + race::kContactVelocities + 12 * k);
    }
    contact(rdram, ctx, r, 0, 1, 0);
    contact(rdram, ctx, r, 1, 0, 0);
    const float throttle = mem_f32(rdram, r + race::kThrottle);
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t along = r + race::kTyreForces + 12 * k + 8;
        // Offset 8 is the force along the tyre, negative when braking. A throttle of 0.6 turns
        // -1000 into -400 and full throttle removes it. The rear contact steps come later, so rear
        // braking is not relieved.
        if (mem_f32(rdram, along) < 0.0f) write_f32(rdram, along, mem_f32(rdram, along) * (1.0f - throttle));
    }
    // One rear wheel on a special surface is not enough, and both rear contact steps get the same
    // answer.
    const std::uint32_t special =
        special_surface(surface_kind(rdram, r, 2)) && special_surface(surface_kind(rdram, r, 3)) ? 1 : 0;
    contact(rdram, ctx, r, 2, 3, special);
    contact(rdram, ctx, r, 3, 2, special);

    // Kept after the braking relief, or a backward push on a front tyre would be scaled by the
    // throttle too.
    if (mem_u32(rdram, r + race::kSurfacePolygon) != 0) guest_vehicle_surface_push(rdram, ctx, r);

    const std::uint32_t vehicle = vehicle_record_of_race(rdram, r);
    const bool windy = mem_s8(rdram, vehicle + vehicle::kPartBFadeOut) == 0;
    const auto wind = static_cast<float>(mem_s8(rdram, g_wind_x.address));
    const std::uint32_t m = r + race::kOrientation;
    if (windy && surface_kind(rdram, r, 0) == kOffGround && surface_kind(rdram, r, 1) == kOffGround &&
        surface_kind(rdram, r, 2) == kOffGround && surface_kind(rdram, r, 3) == kOffGround) {
        // The wind is squared, so its sign drops out and the matrix entry alone sets the
        // direction. Wind 10 and an entry of 0.5 give 80 * 0.5 * 100 = 4000.
        write_f32(rdram, r + race::kBodyForce, kWindPush * (mem_f32(rdram, m) * wind * wind));
        write_f32(rdram, r + race::kBodyForce + 4, kWindPush * (mem_f32(rdram, m + 12) * wind * wind));
    } else {
        // Cleared so that a push from an earlier step in the air does not linger.
        write_f32(rdram, r + race::kBodyForce, 0.0f);
        write_f32(rdram, r + race::kBodyForce + 4, 0.0f);
    }

    float v = mem_f32(rdram, r + race::kLinearVelocity + 8);
    // Speed 50, wind 2 and an entry of 0.5 give 50 - 20 = 30. This adjusted v also feeds the
    // surface terms below.
    if (windy) v = v - kWindAlong * (mem_f32(rdram, m + 24) * wind);
    const bool alt = (mem_u32(rdram, r + race::kHandlingFlags) & kAltDrag) != 0;
    const float a = alt ? mem_f32(rdram, kAltRollingResistance) : kBaseRolling;
    const float k = alt ? kAltDragCoefficient : mem_f32(rdram, p + vehicle_params::kDragCoefficient);
    // With a parameter of 10, a base of 30, a coefficient of 0.5 and v = 20 this is 10 + 30 + 200
    // = 240, which becomes a drag of -240.
    const float resistance = mem_f32(rdram, p + vehicle_params::kRollingResistance) + a + k * v * v;
    float drag = v > 0.0f ? -resistance : resistance;
    // Only the resistance is scaled; the surface terms are added afterwards at full size.
    if (mem_s16(rdram, r + race::kAirControl) != 0) {
        drag = drag * mem_f32(rdram, kAirDragFactors + 4 * vehicle_air_control_index(rdram, r));
    }

    const bool alternative = mem_s8(rdram, g_surface_grip_mode.address) == kSurfaceGripAlternative;
    const float grip = mem_f32(rdram, r + race::kGripBias);
    const std::int32_t left = surface_kind(rdram, r, 2);
    const std::int32_t right = surface_kind(rdram, r, 3);
    // Both rear wheels must share a kind; a mixed pair of 1 and 2 falls to the last branch. Kinds
    // 1 and 2 are weighted by 1 - grip and the rest by grip, so a bias of 0.25 gives 0.75 and
    // 0.25. The alternative mode replaces these weights with table values, and with 0 in the last
    // branch.
    if (right == 1 && left == 1) {
        drag +=
            v * (mem_f32(rdram, kSurfaceDragFactors) * (alternative ? mem_f32(rdram, kAltSurfaceDrag) : 1.0f - grip));
    } else if (right == 2 && left == 2) {
        drag += v * (mem_f32(rdram, kSurfaceDragFactors + 4) *
                     (alternative ? mem_f32(rdram, kAltSurfaceDrag + 4) : 1.0f - grip));
    } else {
        drag += v * (mem_f32(rdram, kSurfaceDragFactors + 8) * (alternative ? 0.0f : grip));
    }
    write_f32(rdram, r + race::kBodyForce + 8, drag);
}

void vehicle_wheels_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_wheels_update(rdram, ctx, arg_u32(rdram, ctx, 0));
}
void vehicle_surface_push(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_surface_push(rdram, ctx, arg_u32(rdram, ctx, 0));
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 2> kWheelStageRows{{
    {routine::vehicle_surface_push, vehicle_surface_push, 0},
    {routine::vehicle_wheels_update, vehicle_wheels_update, 0},
}};
}  // namespace

runtime::GuestFunctionRows wheel_stage_rows() { return kWheelStageRows; }

}  // namespace game
