#pragma once
// The camera services as the camera code calls them, on values: the per-view addresses every
// camera mode works on, row vectors through a matrix, the blend of two vectors, and the four
// follow services of camera_follow.h.
#include <cstdint>

#include "game/core_services/vec3_values.h"
#include "game/core_services/view_records.h"
#include "runtime/base/guest_cpu_context.h"

namespace game {

inline constexpr std::uint32_t kCameraViews = 4;

// The view a vehicle is shown in (VehicleRecord +0x35C).
std::uint32_t camera_view_of(const std::uint8_t* rdram, std::uint32_t vehicle_record);
// The race record of the vehicle index a vehicle record holds (+0x35B).
std::uint32_t camera_race_record(const std::uint8_t* rdram, std::uint32_t vehicle_record);

// A row vector through a matrix of guest memory, each way (the game's own routines).
Vec3 camera_mul_mat3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Vec3& v, std::uint32_t matrix);
Vec3 camera_transform_mat3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Vec3& v, std::uint32_t matrix);
// out[i] = a[i] + (b[i] - a[i]) (t - t0) / (t1 - t0) through the game's own blend routine.
Vec3 camera_lerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Vec3& a, const Vec3& b, float t0, float t1,
                 float t);

void guest_vehicle_node_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record,
                              std::uint32_t position, std::uint32_t matrix);
// `matrix` 0: the body node is left alone.
void guest_view_camera_follow(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record,
                              std::uint32_t target, std::uint32_t matrix, const Vec3& offset);
// Also sets the view's lag base.
Vec3 guest_camera_chase_offset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record,
                               float distance, float height);
float guest_vehicle_lift_excess(const std::uint8_t* rdram, std::uint32_t race_record);

}  // namespace game
