#pragma once
// The save list of a player who is choosing (state 0): the cursor, the port and options
// toggles, and the buttons that confirm, open the settings page, start naming or deleting a
// note, or go back.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_80396FA0: the player in the caller's s0.
void overlay_a_func_80396FA0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows save_list_navigation_rows();

}  // namespace game
