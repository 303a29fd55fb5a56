// A view's camera trails its vehicle: the eye eases toward the wanted point by a lag factor that
// grows with the frame's length (so a slow frame does not drag the camera further behind), and
// jumps straight there while the vehicle is being put back on the track. The chase offset sits
// behind the vehicle's heading when it is slow and behind its direction of travel when it is
// fast, blended between the two, and is stretched and lifted so the camera stays above the
// vehicle on slopes and when reversing.
#include "game/vehicle_simulation/camera_follow.h"

#include "game/vehicle_simulation/camera_services.h"

#include <array>
#include <bit>
#include <cmath>

#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/render/trigonometry.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace cc = camera_constants;

// Works out where a trailing camera wants to be and moves the view's eye toward it.
// guest_camera_chase_offset turns the vehicle's heading and velocity into an offset and stores a
// lag base for the view; guest_view_camera_follow reads that base, so the offset has to be
// computed first. It then blends the old eye with the target plus offset and builds the look
// matrix from the result. The vector helpers pass values through guest stack frames because the
// routines they call take addresses.
constexpr std::uint32_t kMatrixBytes = 36;
constexpr std::uint8_t kModeSimple = 8;
constexpr std::uint8_t kModeHighChase = 4;
// The ends of the blend in guest_camera_chase_offset: up to 1 only the heading counts, above 100
// only the direction of travel.
constexpr float kLowSpeed = 1.0f;
constexpr float kHighSpeed = 100.0f;

float view_float(const std::uint8_t* rdram, const GuestGlobal& table, std::uint32_t view) {
    return mem_f32(rdram, table.address + 4 * view);
}

}  // namespace

// The byte is signed, so a vehicle without a view gives 0xFFFFFFFF here. Callers index view tables
// with the result and need a vehicle that is shown.
std::uint32_t camera_view_of(const std::uint8_t* rdram, std::uint32_t v) {
    return static_cast<std::uint32_t>(mem_s8(rdram, v + vehicle::kOwnView));
}

std::uint32_t camera_race_record(const std::uint8_t* rdram, std::uint32_t v) {
    return vehicle_race_record(mem_u8(rdram, v + vehicle::kOwnIndex));
}

// Input and output get separate slots, so the routine does not overwrite components it has yet to
// read. The chase offset uses this to turn from vehicle axes to world axes.
Vec3 camera_mul_mat3(std::uint8_t* rdram, GuestCpuContext* ctx, const Vec3& v, std::uint32_t matrix) {
    GuestStackFrame frame(ctx, 2 * kVec3Bytes);
    write_vec3(rdram, frame.address(), v);
    guest_vec3_mul_mat3(rdram, frame.address(), frame.address(kVec3Bytes), matrix);
    return read_vec3(rdram, frame.address(kVec3Bytes));
}

// The opposite direction to camera_mul_mat3: the chase offset uses it to bring a world velocity
// into the vehicle's axes, and the other to take it back.
Vec3 camera_transform_mat3(std::uint8_t* rdram, GuestCpuContext* ctx, const Vec3& v, std::uint32_t matrix) {
    GuestStackFrame frame(ctx, 2 * kVec3Bytes);
    write_vec3(rdram, frame.address(), v);
    guest_vec3_transform_mat3(rdram, frame.address(), frame.address(kVec3Bytes), matrix);
    return read_vec3(rdram, frame.address(kVec3Bytes));
}

Vec3 camera_lerp(std::uint8_t* rdram, GuestCpuContext* ctx, const Vec3& a, const Vec3& b, float t0, float t1, float t) {
    GuestStackFrame frame(ctx, 3 * kVec3Bytes);
    write_vec3(rdram, frame.address(), a);
    write_vec3(rdram, frame.address(kVec3Bytes), b);
    // The output slot starts as a copy of a, so what is read back is defined even where the
    // routine writes nothing.
    write_vec3(rdram, frame.address(2 * kVec3Bytes), a);
    GuestCall(rdram, ctx)
        .u32(frame.address())
        .u32(frame.address(kVec3Bytes))
        .u32(3)
        .u32(std::bit_cast<std::uint32_t>(t0))
        .u32(std::bit_cast<std::uint32_t>(t1))
        .u32(std::bit_cast<std::uint32_t>(t))
        .u32(frame.address(2 * kVec3Bytes))
        .call(routine::float_array_lerp);
    return read_vec3(rdram, frame.address(2 * kVec3Bytes));
}

