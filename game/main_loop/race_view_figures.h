#pragma once
// The race display's per-view figures: the rolling odometer's digits, the lap counters, the
// blinking warning and the marker of a view whose vehicle still races. Descriptor routines: a0
// their descriptor, v0 1.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Parameter: bits 0..3 the digit (0 leftmost, 3 the tenths), bits 4..7 the view.
void odometer_digit_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_lap_counters_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_warnings_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Parameter: the view.
void view_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_view_figure_rows();

}  // namespace game
