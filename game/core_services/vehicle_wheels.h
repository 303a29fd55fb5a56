#pragma once
// The wheel objects of a vehicle: each places its node at the wheel's mounting point lifted
// by the suspension, rolls it by its spin and steers the front wheels, scales it by a
// per-model factor, picks the wheel texture by spin speed (wheel 0), shakes the own player's
// camera on rough ground (wheel 0), blinks while the vehicle blinks and hides in its own
// player's view for the close cameras.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_wheel_update: a0 wheel object, a1 active (s16).
void vehicle_wheel_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_wheel_rows();

}  // namespace game
