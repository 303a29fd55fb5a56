#pragma once
// Text colours: the current colour, chosen directly or by index into the game's colour table,
// and colour 22, which pulses between two colours the screen sets (the highlighted menu entry).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::int32_t kPulsingTextColour = 22;

// --- For resident code ---
// text_set_color with the four bytes as one word, r highest.
void set_text_colour(std::uint8_t* rdram, std::uint32_t rgba);
// text_set_color_index; indexes outside 0..22 change nothing.
void set_text_colour_index(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t index);

// --- Guest routines ---
// text_set_color: a0..a3 r, g, b, a (low bytes).
void text_set_color(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_set_color_index: a0 colour index 0..22.
void text_set_color_index(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_set_pulse_colors: a0 the colour at pulse 1, a1 the colour at pulse 0 (r in the top byte).
void text_set_pulse_colors(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_pulse_get: f0 the pulse value.
void ui_pulse_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows text_colour_rows();

}  // namespace game
