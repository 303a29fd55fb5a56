#pragma once
// The seconds clock and pulse behind blinking text: a triangle wave between 0 and 1 with a
// period of half a second.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_ui_clock{0x80118E30u, 4, "g_ui_clock"};  // float, never wrapped
inline constexpr GuestGlobal g_ui_pulse{0x8017A630u, 4, "g_ui_pulse"};  // float 0..1

// ui_pulse_update: no arguments.
void ui_pulse_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows ui_pulse_rows();
GuestGlobals ui_pulse_globals();

}  // namespace game
