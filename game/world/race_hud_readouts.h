#pragma once
// The race's instruments: the remaining-time clock, the speed digits with their unit, the gear
// and the icon beside the speed. Descriptor callbacks: a0 their descriptor, v0 1.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void race_clock_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void speed_readout_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void gear_readout_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Parameter bits 0..3: the view; bits 4..7: 1 only with one view, 2 only with several.
void speed_icon_sprite_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_hud_readout_rows();

}  // namespace game
