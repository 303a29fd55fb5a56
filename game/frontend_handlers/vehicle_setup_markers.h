#pragma once
// The item markers of the vehicle set-up screen: sprite callbacks that stand in for the value
// text of the colour items (a tinted swatch) and the tyre-scale items (a bar).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_marker_color_update: a0 descriptor (flags: player bits 0-3, item bits 16-23); v0 = 1.
void fe_marker_color_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_marker_frame_update: a0 descriptor (flags: mode bits 0-3, player 4-7, item 16-31); v0 = 1.
void fe_marker_frame_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_setup_marker_rows();

}  // namespace game
