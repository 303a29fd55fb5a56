#pragma once
// The per-frame race display: two spinning item icons per view with the player's count beside
// each, and, in the game types of the second overlay, that overlay's own display.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_display_update: no arguments.
void race_display_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_item_counters_draw: a0 not read; v0 1.
void race_item_counters_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// progress_bits_count: a0 player, a1 part (1 the high byte, 2 the low byte, other all 16 bits);
// v0 the set bits of the player's progress mask for the current track.
void progress_bits_count(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_display_rows();

}  // namespace game
