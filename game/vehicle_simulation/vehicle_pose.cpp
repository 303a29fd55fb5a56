// The physics write only the live pose; the rest of the game reads the published one, copied
// over at the end of a step, so nothing outside the step sees a half-integrated vehicle.
//
// A vehicle put back on the track is flown there rather than teleported: it rises along a
// quadratic ease from where it was to an apex above the midpoint (higher for a longer flight,
// capped so a far jump stays on screen), turning to its new heading on the way up, then drops
// straight onto the target. The flight's own clock is the vehicle's step clock, so a vehicle
// stepped less often flies as fast. At the end its dynamics restart from rest on the target,
// rolling at the placement's start speed.
#include "game/vehicle_simulation/vehicle_pose.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/render/trigonometry.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::int16_t kPlacementPending = -2;
constexpr std::int16_t kNoFlight = -1;
constexpr std::int8_t kOutOfRace = 2;
constexpr float kSecondGearSpeed = 44.0f;
constexpr float kApexRise = 1.0f / 8.0f;
constexpr float kApexCap = 100.0f;
constexpr std::int16_t kNoContactKind = 8;
// VehicleParams: the wheels' mounting points in the vehicle frame.
constexpr std::uint32_t kParamsWheelMounts = 0x70;
constexpr std::uint32_t kQuaternionFloats = 4;

std::uint32_t at(std::uint32_t base, std::uint32_t index, std::uint32_t stride) { return base + stride * index; }

void copy_floats(std::uint8_t* rdram, std::uint32_t from, std::uint32_t to, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) write_u32(rdram, to + 4 * i, mem_u32(rdram, from + 4 * i));
}

bool valid_vehicle(std::int32_t index) { return index >= 0 && index < static_cast<std::int32_t>(kVehicleCount); }

std::int32_t vehicle_index_of(const std::uint8_t* rdram, std::uint32_t r) {
    return mem_s16(rdram, r + race::kVehicleNumber);
}

bool driven_by_player(const std::uint8_t* rdram, std::int32_t vehicle_index) {
    return mem_u8(rdram, model_entry_address(static_cast<std::uint32_t>(vehicle_index)) + model_entry::kDriverSlot) ==
           model_entry::kPlayer;
}

void normalize_if_scaled(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    if (mem_u8(rdram, g_cheat_vehicle_scale.address) != 0) {
        GuestCall(rdram, ctx).u32(r).call(routine::vehicle_matrix_normalize);
    }
}

// m x p + position, m row by row with the vehicle's axes.
Vec3 world_point(std::uint8_t* rdram, std::uint32_t local, std::uint32_t matrix, const Vec3& position,
                 std::uint32_t scratch) {
    guest_vec3_mul_mat3(rdram, local, scratch, matrix);
    return vec3_add(read_vec3(rdram, scratch), position);
}

float apex_height(const Vec3& from, const Vec3& to) {
    const Vec3 d{from.x - to.x, from.y - to.y, from.z - to.z};
    return std::min(vec3_value_length(d) * kApexRise, kApexCap);
}

void clear_flag(std::uint8_t* rdram, std::uint32_t r, std::uint32_t bit) {
    write_u32(rdram, r + race::kFlags, mem_u32(rdram, r + race::kFlags) & ~bit);
}

}  // namespace

std::int32_t guest_float_array_lerp(std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::int32_t n, float t0,
                                    float t1, float t, std::uint32_t out) {
    if (n < 1) return 0;
    const float f = t1 == t0 ? 0.0f : (t - t0) / (t1 - t0);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
        const float x = mem_f32(rdram, a + 4 * i);
        write_f32(rdram, out + 4 * i, x + (mem_f32(rdram, b + 4 * i) - x) * f);
    }
    return n;
}

void guest_quat_to_mat3_w_first(std::uint8_t* rdram, std::uint32_t quaternion, std::uint32_t matrix) {
    const float w = mem_f32(rdram, quaternion);
    const float x = mem_f32(rdram, quaternion + 4);
    const float y = mem_f32(rdram, quaternion + 8);
    const float z = mem_f32(rdram, quaternion + 12);
    const float n = w * w + x * x + y * y + z * z;
    const float k = n > 0.0f ? 1.0f / n : 0.0f;
    const float k2 = 2.0f * k;
    const std::array<float, 9> m{
        k * (w * w + x * x - y * y - z * z), k2 * (x * y - w * z), k2 * (x * z + w * y), k2 * (x * y + w * z),
        k * (w * w - x * x + y * y - z * z), k2 * (y * z - w * x), k2 * (x * z - w * y), k2 * (y * z + w * x),
        k * (w * w - x * x - y * y + z * z)};
    for (std::uint32_t i = 0; i < m.size(); ++i) write_f32(rdram, matrix + 4 * i, m[i]);
}

