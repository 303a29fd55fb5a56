#pragma once
// The start countdown: a number standing in front of each view's camera as a textured quad,
// which changes image (and plays its sound once) when the race start counts down.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_countdown_update: a0 non-zero while the countdown runs; 0 removes it.
void race_countdown_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_countdown_rows();

}  // namespace game
