#pragma once
// The start of a frame's display list: the depth and colour buffers cleared, the screen parts
// no view covers masked, the graphics options applied, the display-list state and the text
// state reset.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_fill_color{0x80124FC8u, 4, "g_fill_color"};  // RGBA 5551 in both halves
inline constexpr GuestGlobal g_text_flags{0x80149B88u, 4, "g_text_flags"};
inline constexpr GuestGlobal g_text_color{0x80149B48u, 4, "text_color"};
inline constexpr GuestGlobal g_text_alpha{0x80114748u, 4, "g_text_alpha"};  // float
inline constexpr GuestGlobal g_text_cursor_x{0x80149D92u, 2, "text_cursor_x"};
inline constexpr GuestGlobal g_text_cursor_y{0x80149D9Eu, 2, "text_cursor_y"};
inline constexpr GuestGlobal g_text_line_spacing{0x80149B60u, 1, "text_line_spacing"};
inline constexpr GuestGlobal g_text_char_spacing{0x80149B70u, 1, "text_char_spacing"};
inline constexpr GuestGlobal g_text_script_switch{0x8011474Cu, 1, "g_text_script_switch"};
inline constexpr GuestGlobal g_text_byte_8011473C{0x8011473Cu, 1, "g_text_byte_8011473C"};
// The two static display lists every frame calls (boot segment data).
inline constexpr std::uint32_t kFrameStaticLists[2] = {0x8002E528u, 0x8002E4A0u};

// The FILLRECT command for the rectangle (x0, y0)-(x1, y1).
constexpr std::uint32_t fill_rect_w0(std::int32_t x1, std::int32_t y1) {
    return 0xF6000000u | (static_cast<std::uint32_t>(x1) & 0x3FFu) << 14 |
           (static_cast<std::uint32_t>(y1) & 0x3FFu) << 2;
}
constexpr std::uint32_t fill_rect_w1(std::int32_t x0, std::int32_t y0) {
    return (static_cast<std::uint32_t>(x0) & 0x3FFu) << 14 | (static_cast<std::uint32_t>(y0) & 0x3FFu) << 2;
}

// func_800EDDC0, text_state_reset: no arguments.
void func_800EDDC0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_start_rows();
GuestGlobals frame_start_globals();

}  // namespace game
