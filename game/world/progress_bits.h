#pragma once
// Each player's per-track progress bits in the save data: the test and the set the course's
// objects use, and the clearing of the players' score bytes.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// progress_bit_test: a0 player, a1 bit; v0 the bit of the current track's mask, or 1 when the
// track keeps no mask, in the demo race and while the player's save data is not loaded.
void progress_bit_test(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// progress_bit_set: a0 player, a1 bit; sets it (both copies on the race tracks) and commits the
// record of a player with a save of its own.
void progress_bit_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_scores_clear: the players' score bytes and the side totals.
void player_scores_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows progress_bits_rows();

}  // namespace game
