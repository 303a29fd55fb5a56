#pragma once
// A vehicle's rigid-body core: the wheel-contact step (ground probes into suspension
// compressions and rates), the integration step (position and orientation from the velocities,
// the wheel and corner points), the dynamic state's set-up and the full reset that chains them.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void guest_vehicle_suspension_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_vehicle_dynamics_integrate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_vehicle_dynamics_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);

// --- Guest routines (a0 the race record) ---
void vehicle_suspension_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_dynamics_integrate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_dynamics_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_matrix_normalize(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_dynamics_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_dynamics_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_engine_readout_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_dynamics_rows();

}  // namespace game
