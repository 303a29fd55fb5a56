#pragma once
// The start of a frame's display list: the depth and colour buffers cleared, the screen parts
// no view covers masked, the graphics options applied, the display-list state and the text
// state reset.
#include <cstdint>

#include "game/core_services/display_list_commands.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The FILLRECT command for the rectangle (x0, y0)-(x1, y1).
constexpr std::uint32_t fill_rect_w0(std::int32_t x1, std::int32_t y1) {
    return gfx::fill_rectangle(0, 0, static_cast<std::uint32_t>(x1), static_cast<std::uint32_t>(y1)).w0;
}
constexpr std::uint32_t fill_rect_w1(std::int32_t x0, std::int32_t y0) {
    return gfx::fill_rectangle(static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), 0, 0).w1;
}

// func_800EDDC0, text_state_reset: no arguments.
void func_800EDDC0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_start_rows();

}  // namespace game
