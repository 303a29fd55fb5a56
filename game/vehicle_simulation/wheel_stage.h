#pragma once
// The wheel stage of a vehicle step: tyre frames and tyre forces for the four wheels, the
// effect of the surface polygon under the vehicle, and the body force (wind in the air, drag
// and rolling resistance along the vehicle).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void guest_vehicle_wheels_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_vehicle_surface_push(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);

// vehicle_wheels_update, vehicle_surface_push: a0 the race record.
void vehicle_wheels_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_surface_push(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows wheel_stage_rows();

}  // namespace game
