#pragma once
// The compiler support routines for 64-bit arithmetic in 32-bit guest code. Operands are
// register pairs, high word first: the first in a0:a1, the second in a2:a3; results in
// v0 (high) and v1 (low).
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

void s64_shift_left(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void s64_shift_right(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void u64_shift_right(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void s64_multiply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void u64_divide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void u64_remainder(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void s64_divide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void s64_modulo(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void u64_divide_remainder_u16(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows arithmetic64_rows();

}  // namespace game
