// The race chase camera looks along a direction blended between the vehicle's heading and its
// direction of travel, and tilts its up between the world's up and the vehicle's, by how firmly
// the vehicle sits on the ground: on all wheels the camera turns with the vehicle, in the air
// or in a skid it settles on the motion and the horizon. Both directions are smoothed over
// frames (not on a cut), the eye itself has no lag, and the distance stretches with speed.
#include "game/vehicle_simulation/chase_cameras.h"

#include <array>

#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/camera_services.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace cc = camera_constants;

// Mode 3 runs the same routine as the other race chase mode, with 6 taken off the distance and 2
// off the height.
constexpr std::uint8_t kModeNear = 3;
constexpr std::uint8_t kModeLookBack = 10;
constexpr float kNearDistanceCut = 6.0f;
constexpr float kNearHeightCut = 2.0f;
constexpr float kFullStretch = 1.25f;
constexpr float kStretchSpeed = 100.0f;
constexpr float kLagSpeed = 140.0f;
constexpr float kHeadingTurnSpeed = 30.0f;
constexpr float kHighDistance = 30.0f;
constexpr float kHighHeight = 16.0f;
constexpr float kEyeLift = 4.0f;
constexpr std::uint8_t kFirmContacts = 3;

// Scales all three components. The result is a new value, so the direction passed in stays a unit
// vector for later use.
Vec3 scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// v / |v| when |v| reaches `lowest`, else `fallback`.
Vec3 unit_or(const Vec3& v, float lowest, const Vec3& fallback) {
    const float length = vec3_value_length(v);
    if (length < lowest) return fallback;
    return {v.x / length, v.y / length, v.z / length};
}

// Weights the previous frame by lag and the new value by 1 - lag, so lag 0 returns now unchanged.
// The mix of two unit vectors is shorter than 1 whenever they differ, which is why the callers
// pass the result through unit_or.
Vec3 smoothed(const Vec3& now, const Vec3& before, float lag) {
    return {now.x * (1.0f - lag) + before.x * lag, now.y * (1.0f - lag) + before.y * lag,
            now.z * (1.0f - lag) + before.z * lag};
}

