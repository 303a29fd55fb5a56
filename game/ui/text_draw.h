#pragma once
// Drawing text: one textured rectangle per glyph in the library display list, at the text
// cursor after optional alignment, in the current colour, font and spacings, or queued for the
// frame submit's replay when the text depth is negative. Also the cursor, alignment, depth and
// alpha settings that drawing reads.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The text flags this library sets; the others belong to other parts of the game.
namespace text_flag {
inline constexpr std::uint32_t kPrimitiveDepth = 0x10;
inline constexpr std::uint32_t kTextAlpha = 0x20;
}  // namespace text_flag

// g_text_align_h and g_text_align_v.
namespace text_align {
inline constexpr std::int32_t kLeft = 0;
inline constexpr std::int32_t kCentre = 1;
inline constexpr std::int32_t kRight = 2;
inline constexpr std::int32_t kBottom = 4;
inline constexpr std::int32_t kTop = 3;
}  // namespace text_align

// A coordinate of this value leaves the cursor's coordinate as it is.
inline constexpr std::int16_t kKeepCoordinate = -32768;

// --- For resident code ---
// text_glyphs_draw: the string's first `size` bytes at the cursor, now.
void draw_glyphs(std::uint8_t* rdram, std::uint32_t string, std::uint32_t size);
// text_render: draws now, or queues when the text depth is negative.
void render_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string, std::int32_t limit);
// text_draw.
void draw_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
               std::uint32_t string);
// text_set_cursor.
void set_text_cursor(std::uint8_t* rdram, std::int32_t x, std::int32_t y);

// --- Guest routines ---
// text_draw: a0 x, a1 y (s16), a2 string.
void text_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_set_cursor: a0 x, a1 y (s16); -32768 keeps that coordinate.
void text_set_cursor(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_set_align: a0 horizontal, a1 vertical.
void text_set_align(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_set_depth: f12 depth (negative: queue). text_set_alpha: f12 alpha (0..255).
void text_set_depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_set_alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_render: a0 string, a1 character limit (s16, negative = none).
void text_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_glyphs_draw: s2 string, s0 its size in bytes (low 16 bits); a0..a3 are not read.
void text_glyphs_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_draw_colored: a0 x, a1 y, a2 colour index, a3 string.
void text_draw_colored(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows text_draw_rows();

}  // namespace game
