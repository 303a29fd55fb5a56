// A vehicle's corner inside a course box: along each of the box's two flat axes the push is the
// relative speed scaled, at least a fixed strength away from the face the corner is near, and,
// when the vehicle itself lies within the box along the other axis, at least a strength that
// grows with the square of how deep the corner went. The vertical part only follows the
// relative speed. Heavier boxes push harder; a push past the vehicle's threshold knocks it out,
// except in game type 6 and for a vehicle protected from it. Vectors handed to the game's
// vector routines live on the guest stack.
#include "game/main_loop/box_collision.h"

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace cf = collision_field;
namespace bd = box_dimensions;

constexpr float kLeastPush = 4000.0f;
constexpr float kVerticalScale = 100.0f;
constexpr float kHalf = 0.5f;
constexpr std::int32_t kGameTypeWithoutKnockOut = 6;
constexpr std::uint8_t kKnockOutAlways = 1;
constexpr std::uint8_t kKnockOutComputers = 2;
constexpr std::int8_t kComputerDriverKind = 2;
constexpr std::uint8_t kProtected = 2;
constexpr std::uint32_t kProtection = 0x359;  // VehicleRecord byte

float magnitude(float v) { return v < 0.0f ? -v : v; }
float smaller(float a, float b) { return b < a ? b : a; }
float larger(float a, float b) { return b > a ? b : a; }

// A vector through one of the game's vector routines (a0 vector, a1 out, a2 matrix).
Vec3 transformed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t routine, Vec3 v,
                 std::uint32_t matrix) {
    runtime::GuestStackFrame frame(ctx, 24);
    write_vec3(rdram, frame.address(), v);
    runtime::GuestCall(rdram, ctx).u32(frame.address()).u32(frame.address(12)).u32(matrix).call(routine);
    return read_vec3(rdram, frame.address(12));
}

float length_of(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, Vec3 v) {
    runtime::GuestStackFrame frame(ctx, 12);
    write_vec3(rdram, frame.address(), v);
    runtime::GuestCall call(rdram, ctx);
    call.u32(frame.address()).call(routine::vec3_length);
    return call.result_f32();
}

Vec3 difference(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The push along one flat axis: `speed` the relative speed already scaled, `corner` the
// corner's coordinate, `near_max` and `near_min` the faces and their depth factors.
struct Axis {
    float max_face, min_face, max_factor, min_factor;
};

float axis_push(float speed, float corner, bool deep, const Axis& axis) {
    float push = speed;
    if (corner > 0.0f) {
        push = smaller(push, -kLeastPush);
        if (deep) {
            const float v = corner - axis.max_face;
            push = smaller(push, v * magnitude(v) * axis.max_factor);
        }
    } else if (corner < 0.0f) {
        push = larger(push, kLeastPush);
        if (deep) {
            const float v = corner - axis.min_face;
            push = larger(push, v * magnitude(v) * axis.min_factor);
        }
    }
    return push;
}

bool knocks_out(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, Vec3 push) {
    const std::uint8_t cheat = runtime::mem_u8(rdram, g_cheat_crash_mode.address);
    if (cheat == kKnockOutAlways) return true;
    if (cheat == kKnockOutComputers && runtime::mem_s8(rdram, record + race::kDriverKind) == kComputerDriverKind) {
        return true;
    }
    return length_of(rdram, ctx, push) >
           mem_f32(rdram, record + cf::kKnockOutThreshold) * mem_f32(rdram, kKnockOutFactor);
}

bool protected_vehicle(const std::uint8_t* rdram, std::uint32_t record) {
    const std::int16_t vehicle = runtime::mem_s16(rdram, record + race::kVehicleNumber);
    if (vehicle < 0 || static_cast<std::uint32_t>(vehicle) >= kVehicleCount) return false;
    return runtime::mem_u8(rdram, vehicle_record(static_cast<std::uint32_t>(vehicle)) + kProtection) == kProtected;
}

void call_push_out(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, std::uint32_t direction) {
    runtime::GuestCall(rdram, ctx).u32(record).u32(direction).call(vehicle_push_out);
}

}  // namespace

