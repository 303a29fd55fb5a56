#pragma once
// Whether the race is over: every player vehicle that has to stop has come to rest, or, in a
// multi-player elimination race, four seconds have passed since the first player completed
// all laps.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_end_check: no arguments; v0 0 while the race goes on, non-zero once it is over.
void race_end_check(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_end_rows();

}  // namespace game
