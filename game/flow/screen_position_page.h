#pragma once
// The screen position page: the player shifts the picture on the television up to 32 steps each
// way on two axes, or puts both shifts back to 0. It runs as a front-end screen and as a page of
// the race's pause menu; the shifts live in the settings, from which the save data takes them.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// screen_adjust_menu: no arguments; one frame of the page.
void screen_adjust_menu(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows screen_position_page_rows();

}  // namespace game
