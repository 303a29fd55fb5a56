#pragma once
// Measuring text in the current font with the advance rules the glyph renderer uses: the
// width of a string's first line, the start x of text centred on or ending at a point, the
// bare advance of one character, and the bytes the renderer and the deferred queue take as a
// string.
#include <cstdint>

#include "game/ui/fonts.h"
#include "game/ui/text_encoding.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::int32_t kNoCharacterLimit = -1;

// A glyph's width in pixels.
std::int32_t glyph_width(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t index);

// The width of the first line of the characters `next` gives (it sets the code and answers
// false after the last), `limit` characters at most (negative: all), with `spacing` after each
// glyph or cell but the last.
template <typename Next>
std::int32_t measured_width(const std::uint8_t* rdram, const FontMetrics& font, Next&& next, std::int32_t limit,
                            std::int32_t spacing) {
    std::int32_t width = 0;
    std::int32_t previous = -1;
    std::int32_t counted = 0;
    std::uint32_t code = 0;
    while (counted != limit && next(code)) {
        ++counted;
        if (font.fixed_width) {
            width += font.cell_width + spacing;
            continue;
        }
        if (code == kNewline) break;
        const std::int32_t glyph = code == kSpace ? -1 : glyph_index(rdram, font, code);
        if (glyph < 0) {
            width += font.space_width;
        } else {
            width += glyph_width(rdram, font, static_cast<std::uint32_t>(glyph)) + spacing;
            if (font.kerning && previous >= 1) {
                width -= static_cast<std::int32_t>(kerning_after(rdram, font, static_cast<std::uint32_t>(glyph),
                                                                 static_cast<std::uint32_t>(previous)));
            }
        }
        previous = glyph;
    }
    return width - spacing;
}

// --- For resident code ---
// text_width: `limit` characters at most (negative: all).
std::int32_t text_width_of(std::uint8_t* rdram, std::uint32_t string, std::int32_t limit);
// text_char_width in an activated font.
std::int32_t char_advance(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t code);
// text_string_size.
std::uint32_t text_size_of(const std::uint8_t* rdram, std::uint32_t string, std::int32_t limit);

// --- Guest routines ---
// text_width: a0 string, a1 character limit (s16, negative = none); v0 the first line's width.
void text_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_char_width: a0 character code (low 16 bits); v0 its bare advance.
void text_char_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_right_x, text_center_x: a0 string, a1 x (s16); v0 the start x (s16).
void text_right_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_center_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_string_size: a0 string, a1 character limit (s16, negative = none); v0 bytes.
void text_string_size(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows text_measure_rows();

}  // namespace game
