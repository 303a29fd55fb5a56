/*
 * Turns each text library operation into a small inline helper that packs its arguments, makes the
 * guest call and converts the result. The setters change state that stays in the library after the
 * call, so a handler sets font, colour and alignment before it measures or draws. For the same
 * reason it puts alignment, alpha, pulse colours and depth back before it returns.
 */
#pragma once
// The text library's calls as the front-end handlers make them: each goes through the function
// table by guest address with the library's own argument layout, so the handlers read as the
// list of what they draw.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game::handler_text {

// What 20.101's drawing callbacks put back before they return.
inline constexpr float kNoDepth = -1.0f;
// Goes to alpha(); kNoDepth has the same value but belongs to depth(), so the two are not one
// setting.
inline constexpr float kOpaque = -1.0f;
inline constexpr std::int32_t kAlignLeft = 0;
// Valid for either axis: the main menu's flat list centres horizontally with it, its 3D labels
// vertically.
inline constexpr std::int32_t kAlignCentred = 1;
inline constexpr std::int32_t kAlignTop = 0;
// With kAlignLeft this forms the pair (0, 3) that handlers restore when they finish.
inline constexpr std::int32_t kAlignDefaultVertical = 3;

inline void select_font(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font) {
    runtime::GuestCall(rdram, ctx).s32(font).call(routine::font_select_locked);
}
inline void colour_index(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t index) {
    runtime::GuestCall(rdram, ctx).s32(index).call(routine::text_set_color_index);
}
inline void colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t r, std::uint32_t g,
                   std::uint32_t b, std::uint32_t a) {
    runtime::GuestCall(rdram, ctx).u32(r).u32(g).u32(b).u32(a).call(routine::text_set_color);
}
inline void depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float value) {
    runtime::GuestCall(rdram, ctx).f32(value).call(routine::text_set_depth);
}
inline void alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float value) {
    runtime::GuestCall(rdram, ctx).f32(value).call(routine::text_set_alpha);
}
inline void align(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t horizontal, std::int32_t vertical) {
    runtime::GuestCall(rdram, ctx).s32(horizontal).s32(vertical).call(routine::text_set_align);
}
// Both words are read from guest memory at the call, so the current contents of the defaults are
// used, not a copy kept on the host.
inline void default_pulse_colours(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx)
        .u32(runtime::mem_u32(rdram, g_pulse_colors_default.address))
        .u32(runtime::mem_u32(rdram, g_pulse_colors_default.address + 4))
        .call(routine::text_set_pulse_colors);
}
// Nothing is drawn for a string the text bank does not have (address 0).
inline void draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                 std::uint32_t string) {
    if (string == 0) return;
    runtime::GuestCall(rdram, ctx).s32(x).s32(y).u32(string).call(routine::text_draw);
}
// Gives the x at which the string has to start to be centred on `centre`. For string 0 it returns
// `centre` unchanged, which does no harm because draw() then skips that string.
inline std::int32_t centre_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string,
                             std::int32_t centre) {
    if (string == 0) return centre;
    // Only the low 16 bits of the result count, and they are signed: 0xFFF6 becomes -10, a start
    // left of the screen edge, not 65526.
    return static_cast<std::int16_t>(
        runtime::GuestCall(rdram, ctx).u32(string).s32(centre).call(routine::text_center_x));
}
// The counterpart of centre_x for text that ends at `right`, with the same treatment of string 0
// and of the 16-bit result.
inline std::int32_t right_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string,
                            std::int32_t right) {
    if (string == 0) return right;
    return static_cast<std::int16_t>(runtime::GuestCall(rdram, ctx).u32(string).s32(right).call(routine::text_right_x));
}
inline std::int32_t font_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx).call(routine::text_font_height));
}
inline std::int32_t line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx).call(routine::text_line_height));
}
// text_sprintf of one integer into `buffer`.
inline void format_number(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t buffer,
                          std::uint32_t format, std::int32_t value) {
    // No size is passed, so the caller's guest buffer must hold the whole formatted text and its
    // terminator.
    runtime::GuestCall(rdram, ctx).u32(buffer).u32(format).s32(value).call(routine::text_sprintf);
}

}  // namespace game::handler_text
