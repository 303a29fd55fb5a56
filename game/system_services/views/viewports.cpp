// The viewport records' small routines. Rescaling after the video mode changes size multiplies
// each active view's rectangle, size and centre by the two factors; the rectangle's halfwords
// are converted toward zero and a negative result is stored as 0xFFFF. Only the four records
// that exist are touched, whatever the view count says, and a rectangle is written only where
// guest RAM holds it. A view's fog colour also becomes the frame's clear colour, reduced to
// five bits a channel with the alpha bit set; the fog's alpha does not enter it.
#include "game/system_services/views/viewports.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The input is unsigned, so a negative result needs a negative factor. 121 times 1.5 is 181.5 and
// is stored as 181; a result above 65535 keeps only its low 16 bits.
std::uint16_t scaled_halfword(std::uint16_t value, float factor) {
    const std::int32_t scaled =
        runtime::guest_convert_to_s32(static_cast<float>(value) * factor, runtime::GuestRoundingMode::TowardZero);
    return scaled < 0 ? 0xFFFFu : static_cast<std::uint16_t>(scaled);
}

// Scales in place, so the fraction lost to truncation does not come back: 119 halved is 59, and
// doubled again is 118.
void scale_halfword(std::uint8_t* rdram, std::uint32_t address, float factor) {
    write_u16(rdram, address, scaled_halfword(mem_u16(rdram, address), factor));
}

void scale_float(std::uint8_t* rdram, std::uint32_t address, float factor) {
    write_f32(rdram, address, mem_f32(rdram, address) * factor);
}

// A rectangle takes eight bytes, so the last accepted address is eight below the end of RAM and
// all four halfwords fit.
bool rect_in_guest_ram(std::uint32_t rect) {
    return rect >= runtime::kGuestMemoryBase && rect <= runtime::kGuestMemoryBase + runtime::kGuestRamSize - 8;
}

// Keeps the top five bits of each eight-bit channel: red in bits 11 to 15, green in 6 to 10, blue
// in 1 to 5, alpha in bit 0. Red 255, green 128, blue 64 gives 0xF800 | 0x0400 | 0x0010 | 1 =
// 0xFC11.
constexpr std::uint16_t fill_color_of(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return static_cast<std::uint16_t>(((red << 8) & 0xF800u) | ((green << 3) & 0x07C0u) | ((blue >> 2) & 0x003Eu) | 1u);
}

// The clear colour is a 32-bit word holding the 16-bit pixel twice, so 0xFC11 becomes 0xFC11FC11.
// Black gives 0x00010001, the same word setup_view writes.
void set_fill_color(std::uint8_t* rdram, std::uint16_t colour) {
    runtime::write_u32(rdram, g_fill_color.address, (static_cast<std::uint32_t>(colour) << 16) | colour);
}

}  // namespace

// Corner order is x0, y0, x1, y1. views_rescale relies on it, scaling offsets 0 and 4 by the x
// factor and 2 and 6 by the y factor. The address is not checked here.
void write_view_rect(std::uint8_t* rdram, std::uint32_t rect, std::uint16_t x0, std::uint16_t y0, std::uint16_t x1,
                     std::uint16_t y1) {
    write_u16(rdram, rect + 0, x0);
    write_u16(rdram, rect + 2, y0);
    write_u16(rdram, rect + 4, x1);
    write_u16(rdram, rect + 6, y1);
}

