#pragma once
// The game's arctangent family: a rational approximation on the central range, the range
// reduction for non-negative arguments, atan and atan2. The coefficients, range limits and
// the multiples of pi come from the game's data at every call.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

namespace arctangent_constants {}  // namespace arctangent_constants

// For resident code calling them directly.
float guest_atanf_nonnegative(const std::uint8_t* rdram, float x);
float guest_atanf(const std::uint8_t* rdram, float x);
float guest_atan2f(const std::uint8_t* rdram, float y, float x);

// atanf_poly, atanf_nonnegative, atanf: f12 x; f0. atan2f: f12 y, f14 x; f0.
void atanf_poly(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void atanf_nonnegative(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void atanf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void atan2f(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows arctangent_rows();

}  // namespace game
