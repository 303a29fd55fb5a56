#pragma once
// The sounds every menu plays for moving, adjusting and choosing, picked from the bits of the
// menu input word, and the sound call that respects the player's sound-effects switch.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// menu_sound_move, menu_sound_adjust, menu_sound_choice: a0 input word; v0 the sound's handle.
void menu_sound_move(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void menu_sound_adjust(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void menu_sound_choice(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_play_if_enabled: a0 sound (-1 = none), a1, a2, a3 passed on (a3 as its low byte); v0
// the handle, -1 when nothing plays.
void sound_play_if_enabled(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows menu_sound_rows();

}  // namespace game
