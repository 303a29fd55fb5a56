#pragma once
// Opening the screen-position adjustment page: the box around its items measured from their
// texts, its sprite descriptors and (in the front end) its small scene of models, the two screen
// offsets copied from the settings, and the first selectable item picked.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// screen_adjust_layout_measure: no arguments; sets the box left, width, height and value column.
void screen_adjust_layout_measure(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// screen_adjust_screen_build: no arguments; builds the page.
void screen_adjust_screen_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows screen_adjust_setup_rows();

}  // namespace game
