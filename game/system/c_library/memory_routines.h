#pragma once
// The guest's memset, memcpy, memchr and memory clear.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void memset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void memcpy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void memchr(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The table entry of its address (os::kMemoryClear) is the port's memory-clear hook, which
// calls this body itself.
void mem_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident guest code calling it directly: address of the first of `count` bytes equal
// to `value` (compared as a 32-bit value), else 0.
std::uint32_t guest_memchr(const std::uint8_t* rdram, std::uint32_t memory, std::uint32_t value, std::uint32_t count);

runtime::GuestFunctionRows memory_routine_rows();

}  // namespace game
