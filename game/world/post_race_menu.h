#pragma once
// The menu after a race's results: which items the game type offers, the cursor over them,
// retrying the race, the sub-page, and leaving to one of the front-end screens.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::int32_t kPostRaceMenuItems = 7;

// Whether game type g_game_type offers menu item `item` (0..6).
bool post_race_item_allowed(const std::uint8_t* rdram, std::int32_t item);

// game_type_allows: a0 item 0..6; v0 1 allowed, 0 not.
void game_type_allows(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// post_race_menu_update: no arguments; the menu's frame.
void post_race_menu_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// post_race_menu_state_set: the new state in s0 (0 none, 1 menu, 2 sub-page).
void post_race_menu_state_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_800F87A0: the menu's input in state 1.
void func_800F87A0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// post_race_menu_close: takes the menu and its boxes down.
void post_race_menu_close(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// frame_handler_if_priority7: runs the flow's per-frame handler only on the thread whose
// priority word is 7; no arguments.
void frame_handler_if_priority7(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows post_race_menu_rows();

}  // namespace game
