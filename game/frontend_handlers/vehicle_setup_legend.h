#pragma once
// The one-player legend of the vehicle set-up screen: four icon callbacks and one text callback.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_legend_icon_update: a0 descriptor (flags: mode bits 0-3, line 4-7, player 8-11, bit 31 set
// after the first run); v0 = 1.
void fe_legend_icon_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_legend_text_draw: the descriptor is not read; v0 = 1.
void fe_legend_text_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_setup_legend_rows();

}  // namespace game
