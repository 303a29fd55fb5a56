#pragma once
// The computer drivers' pace: each frame every paced vehicle gets two target factors from its
// rank, its gaps to its neighbours or to a rival player, and the pace level, and its stored
// factors move toward them by fixed steps.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The piecewise-linear target: y0 at x0, y1 at x1, held at the ends; a span narrower than the
// game's epsilon gives the mean of the two.
float pace_lerp_clamped(const std::uint8_t* rdram, float x1, float x0, float x, float y1, float y0);

// lerp_clamped: f12 x1, f14 x0, f16 x, f18 y1, f20 y0; f0 the value.
void lerp_clamped(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// computer_pace_update: no arguments.
void computer_pace_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows computer_pace_rows();

}  // namespace game
