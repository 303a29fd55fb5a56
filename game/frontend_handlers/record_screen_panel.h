#pragma once
// The record screen's note menu panel: its title and the erase question, the erased notice, or
// the menu rows with the port's notes.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_803AA3D8: sprite descriptor callback (a0 the descriptor, not read); v0 1.
void overlay_a_func_803AA3D8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows record_screen_panel_rows();

}  // namespace game
