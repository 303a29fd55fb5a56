#pragma once
// The sums of a vehicle step: the net force (tyres, gravity, body force, wheel contacts,
// external pushes), the yaw aids of steering and slide damping, the net moment with the
// players' air control, the accelerations, and the velocity integration with its speed cap and
// settling rules.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// --- For resident code calling them directly (each takes the race record) ---
void guest_vehicle_forces_sum(std::uint8_t* rdram, std::uint32_t race_record);
void guest_vehicle_yaw_torque_apply(std::uint8_t* rdram, std::uint32_t race_record);
void guest_vehicle_moments_sum(std::uint8_t* rdram, std::uint32_t race_record);
void guest_vehicle_accel_compute(std::uint8_t* rdram, std::uint32_t race_record);
void guest_vehicle_integrate(std::uint8_t* rdram, std::uint32_t race_record);

// --- Guest routines (a0 the race record) ---
void vehicle_forces_sum(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_yaw_torque_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_moments_sum(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_accel_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec3_scale_by_inertia: a1 input vector, a2 output vector.
void vec3_scale_by_inertia(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_integrate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows force_sum_rows();

}  // namespace game
