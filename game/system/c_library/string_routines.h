#pragma once
// The guest's strchr and strlen.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void strchr(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void strlen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident guest code calling it directly.
std::uint32_t guest_strlen(const std::uint8_t* rdram, std::uint32_t text);

runtime::GuestFunctionRows string_routine_rows();

}  // namespace game
