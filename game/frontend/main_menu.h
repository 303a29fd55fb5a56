#pragma once
// The main menu (mode 0x10): ten entries as 3D signs, the number of players beside entry 0, a
// pointer that follows the cursor, and the button code that unlocks the cheat menu's entry.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kMainMenuEntries = 10;

// The environment switch that unlocks every track. It is read once per process; this makes the
// next frame read it again (for tests that change it).
void main_menu_forget_all_tracks_switch();

// velkor_real_overlay_a_func_80390418: one frame of the main menu (the port's hook runs it).
void velkor_real_overlay_a_func_80390418(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_menu_entry_enabled: a0 entry 0..9; v0 its availability byte, sign-extended (0 for any other
// number).
void fe_menu_entry_enabled(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows main_menu_rows();

}  // namespace game