void guest_vehicle_node_place(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t position,
                              std::uint32_t matrix) {
    GuestStackFrame frame(ctx, kMatrixBytes);
    // Works on a copy because the scaling below must not reach the caller's matrix, which may be a
    // view's orientation.
    guest_mat3_copy(rdram, matrix, frame.address());
    const std::uint8_t setting = mem_u8(rdram, g_body_scale_setting.address);
    if (setting != 0) {
        const float scale = mem_f32(rdram, kFrameScaleFactors + 4u * setting);
        // Elements 1, 4 and 7 are the middle ones of each row of three, so a single axis is
        // scaled. Setting 0 skips this; setting 2 reads the factor 8 bytes into the table.
        for (const std::uint32_t element : {1u, 4u, 7u}) {
            const std::uint32_t address = frame.address(4 * element);
            write_f32(rdram, address, mem_f32(rdram, address) * scale);
        }
    }
    if (mem_s16(rdram, v + vehicle::kBodyNodeWord) >= 0) {
        guest_scene_node_set_transform(rdram, mem_s16(rdram, v + vehicle::kBodyNode), position, frame.address());
    }
}

void guest_view_camera_follow(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t target,
                              std::uint32_t matrix, const Vec3& offset) {
    const std::uint32_t w = camera_view_of(rdram, v);
    const std::uint32_t r = camera_race_record(rdram, v);
    // A matrix address of 0 means the caller wants only the camera moved and the body node left as
    // it is.
    if (matrix != 0) guest_vehicle_node_place(rdram, ctx, v, target, matrix);
    float lag = 0.0f;
    // Outside the normal negative state the lag stays 0, which gives the old eye no weight and
    // puts the camera on the wanted point at once.
    if (mem_s16(rdram, r + race::kRespawnState) < 0) {
        const float scale = mem_f32(rdram, cc::kLagScale);
        lag = scale * view_float(rdram, g_camera_lag_base, w);
        // The lag is the share of the old eye that is kept, so longer frames need less of it: at 3
        // ticks a lag of 0.8 becomes 0.6. Tick counts not listed leave it unchanged.
        switch (mem_s32(rdram, g_frame_ticks.address)) {
            case 3:
                lag = lag * 0.75f;
                break;
            case 4:
                lag = lag * scale;
                break;
            case 5:
                lag = lag * 0.5f;
                break;
            default:
                break;
        }
    }
    write_f32(rdram, g_camera_lag.address + 4 * w, lag);
    const std::uint32_t view = view_record(w);
    const Vec3 t = read_vec3(rdram, target);
    const Vec3 e = read_vec3(rdram, view + view_field::kEye);
    // With a lag of 0.75, an old coordinate of 0 and a wanted one of 8, the eye moves to 2.
    const Vec3 eye{e.x * lag + (t.x + offset.x) * (1.0f - lag), e.y * lag + (t.y + offset.y) * (1.0f - lag),
                   e.z * lag + (t.z + offset.z) * (1.0f - lag)};
    write_vec3(rdram, view + view_field::kEye, eye);
    GuestStackFrame frame(ctx, kVec3Bytes);
    // Uses the new eye, so the camera looks at the target from where it now stands.
    write_vec3(rdram, frame.address(), {t.x - eye.x, t.y - eye.y, t.z - eye.z});
    guest_mat3_from_forward(rdram, frame.address(), view + view_field::kLook);
}

