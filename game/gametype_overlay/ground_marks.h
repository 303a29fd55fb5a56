#pragma once
// The marks vehicles leave on the ground: flat quads laid on the track under a vehicle, kept in
// a ring of 25 that reuses its oldest marks.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_ground_mark_place: a0 the vehicle's position (three floats), a1 vehicle index.
void overlay_b_ground_mark_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows ground_mark_rows();

}  // namespace game
