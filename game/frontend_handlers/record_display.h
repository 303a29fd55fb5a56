#pragma once
// The record screen's drawing callback: the note menu's panel, or the records view's title,
// head lines and page.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_803AD57C: sprite descriptor callback (a0 the descriptor, not read); v0 1.
void overlay_a_func_803AD57C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows record_display_rows();

}  // namespace game
