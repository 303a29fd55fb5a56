#pragma once
// Screen-aligned rectangles of the texture loaded into tile 0, clipped to the 2D clip
// rectangle, mirrored by the state bits and drawn twice as tall on double-height screens.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// For resident code: the rectangle x0..x1, y0..y1 (inclusive) showing texels from column s
// and row t on; s and t come back as the clipping moved them.
void guest_gfx_draw_tex_rect(std::uint8_t* rdram, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::int32_t& s, std::int32_t& t);

// gfx_draw_tex_rect: a0..a3 x0, y0, x1, y1, sp+16 s, sp+20 t (both stack words updated in place).
void gfx_draw_tex_rect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows textured_rectangle_rows();

}  // namespace game
