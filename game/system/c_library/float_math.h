#pragma once
// The guest's float math: sine, cosine, square root, the float integral/fraction split and
// the routine that sets the calling thread's rounding mode.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest functions (f12 in, f0 out; fpu_set_control takes a0).
void sinf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void cosf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sqrtf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void modff(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fpu_set_control(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The same routines for resident guest code calling them directly.
float guest_sinf(const std::uint8_t* rdram, float x);
float guest_cosf(const std::uint8_t* rdram, float x);
float guest_sqrtf(float x);

runtime::GuestFunctionRows float_math_rows();

}  // namespace game
