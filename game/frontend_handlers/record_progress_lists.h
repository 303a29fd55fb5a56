#pragma once
// The record screen's progress lists of the chosen note: what it has unlocked, and its awards.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Sprite descriptor callbacks (a0 the descriptor, not read); v0 1.
void fe_record_draw_unlock_lists(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_record_draw_award_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows record_progress_list_rows();

}  // namespace game
