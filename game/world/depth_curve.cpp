// Screens give a depth on their own scale and the curve maps it onto the renderer's; values at
// or below the first point pass unchanged. The curve lies in the game's data and ends at the
// first point whose x is 32000.0 or more; the walk also stops after a fixed number of points so
// a curve without its end mark cannot run through memory.
#include "game/world/depth_curve.h"

#include <array>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr float kCurveEnd = 32000.0f;
constexpr std::uint32_t kMostPoints = 64;
constexpr std::uint32_t kPrimitiveDepthFlag = 0x10;

float x_of(const std::uint8_t* rdram, std::uint32_t n) { return runtime::mem_f32(rdram, kDepthCurve + 8 * n); }
float y_of(const std::uint8_t* rdram, std::uint32_t n) { return runtime::mem_f32(rdram, kDepthCurve + 8 * n + 4); }

}  // namespace

void depth_curve_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    float d = runtime::fpr_float(*ctx, 12);
    std::uint32_t n = 0;
    if (d > x_of(rdram, 0) && x_of(rdram, 0) < kCurveEnd) {
        n = 1;
        while (n + 1 < kMostPoints && x_of(rdram, n) < d && x_of(rdram, n) < kCurveEnd) ++n;
    }
    if (n > 0) {
        const float x0 = x_of(rdram, n - 1);
        const float y0 = y_of(rdram, n - 1);
        const float rise = (d - x0) * (y_of(rdram, n) - y0);
        d = y0 + rise / (x_of(rdram, n) - x0);
    }
    runtime::write_f32(rdram, g_text_depth.address, d);
    const std::uint32_t flags = runtime::mem_u32(rdram, g_text_flags.address);
    if (d <= 0.0f) {
        runtime::write_u32(rdram, g_text_flags.address, flags & ~kPrimitiveDepthFlag);
        return;
    }
    runtime::write_u32(rdram, g_text_flags.address, flags | kPrimitiveDepthFlag);
    const std::int32_t depth = runtime::guest_convert_to_s32(d, runtime::GuestRoundingMode::TowardZero);
    runtime::GuestCall(rdram, ctx).u32(static_cast<std::uint32_t>(depth) & 0xFFFF).call(routine::gfx_set_prim_depth);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kRows{{
    {routine::depth_curve_apply, depth_curve_apply, 0},
}};
}  // namespace

runtime::GuestFunctionRows depth_curve_rows() { return kRows; }

}  // namespace game
