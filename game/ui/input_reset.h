#pragma once
// Wiping pending input when a screen starts or ends, so that a button held on one screen does
// not act on the next: the controller tables the retrace-driven input code fills, and the input
// words of the player records.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// controller_state_clear, players_clear_input: no arguments.
void controller_state_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void players_clear_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows input_reset_rows();

}  // namespace game
