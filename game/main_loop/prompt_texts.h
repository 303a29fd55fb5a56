#pragma once
// The pulsing prompt blocks a screen shows over its picture: one block near the bottom, or a
// title block at the top and a second one at the bottom.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// prompt_texts_draw: a0 its descriptor (not read); v0 = 1.
void prompt_texts_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows prompt_texts_rows();

}  // namespace game
