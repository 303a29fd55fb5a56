// Rescaling the viewports when the video mode changes size: each active view's rectangle
// and its size and centre are multiplied by the two factors. The rectangle's halfwords are
// converted toward zero; a negative result is stored as 0xFFFF. Only the four records that
// exist are touched, whatever the view count says, and a rectangle is written only where
// guest RAM holds it.
#include "game/system_services/viewports.h"

#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using runtime::mem_f32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;

std::uint16_t scaled_halfword(std::uint16_t value, float factor) {
    const std::int32_t scaled =
        runtime::guest_convert_to_s32(static_cast<float>(value) * factor, runtime::GuestRoundingMode::TowardZero);
    return scaled < 0 ? 0xFFFFu : static_cast<std::uint16_t>(scaled);
}

void scale_halfword(std::uint8_t* rdram, std::uint32_t address, float factor) {
    write_u16(rdram, address, scaled_halfword(mem_u16(rdram, address), factor));
}

void scale_float(std::uint8_t* rdram, std::uint32_t address, float factor) {
    write_f32(rdram, address, mem_f32(rdram, address) * factor);
}

bool rect_in_guest_ram(std::uint32_t rect) {
    return rect >= runtime::kGuestMemoryBase && rect <= runtime::kGuestMemoryBase + runtime::kGuestRamSize - 8;
}

}  // namespace

void views_rescale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const float x_factor = runtime::fpr_float(*ctx, 12);
    const float y_factor = runtime::fpr_float(*ctx, 14);
    std::uint32_t view = 0;
    for (; view < runtime::mem_u8(rdram, g_viewport_count.address) && view < kViewportRecordCount; ++view) {
        const std::uint32_t record = viewport_record(view);
        const std::uint32_t rect = mem_u32(rdram, record + viewport::kRect);
        const bool rect_ok = rect_in_guest_ram(rect);
        if (rect_ok) {
            scale_halfword(rdram, rect + 0, x_factor);
            scale_halfword(rdram, rect + 4, x_factor);
        }
        scale_float(rdram, record + viewport::kWidth, x_factor);
        scale_float(rdram, record + viewport::kCentreX, x_factor);
        if (rect_ok) {
            scale_halfword(rdram, rect + 2, y_factor);
            scale_halfword(rdram, rect + 6, y_factor);
        }
        scale_float(rdram, record + viewport::kHeight, y_factor);
        scale_float(rdram, record + viewport::kCentreY, y_factor);
    }
    runtime::return_u32(ctx, view);
}

namespace {

constexpr runtime::GuestFunctionRow kViewportRows[] = {
    {0x800A7508u, views_rescale, 0},
};

constexpr GuestGlobal kViewportGlobals[] = {g_viewport_records, g_viewport_count};

}  // namespace

runtime::GuestFunctionRows viewport_rows() { return kViewportRows; }
GuestGlobals viewport_globals() { return kViewportGlobals; }

}  // namespace game
