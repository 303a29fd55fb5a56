// Screens place text by its pixel width, so measuring follows the glyph renderer's advances
// exactly: a fixed-width font gives every character its cell; a proportional one gives a glyph
// its own width, a space, a code from 256 or a character without a glyph the space width, and
// pulls a glyph left by the kerning matrix after any glyph but the first of the font. The
// extra character spacing follows glyphs and cells, not spaces, and the spacing after the last
// character is not part of the width. A proportional line ends at a newline; a fixed-width
// one counts the newline as a cell and goes on.
#include "game/ui/text_measure.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_encoding.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace gr = glyph_record;

}  // namespace

std::int32_t glyph_width(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t index) {
    const std::uint32_t glyph = font.glyph(index);
    return mem_u8(rdram, glyph + gr::kRight) - mem_u8(rdram, glyph + gr::kLeft) + 1;
}

std::int32_t text_width_of(std::uint8_t* rdram, std::uint32_t string, std::int32_t limit) {
    const FontMetrics font = activate_font(rdram, false);
    TextCursor text(rdram, string);
    const auto next = [&text](std::uint32_t& code) {
        if (text.at_end()) return false;
        code = text.code();
        text.advance();
        return true;
    };
    return measured_width(rdram, font, next, limit < 0 ? kNoCharacterLimit : limit, char_spacing(rdram));
}

std::int32_t char_advance(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t code) {
    if (font.fixed_width) return font.cell_width;
    if (code == kNewline) return 0;
    const std::int32_t glyph = code == kSpace ? -1 : glyph_index(rdram, font, code);
    return glyph < 0 ? font.space_width : glyph_width(rdram, font, static_cast<std::uint32_t>(glyph));
}

std::uint32_t text_size_of(const std::uint8_t* rdram, std::uint32_t string, std::int32_t limit) {
    TextCursor text(rdram, string);
    std::int32_t counted = 0;
    while (!text.at_end() && counted != limit) {
        text.advance();
        ++counted;
    }
    const auto characters = static_cast<std::uint32_t>(counted);
    return text.two_byte() ? 1 + 2 * (characters + 1) : characters + 1;
}

void text_width(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, text_width_of(rdram, runtime::arg_u32(rdram, ctx, 0),
                                           static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1))));
}

void text_char_width(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const FontMetrics font = activate_font(rdram, false);
    runtime::return_s32(ctx, char_advance(rdram, font, runtime::arg_u32(rdram, ctx, 0) & 0xFFFFu));
}

void text_right_x(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t width = text_width_of(rdram, runtime::arg_u32(rdram, ctx, 0), kNoCharacterLimit);
    runtime::return_s32(ctx, static_cast<std::int16_t>(runtime::arg_s32(rdram, ctx, 1) - width));
}

void text_center_x(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto width =
        static_cast<std::uint32_t>(text_width_of(rdram, runtime::arg_u32(rdram, ctx, 0), kNoCharacterLimit));
    runtime::return_s32(ctx, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1) - (width >> 1)));
}

void text_string_size(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, text_size_of(rdram, runtime::arg_u32(rdram, ctx, 0),
                                          static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1))));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTextMeasureRows[] = {
    {routine::text_width, text_width, 0},           {routine::text_string_size, text_string_size, 0},
    {routine::text_right_x, text_right_x, 0},       {routine::text_center_x, text_center_x, 0},
    {routine::text_char_width, text_char_width, 0},
};

}  // namespace

runtime::GuestFunctionRows text_measure_rows() { return kTextMeasureRows; }

}  // namespace game
