#pragma once
// The vehicles' pace factors: once per race frame the vehicle furthest along leads, and every
// other vehicle taking part moves its factor part of the way toward a target that rises with
// its distance behind the leader (or falls with it, in the mirrored mode).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_pace_update: no arguments.
void vehicle_pace_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pace_factor_rows();

}  // namespace game
