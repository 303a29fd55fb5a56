#pragma once
// One vehicle's physics step: the step's control values from the driver's raw inputs, the
// drivetrain, the chassis sequence, the crash check, and the summaries kept after it (engine
// readout, engine-note state, force extents, the external force handed to the next step).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void guest_vehicle_step_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_vehicle_controls_apply(std::uint8_t* rdram, std::uint32_t race_record);
void guest_vehicle_chassis_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);

// --- Guest routines (a0 the race record) ---
void vehicle_step_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_controls_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_chassis_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_wheels_forces_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_step_sequence_rows();

}  // namespace game
