#pragma once
// The save selection screen (mode 0x20): every player chooses where that player's progress is
// kept, a note on a Controller Pak or none, and the screen starts the game type screen once all
// have confirmed.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_8039842C: the screen's frame; no arguments.
void overlay_a_func_8039842C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_save_select_setup / fe_save_select_teardown: no arguments.
void fe_save_select_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_save_select_teardown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows save_select_screen_rows();

}  // namespace game