void guest_mat3_to_quat(std::uint8_t* rdram, std::uint32_t matrix, std::uint32_t quaternion) {
    const auto m = [rdram, matrix](std::uint32_t row, std::uint32_t col) {
        return mem_f32(rdram, matrix + 4 * (3 * row + col));
    };
    std::array<float, kQuaternionFloats> q{};
    if (m(0, 0) >= 0.0f) {
        if (m(1, 1) + m(2, 2) >= 0.0f) {
            q = {1.0f + m(0, 0) + m(1, 1) + m(2, 2), m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1)};
        } else {
            q = {m(2, 1) - m(1, 2), 1.0f + m(0, 0) - m(1, 1) - m(2, 2), m(1, 0) + m(0, 1), m(0, 2) + m(2, 0)};
        }
    } else if (m(1, 1) >= m(2, 2)) {
        q = {m(0, 2) - m(2, 0), m(1, 0) + m(0, 1), 1.0f - m(0, 0) + m(1, 1) - m(2, 2), m(2, 1) + m(1, 2)};
    } else {
        q = {m(1, 0) - m(0, 1), m(0, 2) + m(2, 0), m(2, 1) + m(1, 2), 1.0f - m(0, 0) - m(1, 1) + m(2, 2)};
    }
    for (std::uint32_t i = 0; i < kQuaternionFloats; ++i) write_f32(rdram, quaternion + 4 * i, q[i]);
}

void vehicle_roll_at(std::uint8_t* rdram, std::uint32_t race_record, float speed) {
    write_f32(rdram, race_record + race::kLocalVelocity + 8, speed);
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        write_f32(rdram, at(race_record + race::kContactVelocities, k, 12) + 8, speed);
        const std::uint32_t wheel = wheel_record_at(race_record, k);
        write_f32(rdram, wheel + wheel_record::kAngularSpeed, speed / mem_f32(rdram, wheel + wheel_record::kRadius));
    }
}

void vehicle_respawn_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    if (mem_s16(rdram, r + race::kRespawnState) != kPlacementPending) return;
    write_u16(rdram, r + race::kRunning, 0);
    write_u16(rdram, r + race::kRespawnState, static_cast<std::uint16_t>(kNoFlight));
    copy_floats(rdram, r + race::kTargetPosition, r + race::kFlightStartPosition, 3);
    guest_mat3_copy(rdram, r + race::kTargetOrientation, r + race::kFlightStartOrientation);
    GuestCall(rdram, ctx).u32(r).call(routine::vehicle_dynamics_reset);

    const float speed = static_cast<float>(mem_s32(rdram, r + race::kStartSpeed));
    const std::uint8_t gear = speed >= kSecondGearSpeed ? 2 : 1;
    write_u8(rdram, r + race::kGearSelector, gear);
    write_u16(rdram, r + race::kRequestedGear, gear);
    write_u16(rdram, r + race::kGear, gear);
    vehicle_roll_at(rdram, r, speed);
    const std::int32_t v = vehicle_index_of(rdram, r);
    if (valid_vehicle(v)) write_u16(rdram, vehicle_race_record(static_cast<std::uint32_t>(v)) + race::kRunning, 1);
}

void vehicle_pose_set_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t m = r + race::kLiveOrientation;
    guest_mat3_copy(rdram, r + race::kFlightStartOrientation, m);
    normalize_if_scaled(rdram, ctx, r);
    guest_mat3_copy(rdram, r + race::kFlightStartOrientation, r + race::kPublishedOrientation);
    const std::int32_t v = vehicle_index_of(rdram, r);
    const bool has_vehicle = valid_vehicle(v);
    const std::uint32_t v_record = has_vehicle ? vehicle_record(static_cast<std::uint32_t>(v)) : 0;
    if (has_vehicle) guest_mat3_copy(rdram, r + race::kFlightStartOrientation, v_record + vehicle::kOrientation);

    runtime::GuestStackFrame scratch(ctx, kVec3Bytes);
    const Vec3 position = world_point(rdram, r + race::kStartOffset, m,
                                      read_vec3(rdram, r + race::kFlightStartPosition), scratch.address());
    for (const std::uint32_t to :
         {r + race::kLivePosition, r + race::kPublishedPosition, r + race::kSnapshotPosition}) {
        write_vec3(rdram, to, position);
    }
    if (has_vehicle) write_vec3(rdram, v_record + vehicle::kPosition, position);

    // Wheel points need the handling block's mounts; without one they stay where they were.
    const std::uint32_t params = mem_u32(rdram, r + race::kParams);
    const bool mounts = runtime::guest_ram_bytes_from(params) >= kParamsWheelMounts + kWheels * kVec3Bytes;
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        if (mounts) {
            write_vec3(
                rdram, at(r + race::kWorldWheelPoints, k, kVec3Bytes),
                world_point(rdram, at(params + kParamsWheelMounts, k, kVec3Bytes), m, position, scratch.address()));
        }
        write_f32(rdram, at(r + race::kCompressions, k, 4), 0.0f);
        write_f32(rdram, at(r + race::kCarriedCompressions, k, 4), 0.0f);
        write_u16(rdram, at(r + race::kSurfaceCodes, k, 2), static_cast<std::uint16_t>(kNoContactKind));
        write_u32(rdram, at(r + race::kSurfaceKinds, k, 4), static_cast<std::uint32_t>(kNoContactKind));
        write_u16(rdram, at(r + race::kSecondSurfaceCodes, k, 2), 0);
        write_u16(rdram, at(r + race::kSurfaceAttributes, k, 2), 0);
        write_vec3(rdram, at(r + race::kWorldCorners, k, kVec3Bytes),
                   world_point(rdram, at(r + race::kCollisionCorners, k, kVec3Bytes), m, position, scratch.address()));
    }
}