Vec3 guest_camera_chase_offset(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, float d, float h) {
    const std::uint8_t mode = mem_u8(rdram, v + vehicle::kCameraMode);
    const std::uint32_t w = camera_view_of(rdram, v);
    const std::uint32_t m = v + vehicle::kOrientation;
    const Vec3 velocity = read_vec3(rdram, v + vehicle::kVelocity);
    // Ground speed only, without y. The simple mode gets 0, which skips the travel branch and
    // leaves its offset unturned.
    const float speed = mode == kModeSimple ? 0.0f : guest_sqrtf(velocity.x * velocity.x + velocity.z * velocity.z);

    Vec3 low{0.0f, h, -d};
    if (speed <= kHighSpeed) {
        if (mode != kModeSimple) low = camera_mul_mat3(rdram, ctx, low, m);
        // Keeps the camera above the vehicle when the turn has pointed the offset downward, as on
        // a rolled vehicle.
        low.y = std::fabs(low.y);
    }
    Vec3 result = low;
    if (speed > kLowSpeed) {
        Vec3 u{};
        if (mode == kModeHighChase) {
            // The forward speed goes into x and z is 0, so the offset runs along the vehicle's
            // side axis instead of behind it.
            u = camera_mul_mat3(rdram, ctx,
                                {mem_f32(rdram, v + vehicle::kLocalVelocity + 8),
                                 mem_f32(rdram, v + vehicle::kLocalVelocity + 4), 0.0f},
                                m);
        } else {
            u = velocity;
            // A negative distance puts the camera ahead and makes k negative too; flipping y here
            // makes up for that sign.
            if (d < 0.0f) u.y = -u.y;
            Vec3 local = camera_transform_mat3(rdram, ctx, u, m);
            // In reverse the local z is negative. Its absolute value treats the vehicle as driving
            // forward, so the camera stays behind the tail.
            local.z = std::fabs(local.z);
            u = camera_mul_mat3(rdram, ctx, local, m);
        }
        // Speed is above 1 here, so the division is sound. The factor scales the travel vector to
        // the distance d: with d 16 and speed 32 it is 0.5.
        const float k = d / speed;
        Vec3 high{-u.x * k, u.y * k, -u.z * k};
        const float hl = guest_sqrtf(high.x * high.x + high.z * high.z);
        if (hl > mem_f32(rdram, cc::kStretchThreshold)) {
            // Tilts the offset with the slope. Take d 20, h 5 and a climb of 8 at speed 20: hl is
            // 20 and high.y 8, so past the threshold the length becomes 22, and the height below
            // |5 - 8| = 3. On the flat it is 20 and 5. The height uses hl from before the stretch.
            const float s = (hl - h * -high.y / d) / hl;
            high.x = high.x * s;
            high.z = high.z * s;
        }
        high.y = std::fabs(h * hl / d - high.y);
        // At 50.5, halfway between 1 and 100, both offsets weigh the same.
        result = speed <= kHighSpeed ? camera_lerp(rdram, ctx, low, high, kLowSpeed, kHighSpeed, speed) : high;
    }
    float lag_base = 0.0f;
    // The lag base falls from near 1 at a standstill as speed rises, and is 0 from speed 100 on
    // and in the simple mode, where the eye then goes straight to its point.
    if (mode != kModeSimple && speed < kHighSpeed) lag_base = 1.0f - speed * mem_f32(rdram, cc::kChaseLagSlope);
    write_f32(rdram, g_camera_lag_base.address + 4 * w, lag_base);
    return result;
}

// Averages the first two published compressions and returns what exceeds the threshold, or 0. With
// a threshold of 0.25, values of 0.5 and 1.0 would give 0.5.
float guest_vehicle_lift_excess(const std::uint8_t* rdram, std::uint32_t r) {
    const float e = 0.5f * (mem_f32(rdram, r + race::kPublishedCompressions) +
                            mem_f32(rdram, r + race::kPublishedCompressions + 4)) -
                    mem_f32(rdram, cc::kLiftThreshold);
    return e > 0.0f ? e : 0.0f;
}

void vehicle_node_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_node_place(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void view_camera_follow(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_view_camera_follow(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                             read_vec3(rdram, arg_u32(rdram, ctx, 3)));
}

// Takes its inputs from s0, s4 and float registers 22 and 24 instead of the argument registers, so
// the calling guest code must have them loaded. The result is written through the address in s4.
void camera_chase_offset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::uint32_t>(ctx->r[runtime::kS0]);
    const auto out = static_cast<std::uint32_t>(ctx->r[runtime::kS4]);
    write_vec3(rdram, out,
               guest_camera_chase_offset(rdram, ctx, v, runtime::fpr_float(*ctx, 22), runtime::fpr_float(*ctx, 24)));
}

void vehicle_lift_excess(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_vehicle_lift_excess(rdram, arg_u32(rdram, ctx, 0)));
}

namespace {
// The 4 has to match the number of rows, as spare places would become empty rows.
constexpr std::array<runtime::GuestFunctionRow, 4> kCameraFollowRows{{
    {routine::vehicle_node_place, vehicle_node_place, 0},
    {routine::view_camera_follow, view_camera_follow, 0},
    {routine::camera_chase_offset, camera_chase_offset, 0},
    {routine::vehicle_lift_excess, vehicle_lift_excess, 0},
}};
}  // namespace

runtime::GuestFunctionRows camera_follow_rows() { return kCameraFollowRows; }

}  // namespace game
