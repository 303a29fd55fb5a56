#pragma once
// Game type 4's per-frame stunt evaluation of every player (wheel contacts, rotation signs,
// jumps, air time, two-wheel driving, landing) and the reset of its records.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// game_type4_update, game_type4_records_reset: no arguments.
void game_type4_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void game_type4_records_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows stunt_tracking_rows();

}  // namespace game
