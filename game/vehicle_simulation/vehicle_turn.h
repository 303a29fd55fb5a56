#pragma once
// One vehicle's turn in the simulation step (its reset stages, its driver and physics or its
// respawn flight, the player's rumble, its sounds and settled latches), a vehicle dropping out
// of the race, and a vehicle put on its start place or back on the track.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicles_step: s4 the vehicle index (its callers load s4, not a0).
void vehicles_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_respawn: a0 the mode (low 16 bits: 0 race start, anything else put back after a
// reset), a1 the vehicle index.
void vehicle_respawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_turn_rows();

}  // namespace game
