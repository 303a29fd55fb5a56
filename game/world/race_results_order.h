#pragma once
// The players of a finished race in result order, and which of them share the first place.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_results_rank: no arguments; sorts g_finish_order over the players and raises the tie
// marks for every rank whose key equals the first's.
void race_results_rank(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_results_order_rows();

}  // namespace game
