#pragma once
// The game's own copies of a few C string and memory routines.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// a0, a1 byte areas, a2 count; v0 the difference of the first unequal bytes (a0's minus
// a1's, as unsigned bytes), 0 when all are equal.
void mem_compare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 text, a1 text to find; v0 its first occurrence, a0 for an empty a1, 0 when absent.
void string_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination, a1 source; v0 a0.
void strcpy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination, a1 source appended; v0 a0.
void string_append(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination, a1 source, a2 most characters appended (always terminated unless 0); v0 a0.
void string_append_n(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination, a1 source, a2 count: the bytes moved, overlapping or not; v0 a0.
void memmove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Stores a0 in its own argument slot and returns 1.
void return_one(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code calling it directly.
std::int32_t mem_compare_of(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::int32_t count);

runtime::GuestFunctionRows game_string_rows();

}  // namespace game
