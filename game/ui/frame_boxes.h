#pragma once
// Frame boxes: a filled rectangle with a one-pixel frame made of five plain sprite descriptors
// (top, left, interior, right and bottom), up to 16 at once; and the two boxes of fixed layout
// the library keeps itself, the screen header box and the race title box, sized around their
// text.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kUiBoxCount = 16;
inline constexpr std::uint32_t kUiBoxBytes = 32;
inline constexpr std::uint32_t kUiBoxParts = 5;

// UiBox fields.
namespace ui_box {
inline constexpr std::uint32_t kInUse = 0x00;           // u8
inline constexpr std::uint32_t kKeep = 0x01;            // u8: survives ui_boxes_release(0)
inline constexpr std::uint32_t kInteriorColour = 0x02;  // r, g, b, a
inline constexpr std::uint32_t kFrameColour = 0x06;     // r, g, b, a
inline constexpr std::uint32_t kTop = 0x0C;             // descriptors, in the order laid out
inline constexpr std::uint32_t kLeft = 0x10;
inline constexpr std::uint32_t kInterior = 0x14;
inline constexpr std::uint32_t kRight = 0x18;
inline constexpr std::uint32_t kBottom = 0x1C;
}  // namespace ui_box

inline constexpr std::uint32_t ui_box_record(std::uint32_t index) {
    return g_ui_box_table.address + kUiBoxBytes * index;
}

// ui_box_create: a0..a3 x0, y0, x1, y1 (any corner order), sp+16 alpha, sp+20 update routine
// of the five descriptors, sp+24 its parameter, sp+28 keep; v0 the box, 0 when none is free or
// its descriptors cannot be made.
void ui_box_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_box_set_rect: a0 box (0 = none), a1 x0, a2 y0, a3 x1, sp+16 y1 (any corner order).
void ui_box_set_rect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_boxes_release: a0 0 = free the boxes not kept, otherwise all.
void ui_boxes_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_header_box_update, race_title_box_update: no arguments.
void ui_header_box_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_title_box_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_box_rows();

static_assert(g_ui_box_table.width == kUiBoxCount * kUiBoxBytes);

}  // namespace game
