#pragma once
// The game's one random generator, a linear congruential state in guest memory shared by
// every caller, and a bit counter.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Steps the state (state * 1103515245 + 12345) and returns bits 16 to 30 of the new one.
std::uint32_t guest_rand_step(std::uint8_t* rdram);
// r * n / 32768 with n a fresh step, the product first.
float guest_rand_float(std::uint8_t* rdram, float range);

// rand_int: v0 0..32767. rand_float: f12 range; f0.
void rand_int(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void rand_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bit_count: a0 value, a1 number of low bits (low byte); v0 the set bits among them.
void bit_count(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows random_number_rows();

}  // namespace game
