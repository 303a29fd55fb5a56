#pragma once
// Tearing down the screen of the current race state before the next state builds its own: the
// pause screens' descriptor groups, the frame boxes that are not kept and the title box; leaving
// the racing state also writes every player's settings to their save data.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kRaceStateGroups = 5;

// func_800B4E68: no arguments.
void func_800B4E68(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_screen_release_rows();

}  // namespace game
