#pragma once
// The end of a vehicle step: how hard the suspension was hit (the bump level the camera and
// sounds read) and whether the vehicle crashed by impact, speed, spin or by landing on its roof
// or side.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void guest_vehicle_impact_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);

// vehicle_impact_update: a0 the race record.
void vehicle_impact_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows crash_check_rows();

}  // namespace game
