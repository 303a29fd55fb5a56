#pragma once
// The camera modes that do not simply chase: the race-start fly-in (mode 7), the orbit around a
// finished player's vehicle (mode 5), the track-side fixed point of the demonstration race
// (mode 6) with its choice of point, the rail along a driving route (mode 9), and a search for
// the main path point nearest a point.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Phase 0 starts the mode for the vehicle's view (1 as well for the fixed point, with zoom),
// any other phase runs one frame.
void guest_view_camera_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int16_t phase,
                              std::uint32_t vehicle_record, std::uint32_t point, std::uint32_t matrix);
void guest_camera_mode_orbit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record,
                             std::uint32_t target, std::uint32_t matrix);
void guest_camera_mode_fixed_point(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int16_t phase,
                                   std::uint32_t vehicle_record, std::uint32_t point, std::uint32_t matrix);
void guest_camera_fixed_point_pick(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record);
void guest_camera_mode_path_rail(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int16_t phase,
                                 std::uint32_t vehicle_record, std::uint32_t point, std::uint32_t matrix);
// 0 when no main path point lies nearer than the search's bound (or the path has none).
std::int16_t guest_main_path_point_nearest(const std::uint8_t* rdram, std::uint32_t point);

// view_camera_update, camera_mode_fixed_point, camera_mode_path_rail: a0 phase (s16), a1
// vehicle record, a2 point or target, a3 orientation.
void view_camera_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void camera_mode_fixed_point(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void camera_mode_path_rail(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_mode_orbit: a0 vehicle record, a1 target, a2 orientation.
void camera_mode_orbit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_fixed_point_pick: a0 vehicle record.
void camera_fixed_point_pick(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// main_path_point_nearest: a0 point (three s16); v0 the point index (s16).
void main_path_point_nearest(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scripted_camera_rows();

}  // namespace game
