// Textured rectangles of the 2D library. The rectangle is cut to the clip rectangle and its
// texture coordinates move with the cut edge, so the texels stay where they were on screen;
// with a mirror bit set the texture runs backwards from the opposite edge. The copy cycle
// (render mode 0) writes four pixels a step and takes the lower-right edge inclusive; the
// other modes take it exclusive, and on double-height screens advance half a texel a line so
// each texture row fills two lines.
#include "game/render/textured_rectangles.h"

#include "game/core_services/display_list_commands.h"
#include "game/render/display_list.h"
#include "game/render/render_state.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

struct RectangleSteps {
    std::uint32_t xl;
    std::uint32_t yl;
    std::uint32_t dsdx;
    std::uint32_t dtdy;
    std::uint32_t dt;
};

RectangleSteps steps_for(std::uint32_t bits, std::int32_t mode, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
    const bool mirror_x = (bits & gfx_state::kMirrorX) != 0;
    const bool mirror_y = (bits & gfx_state::kMirrorY) != 0;
    // 10.2 fixed point, in unsigned arithmetic: only the low 12 bits are sent.
    const auto right = static_cast<std::uint32_t>(x1);
    const auto top = static_cast<std::uint32_t>(y0);
    const auto bottom = static_cast<std::uint32_t>(y1);
    if (mode == 0) return {right * 4u, bottom * 4u, mirror_x ? 0xF000u : 0x1000u, mirror_y ? 0xFC00u : 0x0400u, 0};
    const std::uint32_t xl = (right + 1u) * 4u;
    const std::uint32_t dsdx = mirror_x ? 0xFC00u : 0x0400u;
    if ((bits & gfx_state::kDoubleHeight) == 0) {
        return {xl, (bottom + 1u) * 4u, dsdx, mirror_y ? 0xFC00u : 0x0400u, 0};
    }
    return {xl, (2u * bottom - top + 2u) * 4u, dsdx, mirror_y ? 0xFE00u : 0x0200u, mirror_y ? 16u : 0u};
}

}  // namespace

void guest_gfx_draw_tex_rect(std::uint8_t* rdram, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::int32_t& s, std::int32_t& t) {
    const std::uint32_t bits = mem_u32(rdram, g_gfx_render_state.address);
    const bool mirror_x = (bits & gfx_state::kMirrorX) != 0;
    const bool mirror_y = (bits & gfx_state::kMirrorY) != 0;
    const std::int32_t clip_x0 = mem_s32(rdram, g_gfx_clip_x0.address);
    const std::int32_t clip_y0 = mem_s32(rdram, g_gfx_clip_y0.address);
    const std::int32_t clip_x1 = mem_s32(rdram, g_gfx_clip_x1.address);
    const std::int32_t clip_y1 = mem_s32(rdram, g_gfx_clip_y1.address);
    if (x0 < clip_x0) {
        if (!mirror_x) s += clip_x0 - x0;
        x0 = clip_x0;
    }
    if (y0 < clip_y0) {
        if (!mirror_y) t += clip_y0 - y0;
        y0 = clip_y0;
    }
    if (x1 > clip_x1) {
        if (mirror_x) s += x1 - clip_x1;
        x1 = clip_x1;
    }
    if (y1 > clip_y1) {
        if (mirror_y) t += y1 - clip_y1;
        y1 = clip_y1;
    }
    if (x1 < x0 || y1 < y0) return;
    if (mirror_x) s += x1 - x0;
    if (mirror_y) t += y1 - y0;

    const RectangleSteps steps = steps_for(bits, mem_s32(rdram, g_gfx_render_mode.address), x1, y0, y1);
    const auto coordinate = [](std::int32_t value) { return static_cast<std::uint32_t>(value) * 4u & 0xFFFu; };
    append_library(rdram, {gfx::texture_rectangle(steps.xl, steps.yl, coordinate(x0), coordinate(y0)),
                           gfx::half_1(static_cast<std::uint32_t>(s) << 21 |
                                       ((static_cast<std::uint32_t>(t) * 32u + steps.dt) & 0xFFFFu)),
                           gfx::half_2(steps.dsdx << 16 | (steps.dtdy & 0xFFFFu))});
}

void gfx_draw_tex_rect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::int32_t s = runtime::arg_s32(rdram, ctx, 4);
    std::int32_t t = runtime::arg_s32(rdram, ctx, 5);
    guest_gfx_draw_tex_rect(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                            runtime::arg_s32(rdram, ctx, 2), runtime::arg_s32(rdram, ctx, 3), s, t);
    const std::uint32_t arguments = runtime::guest_address(ctx->r[runtime::kSp]) + 16;
    runtime::write_u32(rdram, arguments, static_cast<std::uint32_t>(s));
    runtime::write_u32(rdram, arguments + 4, static_cast<std::uint32_t>(t));
}

namespace {

constexpr runtime::GuestFunctionRow kTexturedRectangleRows[] = {
    {routine::gfx_draw_tex_rect, gfx_draw_tex_rect, 0},
};

}  // namespace

runtime::GuestFunctionRows textured_rectangle_rows() { return kTexturedRectangleRows; }

}  // namespace game
