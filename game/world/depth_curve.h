#pragma once
// The text drawing depth through the game's piecewise linear depth curve.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// depth_curve_apply: f12 the depth value; sets the text depth and, above 0, the primitive depth.
void depth_curve_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows depth_curve_rows();

}  // namespace game
