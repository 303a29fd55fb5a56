#pragma once
// A vehicle's physical constants, derived at every placement from its selector bytes and the
// game's tables: parameter blocks, mass and weight, contact mass and impact threshold,
// collision box and radius, each wheel's static load and tyre curve, brake capacities,
// steering limits and grip factors.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The air-control index of a vehicle: the table's row 0 for a computer driver, row vehicle
// index + 1 for a player, column the model.
std::uint32_t vehicle_air_control_index(const std::uint8_t* rdram, std::uint32_t race_record);

void guest_vehicle_handling_setup(std::uint8_t* rdram, std::uint32_t race_record);

// --- Guest routines (a0 the race record unless noted) ---
void vehicle_handling_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_mass_compute, vehicle_grip_bias_lookup, vehicle_yaw_factor_lookup,
// vehicle_rear_grip_lookup: f0.
void vehicle_mass_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_grip_bias_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_yaw_factor_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_rear_grip_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_steering_limits_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// wheel_spec_copy: a0 source, a1 destination.
void wheel_spec_copy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// wheel_tyre_curve_setup: a1 wheel record, a2 axle distance (bits).
void wheel_tyre_curve_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_handling_rows();

}  // namespace game
