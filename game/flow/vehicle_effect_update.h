#pragma once
// The per-frame update of the vehicles' sprite effects: effects fixed to a vehicle that follow
// its direction and grow with its drive value, pulsing effects that ride along beside it, and
// free effects that drift, grow and fade out; each removed once it is no longer wanted.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_effects_update: no arguments.
void vehicle_effects_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_effect_update_rows();

}  // namespace game