float clamp_unit(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace

// Works out a direction from the vehicle to the eye and an up vector, smooths both against the
// previous frame, then writes the eye and the three rows of the look matrix. The body node is
// placed first from the same target, so vehicle and camera agree within the frame.
void guest_camera_mode_race_chase(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t target) {
    const std::uint32_t w = camera_view_of(rdram, v);
    float d = mem_f32(rdram, g_camera_distance.address + 4 * w);
    float h = mem_f32(rdram, g_camera_height.address + 4 * w);
    guest_vehicle_node_place(rdram, ctx, v, target, v + vehicle::kDrawOrientation);
    if (mem_u8(rdram, v + vehicle::kCameraMode) == kModeNear) {
        d = d - kNearDistanceCut;
        h = h - kNearHeightCut;
    }
    const Vec3 velocity = read_vec3(rdram, v + vehicle::kVelocity);
    const float speed = vec3_value_length(velocity);
    // The stretch grows linearly from 1 with speed and is held at 1.25 above 100.
    const float stretch = speed > kStretchSpeed ? kFullStretch : 1.0f + mem_f32(rdram, cc::kStretchPerSpeed) * speed;
    const float length = guest_sqrtf(d * d + h * h) * stretch;
    // Only the backward part is stretched here, while the height stays as it is, so the view
    // flattens with speed. With d 12, h 5 and stretch 1.25 the direction is 15 back and 5 up, and
    // the eye distance is 13 * 1.25 = 16.25.
    const float stretched = d * stretch;

    float lag = 0.0f;
    // A cut, or the Sides game type, leaves lag at 0, and both directions are then taken as they
    // are this frame. Otherwise lag falls in a straight line with speed, half of the drop being
    // gone at 70, and is constant from 140 on.
    if (mem_u8(rdram, g_camera_cut.address + w) == 0 && mem_s32(rdram, g_game_type.address) != kGameTypeSides) {
        lag = speed < kLagSpeed
                  ? mem_f32(rdram, cc::kLagStandstill) - mem_f32(rdram, cc::kLagDropPer140) * speed / kLagSpeed
                  : mem_f32(rdram, cc::kLagAt140);
    }
    // The cut flag is used up here, after the test above has read it, so one request suppresses
    // smoothing for one frame.
    write_u8(rdram, g_camera_cut.address + w, 0);

    const std::uint8_t contacts = mem_u8(rdram, g_camera_contact_count.address + w);
    const float compression = mem_f32(rdram, g_camera_ground_compression.address + 4 * w);
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool firm = contacts >= kFirmContacts;

    // Share of the vehicle's heading in the camera direction: 1 is heading alone, 0 is the
    // direction of travel alone. It is kept per view between frames and moves by frame time, so
    // the change takes the same time at any frame rate.
    float a = mem_f32(rdram, g_camera_heading_blend.address + 4 * w);
    if (firm && compression > 0.5f) {
        a = a + dt;
    } else {
        // Below speed 30 the blend returns to the heading ten times as fast, within a tenth of a
        // second. Above it, a vehicle without firm, compressed contact goes over to its direction
        // of travel in a second at most.
        a = speed < kHeadingTurnSpeed ? a + 10.0f * dt : a - dt;
    }
    a = clamp_unit(a);
    write_f32(rdram, g_camera_heading_blend.address + 4 * w, a);

    // Share of the vehicle's own up: 1 tilts the camera fully with the vehicle, 0 keeps the
    // horizon level.
    float b = mem_f32(rdram, g_camera_up_blend.address + 4 * w);
    if (firm) {
        if (compression > 1.5f) {
            b = b + 10.0f * dt;
        } else if (compression <= 0.5f) {
            b = b + dt;
        } else {
            // Between the two compression limits the divisor goes from base + slope at 0.5 down to
            // base alone at 1.5, so the rate follows the compression.
            b = b + dt / (mem_f32(rdram, cc::kUpRateBase) + mem_f32(rdram, cc::kUpRateSlope) * (1.5f - compression));
        }
    } else {
        b = b - dt;
    }
    b = clamp_unit(b);
    write_f32(rdram, g_camera_up_blend.address + 4 * w, b);

    const Vec3 forward = read_vec3(rdram, v + vehicle::kForwardAxis);
    // The camera direction points from the vehicle to the eye, hence the negated forward axis. It
    // also serves as the fallback wherever a blend cancels out.
    const Vec3 back{-forward.x, -forward.y, -forward.z};
    Vec3 dir = back;
    if (a < 1.0f) {
        Vec3 travel = back;
        // Below speed 1 the direction of travel stays equal to back, which avoids dividing by a
        // speed near zero.
        if (speed >= 1.0f) {
            // When the vehicle rolls backwards on firm wheels its velocity already points to its
            // rear, so it is used without negation and the camera stays behind the vehicle instead
            // of swinging to the front.
            const bool reversing = mem_f32(rdram, v + vehicle::kLocalVelocity + 8) < 0.0f && firm;
            travel = reversing ? Vec3{velocity.x / speed, velocity.y / speed, velocity.z / speed}
                               : Vec3{-velocity.x / speed, -velocity.y / speed, -velocity.z / speed};
        }
        // The blend runs from travel at 0 to back at 1. Two nearly opposite directions can cancel
        // to almost nothing, and unit_or then returns back.
        dir = a == 0.0f ? travel
                        : unit_or(camera_lerp(rdram, ctx, travel, back, 0.0f, 1.0f, a),
                                  mem_f32(rdram, cc::kBlendedDirLowest), back);
    }
    const std::uint32_t prev_dir = g_camera_prev_dir.address + kVec3Bytes * w;
    if (lag > 0.0f) {
        dir = unit_or(smoothed(dir, read_vec3(rdram, prev_dir), lag), mem_f32(rdram, cc::kSmoothedDirLowest), back);
    }
    // Stored even when lag is 0, so the frame after a cut smooths from the new direction and not
    // from the one before the cut.
    write_vec3(rdram, prev_dir, dir);

    const Vec3 vehicle_up = read_vec3(rdram, v + vehicle::kUpAxis);
    const Vec3 world_up = read_vec3(rdram, cc::kWorldUp);
    // The two end values skip the blend: at 0 the world's up is used as read, at 1 the vehicle's.
    Vec3 up = b == 0.0f ? world_up : vehicle_up;
    if (b > 0.0f && b < 1.0f) {
        up = unit_or(camera_lerp(rdram, ctx, world_up, vehicle_up, 0.0f, 1.0f, b), mem_f32(rdram, cc::kBlendedUpLowest),
                     vehicle_up);
    }
    const std::uint32_t prev_up = g_camera_prev_up.address + kVec3Bytes * w;
    if (lag > 0.0f) {
        up = unit_or(smoothed(up, read_vec3(rdram, prev_up), lag), mem_f32(rdram, cc::kSmoothedUpLowest), vehicle_up);
    }
    write_vec3(rdram, prev_up, up);

    const std::uint32_t view = view_record(w);
    // The normalising routine works on guest addresses, so the vector and its result each take 12
    // bytes of guest stack.
    GuestStackFrame frame(ctx, 2 * kVec3Bytes);
    write_vec3(rdram, frame.address(), vec3_add(scaled(dir, stretched), scaled(up, h)));
    guest_vec3_normalize(rdram, frame.address(), frame.address(kVec3Bytes));
    const Vec3 n = read_vec3(rdram, frame.address(kVec3Bytes));
    const Vec3 t = read_vec3(rdram, target);
    // The lift along up is added after the distance. The view direction stays -n, so the line of
    // sight passes 4 above the target and not through it.
    write_vec3(rdram, view + view_field::kEye, vec3_add(t, vec3_add(scaled(n, length), scaled(up, kEyeLift))));

    const Vec3 row2{-n.x, -n.y, -n.z};
    // The side axis comes from a cross product, which shrinks to nothing when up and the line of
    // sight are parallel; a fixed axis then takes its place. The middle row is computed from the
    // other two, which makes it perpendicular to both even when up was tilted.
    const Vec3 row0 = unit_or(vec3_cross(up, row2), mem_f32(rdram, cc::kSideAxisLowest),
                              read_vec3(rdram, vector_constants::kFallbackSideAxis));
    write_vec3(rdram, view + view_field::kLook, row0);
    write_vec3(rdram, view + view_field::kLook + kVec3Bytes, vec3_cross(row2, row0));
    write_vec3(rdram, view + view_field::kLook + 2 * kVec3Bytes, row2);
}

// Mode 10 differs from mode 8 only in the sign of the distance, which puts the eye ahead of the
// vehicle.
void guest_camera_mode_simple_chase(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t target,
                                    std::uint32_t matrix, std::uint32_t target_copy) {
    guest_vehicle_node_place(rdram, ctx, v, target, matrix);
    const std::uint32_t w = camera_view_of(rdram, v);
    float d = mem_f32(rdram, g_camera_distance.address + 4 * w);
    if (mem_u8(rdram, v + vehicle::kCameraMode) == kModeLookBack) d = -d;
    const float h = mem_f32(rdram, g_camera_height.address + 4 * w);
    // Must come before the follow call, since it also sets the lag base of the view that the
    // follow call moves.
    const Vec3 offset = guest_camera_chase_offset(rdram, ctx, v, d, h);
    // Matrix 0 leaves the body node alone, because it was already placed at the top of this
    // routine.
    guest_view_camera_follow(rdram, ctx, v, target_copy, 0, offset);
}

// Uses a fixed distance of 30 and height of 16 in place of the view's own settings, and moves the
// eye itself without the follow service.
void guest_camera_mode_high_chase(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t target,
                                  std::uint32_t matrix) {
    guest_scene_node_set_transform(rdram, mem_s16(rdram, v + vehicle::kBodyNode), target, matrix);
    const std::uint32_t w = camera_view_of(rdram, v);
    const float f = mem_f32(rdram, cc::kHighChaseLag);
    write_f32(rdram, g_camera_lag.address + 4 * w, f);
    const Vec3 offset = guest_camera_chase_offset(rdram, ctx, v, kHighDistance, kHighHeight);
    const std::uint32_t view = view_record(w);
    const Vec3 t = read_vec3(rdram, target);
    const Vec3 e = read_vec3(rdram, view + view_field::kEye);
    // Here f is the share of the way covered in one call, so a larger value means less delay, the
    // reverse of lag in the race chase. With f 0.25, an eye at 0 and a wanted point at 8, the eye
    // moves to 2.
    const Vec3 eye{e.x * (1.0f - f) + (t.x + offset.x) * f, e.y * (1.0f - f) + (t.y + offset.y) * f,
                   e.z * (1.0f - f) + (t.z + offset.z) * f};
    write_vec3(rdram, view + view_field::kEye, eye);
    GuestStackFrame frame(ctx, kVec3Bytes);
    // The look direction is taken from the moved eye, not from the wanted point, so the target
    // stays centred while the eye is still catching up.
    write_vec3(rdram, frame.address(), {t.x - eye.x, t.y - eye.y, t.z - eye.z});
    guest_mat3_from_forward(rdram, frame.address(), view + view_field::kLook);
}

// The guest entry points below only unpack the argument registers and pass them on in the same
// order.
void camera_mode_race_chase(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_camera_mode_race_chase(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void camera_mode_simple_chase(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_camera_mode_simple_chase(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                                   arg_u32(rdram, ctx, 3));
}

void camera_mode_high_chase(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_camera_mode_high_chase(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

namespace {
// Ties each guest routine to the function that carries it out here; a new camera mode needs its
// own row and a matching array size.
constexpr std::array<runtime::GuestFunctionRow, 3> kChaseCameraRows{{
    {routine::camera_mode_race_chase, camera_mode_race_chase, 0},
    {routine::camera_mode_simple_chase, camera_mode_simple_chase, 0},
    {routine::camera_mode_high_chase, camera_mode_high_chase, 0},
}};
}  // namespace

runtime::GuestFunctionRows chase_camera_rows() { return kChaseCameraRows; }

}  // namespace game
