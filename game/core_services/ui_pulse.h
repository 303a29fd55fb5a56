#pragma once
// The seconds clock and pulse behind blinking text: a triangle wave between 0 and 1 with a
// period of half a second.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// ui_pulse_update: no arguments.
void ui_pulse_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows ui_pulse_rows();

}  // namespace game