void vehicle_pose_interpolate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t v = vehicle_index_of(rdram, r);
    if (!valid_vehicle(v)) return;
    const float duration = mem_f32(rdram, g_respawn_blend_time.address);
    const float half = duration / 2.0f;
    const std::uint32_t apex = g_respawn_arc_apex.address + kVec3Bytes * static_cast<std::uint32_t>(v);
    const std::uint32_t start = r + race::kFlightStartPosition;
    const std::uint32_t target = r + race::kTargetPosition;

    const std::int16_t frames = mem_s16(rdram, r + race::kRespawnState);
    if (frames == 0) {
        const float rise = apex_height(read_vec3(rdram, start), read_vec3(rdram, target));
        guest_float_array_lerp(rdram, start, target, 3, 0.0f, duration, half, apex);
        write_f32(rdram, apex + 4, mem_f32(rdram, apex + 4) + rise);
        clear_flag(rdram, r, race::kFlagBlink);
    }
    write_u16(rdram, r + race::kRespawnState, static_cast<std::uint16_t>(frames + 1));
    const float flown = mem_f32(rdram, r + race::kLastStepClock) - mem_f32(rdram, r + race::kFlightClock);
    clear_flag(rdram, r, race::kFlagInFlight);

    if (flown > duration) {
        write_u16(rdram, r + race::kRespawnState, static_cast<std::uint16_t>(kPlacementPending));
        if (driven_by_player(rdram, v) || mem_s16(rdram, r + race::kPlainComputer) != 0) {
            write_u8(rdram, r + race::kRoutePlaced, 0);
        }
        return;
    }
    runtime::GuestStackFrame scratch(ctx, kQuaternionFloats * 4 + kMat3Bytes);
    const std::uint32_t quaternion = scratch.address();
    const std::uint32_t matrix = scratch.address(kQuaternionFloats * 4);
    if (flown < half) {
        const float eased = 2.0f * flown * flown / duration;
        guest_float_array_lerp(rdram, start, apex, 3, 0.0f, half, eased, r + race::kLivePosition);
        guest_float_array_lerp(rdram, r + race::kPlacementQuaternion, r + race::kTargetQuaternion, kQuaternionFloats,
                               0.0f, half, eased, quaternion);
        guest_quat_to_mat3_w_first(rdram, quaternion, matrix);
        if (driven_by_player(rdram, v)) {
            const float keep = 1.0f - 2.0f * eased / duration;
            const float still = mem_f32(rdram, kFlightStillSpeed);
            for (std::uint32_t i = 0; i < 3; ++i) {
                const std::uint32_t component = r + race::kWorldVelocity + 4 * i;
                const float value = mem_f32(rdram, component) * keep;
                write_f32(rdram, component, std::fabs(value) < still ? 0.0f : value);
            }
        }
        guest_mat3_copy(rdram, matrix, r + race::kLiveOrientation);
        normalize_if_scaled(rdram, ctx, r);
    } else {
        guest_float_array_lerp(rdram, apex, target, 3, half, duration, flown, r + race::kLivePosition);
    }
}

void vehicle_pose_snapshot(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::int32_t>(runtime::arg_u32(rdram, ctx, 0));
    if (!valid_vehicle(v)) return;
    const std::uint32_t r = vehicle_race_record(static_cast<std::uint32_t>(v));
    copy_floats(rdram, r + race::kWorldAcceleration, r + race::kSnapshotAcceleration, 3);
    const float scale = mem_f32(rdram, r + race::kStepTimeScale);
    for (std::uint32_t i = 0; i < 3; ++i) {
        write_f32(rdram, r + race::kSnapshotVelocity + 4 * i, mem_f32(rdram, r + race::kWorldVelocity + 4 * i) * scale);
    }
    copy_floats(rdram, r + race::kLivePosition, r + race::kSnapshotPosition, 3);
}

