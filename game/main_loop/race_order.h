#pragma once
// The order the track map shows its markers in: the players' vehicles first, then the computer
// drivers from first place down, with each of the first four vehicles' times turned into
// digit codes beside it.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kTrackMapSlots = 6;

// race_order_prepare: a0 its descriptor (not read); v0 = 1.
void race_order_prepare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_order_rows();

}  // namespace game
