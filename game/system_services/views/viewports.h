#pragma once
// The game's viewports: the four viewport records (render/viewport_records.h) with the number
// of views drawn; the small routines that read and write a record's parts (its block and
// rectangle, its fog, the view count, the clear colour) and the rescale after a change of
// video mode. The layouts and the projection fill the records (view_layouts.h,
// view_projection.h); the frame's view set-up reads them.
#include <cstdint>

#include "game/render/viewport_records.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// views_rescale: f12 x factor, f14 y factor; v0 the number of views rescaled.
void views_rescale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_set_fog_color: a0 fog near, a1 fog far, a2 red, a3 green, sp+16 blue, sp+20 alpha,
// sp+24 view; also sets the clear colour from the fog's red, green and blue.
void view_set_fog_color(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_get_fog_color: a0..a3, sp+16, sp+20 where near, far (s16), red, green, blue and
// alpha (u8) go; sp+24 view.
void view_get_fog_color(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// viewport_record_get: a0 view; v0 its record.
void viewport_record_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// viewport_record_bind: a0 view, a1 block, a2 rectangle; v0 the record.
void viewport_record_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_rect_set: a0 rectangle, a1 x0, a2 y0, a3 x1, sp+16 y1.
void view_rect_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// viewport_count_set: a0 count; a positive count is set (one-view layout), v0 the count.
void viewport_count_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fill_color_set: a0 an RGBA 5551 colour, put in both halves of the clear colour.
void fill_color_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code.
void write_view_rect(std::uint8_t* rdram, std::uint32_t rect, std::uint16_t x0, std::uint16_t y0, std::uint16_t x1,
                     std::uint16_t y1);

runtime::GuestFunctionRows viewport_rows();

}  // namespace game
