#pragma once
// Two layouts on top of measuring and drawing: a single line shortened to fit its field
// (names, titles) and a paragraph laid out in a box with word wrap, alignment and pages (help
// and message texts).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// text_draw_fitted shortens into a buffer of this many bytes.
inline constexpr std::uint32_t kFittedTextBytes = 128;

// --- For resident code ---
// text_fit_width into a buffer of `capacity` bytes.
void fit_text(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t capacity, std::uint32_t string,
              std::int32_t max_width);
// text_count_lines.
std::int32_t count_text_lines(std::uint8_t* rdram, std::int32_t box_width, std::uint32_t string);

// --- Guest routines ---
// text_fit_width: a0 destination, a1 string, a2 maximum width (s16).
void text_fit_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_draw_fitted: a0 x, a1 y, a2 maximum width, a3 string.
void text_draw_fitted(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_count_lines: a0 box width (s16), a1 string; v0 lines (s16).
void text_count_lines(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_draw_block: a0 x, a1 y, a2 box width, a3 box height, sp+16 page, sp+20 lines of the page
// left out, sp+24 string (all numbers s16).
void text_draw_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows text_fitting_rows();

}  // namespace game