void vehicle_pose_publish(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    guest_mat3_copy(rdram, r + race::kLiveOrientation, r + race::kPublishedOrientation);
    const std::uint32_t left = wheel_record_at(r, 2);
    const std::uint32_t right = wheel_record_at(r, 3);
    const float rim =
        0.5f * (mem_f32(rdram, left + wheel_record::kRadius) * mem_f32(rdram, left + wheel_record::kAngularSpeed) +
                mem_f32(rdram, right + wheel_record::kRadius) * mem_f32(rdram, right + wheel_record::kAngularSpeed));
    write_u16(rdram, r + race::kWheelReadout,
              static_cast<std::uint16_t>(runtime::guest_convert_to_s32(rim * mem_f32(rdram, kRearReadoutFactor),
                                                                       runtime::GuestRoundingMode::TowardZero)));
    copy_floats(rdram, r + race::kCompressions, r + race::kPublishedCompressions, kWheels);
    copy_floats(rdram, r + race::kHangClear, r + race::kPublishedHangClear, kWheels);
    copy_floats(rdram, r + race::kSnapshotAcceleration, r + race::kPublishedAcceleration, 3);
    copy_floats(rdram, r + race::kSnapshotVelocity, r + race::kPublishedVelocity, 3);
    copy_floats(rdram, r + race::kSnapshotPosition, r + race::kPublishedPosition, 3);
}

void vehicles_pose_extrapolate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float now = runtime::fpr_float(*ctx, 12);
    runtime::GuestStackFrame angles(ctx, kVec3Bytes);
    for (std::uint32_t v = 0; v < kVehicleCount; ++v) {
        const std::uint32_t r = vehicle_race_record(v);
        if (mem_s16(rdram, r + race::kActive) == 0) continue;
        if (runtime::mem_s8(rdram, vehicle_record(v) + vehicle::kState) >= kOutOfRace) continue;
        const float ahead = mem_f32(rdram, r + race::kStepTimeScale) * (now - mem_f32(rdram, r + race::kLastStepClock));
        for (std::uint32_t i = 0; i < 3; ++i) {
            write_f32(rdram, r + race::kPublishedPosition + 4 * i,
                      mem_f32(rdram, r + race::kLivePosition + 4 * i) +
                          ahead * mem_f32(rdram, r + race::kWorldVelocity + 4 * i));
            write_f32(rdram, angles.address() + 4 * i, ahead * mem_f32(rdram, r + race::kAngularVelocity + 4 * i));
        }
        guest_mat3_copy(rdram, r + race::kLiveOrientation, r + race::kPublishedOrientation);
        GuestCall(rdram, ctx)
            .u32(angles.address())
            .u32(r + race::kPublishedOrientation)
            .call(routine::mat3_rotate_euler);
    }
}

void vehicle_running_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::int32_t>(runtime::arg_u32(rdram, ctx, 0));
    if (valid_vehicle(v)) write_u16(rdram, vehicle_race_record(static_cast<std::uint32_t>(v)) + race::kRunning, 1);
}

void float_array_lerp(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto n = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 2));
    runtime::return_s32(
        ctx, guest_float_array_lerp(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1), n,
                                    runtime::arg_f32_bits(rdram, ctx, 3), runtime::arg_f32_bits(rdram, ctx, 4),
                                    runtime::arg_f32_bits(rdram, ctx, 5), runtime::arg_u32(rdram, ctx, 6)));
}

void quat_to_mat3_w_first(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_quat_to_mat3_w_first(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1));
}

void mat3_to_quat(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_to_quat(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1));
}

namespace {

constexpr runtime::GuestFunctionRow kVehiclePoseRows[] = {
    {routine::vehicle_pose_set_start, vehicle_pose_set_start, 0},
    {routine::float_array_lerp, float_array_lerp, 0},
    {routine::quat_to_mat3_w_first, quat_to_mat3_w_first, 0},
    {routine::vehicle_pose_interpolate, vehicle_pose_interpolate, 0},
    {routine::vehicle_running_set, vehicle_running_set, 0},
    {routine::vehicle_respawn_apply, vehicle_respawn_apply, 0},
    {routine::mat3_to_quat, mat3_to_quat, 0},
    {routine::vehicle_pose_snapshot, vehicle_pose_snapshot, 0},
    {routine::vehicle_pose_publish, vehicle_pose_publish, 0},
    {routine::vehicles_pose_extrapolate, vehicles_pose_extrapolate, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_pose_rows() { return kVehiclePoseRows; }

}  // namespace game
