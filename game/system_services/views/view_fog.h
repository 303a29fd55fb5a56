#pragma once
// Each view's fog range and far distance at race start, from the race's fog set and the player
// count, pulled toward the values of the track's nearest fog zone.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// view_fog_setup: a0 view index, a1 position (three floats; x and z used).
void view_fog_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_reset_forward: passes its arguments on to camera_reset.
void camera_reset_forward(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows view_fog_rows();

}  // namespace game
