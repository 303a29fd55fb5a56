#pragma once
// Where a vehicle is put at the race start and after a reset.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_place: a0 the race record.
void vehicle_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_placement_rows();

}  // namespace game
