#pragma once
// The control assignment page: each player on it changes the ten control codes of the
// controller they hold, a three-valued setting of their save profile, or restores the default
// codes, all at the same time with a cursor each. It runs in the front end and as a page of the
// race's pause menu; changed rows go to the save profiles and become the players' action words.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kControlCodes = 26;
inline constexpr std::uint32_t kControlRowBytes = 10;

// race_menu_page_4: no arguments; one frame of the page.
void race_menu_page_4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_settings_apply: a0 0 (each player's port row) or non-zero (the fixed row for all).
void player_settings_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// assign_page_value_allowed: a0 player (low byte); v0 1 when the code under the player's cursor
// may stand in the cursor's row.
void assign_page_value_allowed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// assign_page_row_shown: a0 row; v0 1 unless it is row 8.
void assign_page_row_shown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_page_sprite_descs_release: no arguments; closes the page for every player.
void race_page_sprite_descs_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows control_assignment_page_rows();

}  // namespace game
