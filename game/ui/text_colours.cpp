// The colour table holds 22 colours of the game's data; colour 22 is mixed each time it is
// chosen from the two pulse colours by the pulse value, which the pulse routine advances once
// per frame. The first use of colour 22 runs that routine once and registers it as a frame
// callback, so the pulse keeps running from then on, after the screen that first used it too.
// A colour change clears the display list's colour-source cache so the next glyph loads it.
#include "game/ui/text_colours.h"

#include "game/core_services/ui_pulse.h"
#include "game/render/render_state.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kColourEntryBytes = 8;
constexpr std::int32_t kTableColours = g_text_color_table.width / kColourEntryBytes;

void start_pulse(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_text_pulse_registered.address) != 0) return;
    runtime::write_u8(rdram, g_text_pulse_registered.address, 1);
    ui_pulse_update(rdram, ctx);
    runtime::GuestCall(rdram, ctx).u32(routine::ui_pulse_update).call(routine::frame_callback_register);
}

// Each channel lo x (1 - p) + hi x p in single precision, truncated and taken modulo 256.
std::uint32_t pulse_colour(const std::uint8_t* rdram) {
    const float p = runtime::mem_f32(rdram, g_ui_pulse.address);
    std::uint32_t rgba = 0;
    for (std::uint32_t channel = 0; channel < 4; ++channel) {
        const float lo = mem_u8(rdram, g_text_pulse_color_lo.address + channel);
        const float hi = mem_u8(rdram, g_text_pulse_color_hi.address + channel);
        const float mixed = lo * (1.0f - p) + hi * p;
        const auto value =
            static_cast<std::uint32_t>(runtime::guest_convert_to_s32(mixed, runtime::GuestRoundingMode::TowardZero));
        rgba = rgba << 8 | (value & 0xFFu);
    }
    return rgba;
}

}  // namespace

void set_text_colour(std::uint8_t* rdram, std::uint32_t rgba) {
    if (mem_u32(rdram, g_text_color.address) == rgba) return;
    runtime::write_u32(rdram, g_text_color.address, rgba);
    runtime::write_u32(rdram, g_gfx_color_source.address, 0);
}

void set_text_colour_index(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t index) {
    if (index >= 0 && index < kTableColours) {
        set_text_colour(rdram, guest_rgba(rdram, g_text_color_table.address +
                                                     kColourEntryBytes * static_cast<std::uint32_t>(index)));
    } else if (index == kPulsingTextColour) {
        start_pulse(rdram, ctx);
        set_text_colour(rdram, pulse_colour(rdram));
    }
}

void text_set_color(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t rgba = 0;
    for (int i = 0; i < 4; ++i) rgba = rgba << 8 | (runtime::arg_u32(rdram, ctx, i) & 0xFFu);
    set_text_colour(rdram, rgba);
}

void text_set_color_index(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_text_colour_index(rdram, ctx, runtime::arg_s32(rdram, ctx, 0));
}

void text_set_pulse_colors(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::write_u32(rdram, g_text_pulse_color_hi.address, runtime::arg_u32(rdram, ctx, 0));
    runtime::write_u32(rdram, g_text_pulse_color_lo.address, runtime::arg_u32(rdram, ctx, 1));
}

void ui_pulse_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, runtime::mem_f32(rdram, g_ui_pulse.address));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTextColourRows[] = {
    {routine::text_set_color, text_set_color, 0},
    {routine::text_set_color_index, text_set_color_index, 0},
    {routine::ui_pulse_get, ui_pulse_get, 0},
    {routine::text_set_pulse_colors, text_set_pulse_colors, 0},
};

}  // namespace

runtime::GuestFunctionRows text_colour_rows() { return kTextColourRows; }

}  // namespace game
