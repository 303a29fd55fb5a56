#pragma once
// The body of each vehicle and, for vehicles of model 2, its three glow parts: the body is
// coloured from the ground under its wheels (blended toward a track colour), its part B fades
// in and out, its shape is the vehicle's own, the shared special form or a cheat shape, and
// the body and its parts are shown in the views the own player's camera allows.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_body_update: a0 body object, a1 (low 16 bits) 0 = release, otherwise update.
void vehicle_body_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_glow_update: s5 vehicle (low 16 bits, signed), a0 hide switch.
void vehicle_glow_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_body_rows();

}  // namespace game
