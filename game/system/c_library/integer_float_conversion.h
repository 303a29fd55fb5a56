#pragma once
// Conversions between 64-bit integers and floats that 32-bit guest code calls. A 64-bit
// value travels as a register pair, high word first (a0:a1 in, v0:v1 out).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void double_to_s64(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void float_to_s64(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void double_to_u64(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void float_to_u64(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void s64_to_double(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void s64_to_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void u64_to_double(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void u64_to_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows integer_float_conversion_rows();

}  // namespace game
