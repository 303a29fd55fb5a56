#pragma once
// A vehicle's two poses, the live one the physics integrate and the published one everything
// else reads: the respawn flight between them, the placement that ends it, the snapshot and
// publishing at each step and the per-frame extrapolation; with the small tools the flight
// uses (float array blends, quaternion and matrix conversions, rotation by three angles).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// out[i] = a[i] + (b[i] - a[i]) (t - t0) / (t1 - t0) for n floats (a copy of a when t1 is t0);
// the count written, 0 when n < 1.
std::int32_t guest_float_array_lerp(std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::int32_t n, float t0,
                                    float t1, float t, std::uint32_t out);
// Quaternion (w, x, y, z, any length) to a rotation matrix, row by row; zero gives zero.
void guest_quat_to_mat3_w_first(std::uint8_t* rdram, std::uint32_t quaternion, std::uint32_t matrix);
// Matrix to an unnormalised quaternion (w, x, y, z).
void guest_mat3_to_quat(std::uint8_t* rdram, std::uint32_t matrix, std::uint32_t quaternion);

// The vehicle rolling forward at `speed`: its body and every wheel's contact point, each wheel
// spinning to match.
void vehicle_roll_at(std::uint8_t* rdram, std::uint32_t race_record, float speed);

// --- Guest routines ---
// vehicle_respawn_apply, vehicle_pose_set_start, vehicle_pose_interpolate, vehicle_pose_publish:
// a0 the race record. vehicle_pose_snapshot, vehicle_running_set: a0 the vehicle index.
void vehicle_respawn_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_pose_set_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_pose_interpolate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_pose_snapshot(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_pose_publish(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_running_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicles_pose_extrapolate: f12 the race clock of the frame.
void vehicles_pose_extrapolate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// float_array_lerp: a0 A, a1 B, a2 n, a3 t0 bits, stack +0x10 t1, +0x14 t, +0x18 output; v0.
void float_array_lerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// quat_to_mat3_w_first, mat3_to_quat: a0 source, a1 output.
void quat_to_mat3_w_first(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_to_quat(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_pose_rows();

}  // namespace game
