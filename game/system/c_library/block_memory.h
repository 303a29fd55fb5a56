#pragma once
// The console library's overlap-safe block copy and block compare.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void block_copy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void block_compare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows block_memory_rows();

}  // namespace game
