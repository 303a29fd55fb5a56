#pragma once
// The screen-adjustment page's drawing: its frame boxes, the test chart with the flat list of
// the race form, and the drum form with its two message boxes. Descriptor routines: a0 their
// descriptor (not read), v0 1; screen_adjust_drum_draw takes no arguments.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The chart's commands: three set-up commands, 45 colour and rectangle pairs, a pipe sync.
inline constexpr std::uint32_t kAdjustChartCommands = 94;

void screen_adjust_boxes_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void screen_adjust_chart_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void screen_adjust_drum_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows screen_adjust_drawing_rows();

}  // namespace game