void vehicle_box_collision_response(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t record = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t box = runtime::arg_u32(rdram, ctx, 2);
    const std::uint32_t direction = runtime::arg_u32(rdram, ctx, 3);
    const Vec3 corner = read_vec3(rdram, runtime::arg_u32(rdram, ctx, 4));
    const std::uint32_t dims = runtime::mem_u32(rdram, box + box_row::kDimensions);
    const std::uint32_t box_matrix = box + box_row::kMatrix;

    const Vec3 local = transformed(
        rdram, ctx, routine::vec3_transform_mat3,
        difference(read_vec3(rdram, record + cf::kPosition), read_vec3(rdram, box + box_row::kCentre)), box_matrix);
    const bool in_z = mem_f32(rdram, dims + bd::kZMin) < local.z && local.z < mem_f32(rdram, dims + bd::kZMax);
    const bool in_x = mem_f32(rdram, dims + bd::kXMin) < local.x && local.x < mem_f32(rdram, dims + bd::kXMax);
    if (in_z && in_x && runtime::mem_u8(rdram, record + cf::kOut) != 0) {
        call_push_out(rdram, ctx, record, direction);
        return;
    }
    const Vec3 speed = transformed(
        rdram, ctx, routine::vec3_transform_mat3,
        difference(read_vec3(rdram, record + cf::kVelocity), read_vec3(rdram, box + box_row::kVelocity)), box_matrix);
    const Axis z_axis{mem_f32(rdram, dims + bd::kZMax), mem_f32(rdram, dims + bd::kZMin), mem_f32(rdram, kBoxDepthZMax),
                      mem_f32(rdram, kBoxDepthZMin)};
    const Axis x_axis{mem_f32(rdram, dims + bd::kXMax), mem_f32(rdram, dims + bd::kXMin), mem_f32(rdram, kBoxDepthXMax),
                      mem_f32(rdram, kBoxDepthXMin)};
    const float pz = in_z && !in_x ? 0.0f : axis_push(speed.z * mem_f32(rdram, kBoxPushZ), corner.z, in_x, z_axis);
    const float px = in_x && !in_z ? 0.0f : axis_push(speed.x * mem_f32(rdram, kBoxPushX), corner.x, in_z, x_axis);

    const Vec3 world = transformed(rdram, ctx, routine::vec3_mul_mat3, {px, speed.y * kVerticalScale, pz}, box_matrix);
    Vec3 push = transformed(rdram, ctx, routine::vec3_transform_mat3, world, record + cf::kOrientation);
    const float box_mass = mem_f32(rdram, dims + bd::kMass);
    const float scale = box_mass / (kHalf * (box_mass + mem_f32(rdram, record + cf::kMass)));
    push = {push.x * scale, push.y * scale, push.z * scale};
    write_vec3(rdram, record + cf::kMotion, difference(read_vec3(rdram, record + cf::kMotion), push));

    if (knocks_out(rdram, ctx, record, push) &&
        runtime::mem_s32(rdram, g_game_type.address) != kGameTypeWithoutKnockOut &&
        runtime::mem_u8(rdram, record + cf::kOut) == 0 && !protected_vehicle(rdram, record)) {
        runtime::write_u8(rdram, record + cf::kOut, 1);
    }
}

void vehicle_push_out(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t record = runtime::arg_u32(rdram, ctx, 0);
    const Vec3 d = read_vec3(rdram, runtime::arg_u32(rdram, ctx, 1));
    const float strength =
        mem_f32(rdram, runtime::mem_u8(rdram, record + cf::kOut) != 0 ? kPushOutSpeedOut : kPushOutSpeed);
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    Vec3 push{strength, 0.0f, 0.0f};
    if (!(squared < mem_f32(rdram, kPushOutMinimum))) {
        runtime::GuestCall root(rdram, ctx);
        root.f32(squared).call(routine::sqrtf);
        const float factor = strength / root.result_f32();
        push = {d.x * factor, d.y * factor, d.z * factor};
    }
    const Vec3 turned = transformed(rdram, ctx, routine::vec3_transform_mat3, push, record + cf::kOrientation);
    const Vec3 motion = read_vec3(rdram, record + cf::kMotion);
    write_vec3(rdram, record + cf::kMotion, {motion.x + turned.x, motion.y + turned.y, motion.z + turned.z});
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kBoxCollisionRows[] = {
    {routine::vehicle_push_out, vehicle_push_out, 0},
    {routine::vehicle_box_collision_response, vehicle_box_collision_response, 0},
};

}  // namespace

runtime::GuestFunctionRows box_collision_rows() { return kBoxCollisionRows; }

}  // namespace game