// Works on the current values, so the factors are new size over present size, and calling it twice
// scales twice. Aspect, angles and tangents in the record are left as they were.
void views_rescale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const float x_factor = runtime::fpr_float(*ctx, 12);
    const float y_factor = runtime::fpr_float(*ctx, 14);
    std::uint32_t view = 0;
    // The count byte is read again before each view. A count of zero changes nothing and returns
    // 0.
    for (; view < runtime::mem_u8(rdram, g_viewport_count.address) && view < kViewportRecordCount; ++view) {
        const std::uint32_t record = viewport_record(view);
        const std::uint32_t rect = mem_u32(rdram, record + viewport::kRect);
        // Checked once for all four halfwords. When it fails, the record's floats are still scaled
        // and the view still counts in the result.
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

// The fog distances keep their low 16 bits. The clear colour is one word for the whole frame, so
// with several views the last call decides it.
void view_set_fog_color(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t record = viewport_record(arg_u32(rdram, ctx, 6));
    write_u16(rdram, record + viewport::kFogStart, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)));
    write_u16(rdram, record + viewport::kFogEnd, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
    std::uint32_t channel[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Masked once, so the record and the clear colour are built from the same byte: 0x1FF
        // counts as 0xFF in both.
        channel[i] = arg_u32(rdram, ctx, static_cast<int>(2 + i)) & 0xFFu;
        runtime::write_u8(rdram, record + viewport::kFogColour + i, static_cast<std::uint8_t>(channel[i]));
    }
    set_fill_color(rdram, fill_color_of(channel[0], channel[1], channel[2]));
}

// Writes through six guest addresses, halfwords for the two distances and single bytes for the
// channels. The colours come from the record at full eight bits, not from the reduced clear
// colour.
void view_get_fog_color(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t record = viewport_record(arg_u32(rdram, ctx, 6));
    write_u16(rdram, arg_u32(rdram, ctx, 0), mem_u16(rdram, record + viewport::kFogStart));
    write_u16(rdram, arg_u32(rdram, ctx, 1), mem_u16(rdram, record + viewport::kFogEnd));
    for (std::uint32_t i = 0; i < 4; ++i) {
        runtime::write_u8(rdram, arg_u32(rdram, ctx, static_cast<int>(2 + i)),
                          runtime::mem_u8(rdram, record + viewport::kFogColour + i));
    }
}

void viewport_record_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, viewport_record(arg_u32(rdram, ctx, 0)));
}

// Stores the two addresses only. The rectangle's corners, the block's contents and the projection
// are not touched.
void viewport_record_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t record = viewport_record(arg_u32(rdram, ctx, 0));
    runtime::write_u32(rdram, record + viewport::kTemplate, arg_u32(rdram, ctx, 1));
    runtime::write_u32(rdram, record + viewport::kRect, arg_u32(rdram, ctx, 2));
    runtime::return_u32(ctx, record);
}

void view_rect_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Keeps the low 16 bits of each argument, so -1 is stored as 0xFFFF.
    const auto half = [&](int index) { return static_cast<std::uint16_t>(arg_u32(rdram, ctx, index)); };
    write_view_rect(rdram, arg_u32(rdram, ctx, 0), half(1), half(2), half(3), half(4));
}

// Zero or a negative number acts as a query: nothing is written and the stored count comes back. A
// positive count puts the layout at 0 even for two or more views, and no record is filled, unlike
// view_layout_setup.
void viewport_count_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t count = runtime::arg_s32(rdram, ctx, 0);
    if (count > 0) {
        runtime::write_u8(rdram, g_viewport_count.address, static_cast<std::uint8_t>(count));
        runtime::write_u8(rdram, g_viewport_layout.address, 0);
        runtime::return_s32(ctx, count);
        return;
    }
    runtime::return_u32(ctx, runtime::mem_u8(rdram, g_viewport_count.address));
}

// Takes the low halfword as it is, alpha bit included, and leaves the fog in the view records
// alone.
void fill_color_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_fill_color(rdram, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)));
}

namespace {

// Pairs each guest routine with its host function. write_view_rect is absent because it takes
// plain arguments rather than a guest context; guests reach it through view_rect_set.
constexpr runtime::GuestFunctionRow kViewportRows[] = {
    {routine::viewport_record_bind, viewport_record_bind, 0},
    {routine::view_rect_set, view_rect_set, 0},
    {routine::fill_color_set, fill_color_set, 0},
    {routine::viewport_record_get, viewport_record_get, 0},
    {routine::viewport_count_set, viewport_count_set, 0},
    {routine::view_get_fog_color, view_get_fog_color, 0},
    {routine::view_set_fog_color, view_set_fog_color, 0},
    {routine::views_rescale, views_rescale, 0},
};

}  // namespace

runtime::GuestFunctionRows viewport_rows() { return kViewportRows; }

}  // namespace game
