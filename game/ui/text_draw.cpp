// Text reaches the screen as one textured rectangle per glyph, cut from the font's glyph
// pages. A string starts at the text cursor; a newline goes back to the cursor's x one line
// lower; a fixed-width font centres each glyph in its cell; a proportional one pulls a glyph
// left by the kerning matrix after any glyph but the font's first. Page 0 is loaded first and
// another page only when a glyph needs it, so a string on one page loads it once. Drawing
// does not move the cursor. Text with a negative depth goes to the deferred queue instead.
#include "game/ui/text_draw.h"

#include "game/render/render_state.h"
#include "game/render/texture_loading.h"
#include "game/render/textured_rectangles.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/fonts.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_encoding.h"
#include "game/ui/text_measure.h"
#include "game/ui/text_queue.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace gr = glyph_record;

// Drops the fraction toward zero, so 127.9 gives 127 and -0.5 gives 0.
std::int32_t truncated(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// Changes only the given bits of the flags word and keeps the rest, since other parts of the game
// own them. Nothing reaches the renderer here; prepare_render_state hands the word over at the
// next draw.
void set_flag(std::uint8_t* rdram, std::uint32_t flag, bool on) {
    const std::uint32_t flags = mem_u32(rdram, g_text_flags.address);
    write_u32(rdram, g_text_flags.address, on ? flags | flag : flags & ~flag);
}

// The render state glyphs are drawn with: the whole screen as clip rectangle, the text flags,
// the text colour (with the text alpha when its flag is set) for the glyph pages' format.
void prepare_render_state(std::uint8_t* rdram) {
    // The right and bottom edges are the last column and row, hence the minus 1: a width of 320
    // gives 319.
    guest_gfx_set_clip_rect(rdram, 0, 0, mem_s32(rdram, g_screen_width_word.address) - 1,
                            mem_s32(rdram, g_screen_height_word.address) - 1);
    const std::uint32_t flags = mem_u32(rdram, g_text_flags.address);
    // The two calls together cover all 32 bits, so no state bit left by earlier drawing survives
    // into the glyphs.
    guest_gfx_state_set(rdram, flags);
    guest_gfx_state_clear(rdram, ~flags);
    write_u32(rdram, g_gfx_color_source.address, 0);
    // The alpha goes into the fourth byte of the stored colour itself, as r is the highest byte.
    // It must be there before the colour source is set from that address below, and it stays in
    // the colour after the draw. text_set_alpha raises the flag just for values from 0 up to but
    // not including 255, so the truncated value fits the byte.
    if ((flags & text_flag::kTextAlpha) != 0) {
        runtime::write_u8(rdram, g_text_color.address + 3,
                          static_cast<std::uint8_t>(truncated(runtime::mem_f32(rdram, g_text_alpha.address))));
    }
    guest_gfx_set_color_source(rdram, g_text_color.address, mem_s32(rdram, g_text_glyph_format.address),
                               mem_s32(rdram, g_text_glyph_size.address), 0);
}

// One string's glyphs: the pen, the page loaded and the glyph before.
class GlyphWriter {
public:
    // Holds a reference to the font, so the caller's FontMetrics must outlive the writer. Format,
    // size, spacing and cursor are read once here; later changes to those globals do not affect a
    // string under way, except the cursor's x, which each newline reads again.
    GlyphWriter(std::uint8_t* rdram, const FontMetrics& font)
        : rdram_(rdram),
          font_(font),
          format_(static_cast<std::uint16_t>(mem_s32(rdram, g_text_glyph_format.address))),
          size_(static_cast<std::uint16_t>(mem_s32(rdram, g_text_glyph_size.address))),
          spacing_(mem_s8(rdram, g_text_char_spacing.address)),
          line_advance_(font.height + font.line_gap + mem_s8(rdram, g_text_line_spacing.address)),
          x_(mem_s16(rdram, g_text_cursor_x.address)),
          y_(mem_s16(rdram, g_text_cursor_y.address)) {
        load_page(0);
    }

    // Handles one character and leaves the pen where the next one starts.
    void character(std::uint32_t code) {
        if (code == kNewline) {
            x_ = mem_s16(rdram_, g_text_cursor_x.address);
            y_ += line_advance_;
            // Forgetting the glyph before keeps the first glyph of the new line from being kerned
            // against the last one of the old line.
            previous_ = -1;
            return;
        }
        // A space skips the glyph lookup and shares the path of characters the font cannot show:
        // they take up room but draw nothing. A fixed-width font still moves by a full cell plus
        // spacing, while a proportional one moves by the space width alone, with no spacing added.
        const std::int32_t glyph = code == kSpace ? -1 : glyph_index(rdram_, font_, code);
        if (glyph < 0 || !glyph_page_on_hand(static_cast<std::uint32_t>(glyph))) {
            x_ += font_.fixed_width ? font_.cell_width + spacing_ : font_.space_width;
            previous_ = -1;
            return;
        }
        draw(static_cast<std::uint32_t>(glyph));
    }

private:
    // When the font has no such page, nothing is loaded and page_ keeps its value, so the page
    // loaded before still counts as current.
    bool load_page(std::uint32_t page) {
        const std::uint32_t entry = glyph_page_entry(rdram_, font_, page);
        if (entry == 0) return false;
        const std::uint16_t width = mem_u16(rdram_, entry + glyph_page::kWidth);
        const std::uint16_t height = mem_u16(rdram_, entry + glyph_page::kHeight);
        guest_gfx_load_texture(rdram_,
                               {mem_u32(rdram_, entry + glyph_page::kTexels), format_, size_, width, height, 0, 0,
                                static_cast<std::uint16_t>(width - 1), static_cast<std::uint16_t>(height - 1), 0, 0});
        page_ = static_cast<std::int32_t>(page);
        return true;
    }

    // Loads the glyph's page when it is not the current one; false when the font lacks it.
    bool glyph_page_on_hand(std::uint32_t glyph) {
        // Only checks that the page is current or exists in the font; the load itself is left to
        // draw. Checking first means a glyph with a missing page is treated as blank room and
        // never cut from the wrong page.
        const std::uint32_t page = mem_u8(rdram_, font_.glyph(glyph) + gr::kPage);
        return static_cast<std::int32_t>(page) == page_ || glyph_page_entry(rdram_, font_, page) != 0;
    }

    void draw(std::uint32_t glyph) {
        const std::uint32_t record = font_.glyph(glyph);
        const std::int32_t left = mem_u8(rdram_, record + gr::kLeft);
        const std::int32_t top = mem_u8(rdram_, record + gr::kTop);
        // Right and bottom are the glyph's last pixels, so span and rows are one less than its
        // size: left 8 and right 15 give a span of 7 for 8 pixels.
        const std::int32_t span = mem_u8(rdram_, record + gr::kRight) - left;
        const std::int32_t rows = mem_u8(rdram_, record + gr::kBottom) - top;
        // The test for 1 or more rules out both -1, no glyph before, and 0, the font's first
        // glyph. Kerning moves the pen itself, so everything after this glyph on the line shifts
        // too.
        if (previous_ >= 1 && !font_.fixed_width && font_.kerning) {
            x_ -= static_cast<std::int32_t>(kerning_after(rdram_, font_, glyph, static_cast<std::uint32_t>(previous_)));
        }
        const std::uint32_t page = mem_u8(rdram_, record + gr::kPage);
        if (static_cast<std::int32_t>(page) != page_) load_page(page);
        const std::int32_t offset = font_.fixed_width ? cell_offset(span) : 0;
        std::int32_t s = left;
        std::int32_t t = top;
        guest_gfx_draw_tex_rect(rdram_, x_ + offset, y_, x_ + offset + span, y_ + rows, s, t);
        // The centring offset is left out of the pen, which keeps fixed-width columns evenly
        // spaced. In a proportional font a span of 7 with spacing 1 moves the pen 9 pixels.
        x_ += (font_.fixed_width ? font_.cell_width : span + 1) + spacing_;
        previous_ = static_cast<std::int32_t>(glyph);
    }

    // Where a glyph `span` + 1 pixels wide sits in its cell: the free pixels split, the odd
    // one to the right.
    std::int32_t cell_offset(std::int32_t span) const {
        // This is one more than the pixels really free. A span of 7 in a cell of 11 gives 4, so
        // the offset is 1, with 1 pixel free on the left and 2 on the right. A glyph wider than
        // its cell gives zero or less and hangs over: a span of 12 in a cell of 10 gives -2 and
        // starts 1 pixel left of the cell.
        const std::int32_t free = font_.cell_width - span;
        return free > 0 ? (free - 1) >> 1 : free >> 1;
    }

    std::uint8_t* rdram_;
    const FontMetrics& font_;
    std::uint16_t format_;
    std::uint16_t size_;
    std::int32_t spacing_;
    std::int32_t line_advance_;
    std::int32_t x_;
    std::int32_t y_;
    // A page number is one byte, so -1 matches no page and forces a load.
    std::int32_t page_ = -1;
    std::int32_t previous_ = -1;
};

// Shifts x left by half or all of the string's width: centred at 160, a width of 51 starts at 135.
// In the other modes x passes through untouched, so kKeepCoordinate still reaches set_text_cursor.
std::int32_t aligned_x(std::uint8_t* rdram, std::int32_t x, std::uint32_t string) {
    switch (mem_s32(rdram, g_text_align_h.address)) {
        case text_align::kCentre:
            return static_cast<std::int16_t>(
                static_cast<std::uint32_t>(x) -
                (static_cast<std::uint32_t>(text_width_of(rdram, string, kNoCharacterLimit)) >> 1));
        case text_align::kRight:
            return static_cast<std::int16_t>(x - text_width_of(rdram, string, kNoCharacterLimit));
        default:
            return x;
    }
}

// Counts one line's height whatever newlines the string holds, and leaves out the extra line
// spacing. With height 12 and gap 2, centring moves y up by 7 and bottom alignment by 14.
std::int32_t aligned_y(std::uint8_t* rdram, std::int32_t y) {
    const std::int32_t mode = mem_s32(rdram, g_text_align_v.address);
    if (mode != text_align::kCentre && mode != text_align::kBottom) return y;
    const FontMetrics font = activate_font(rdram, false);
    const std::int16_t height = static_cast<std::int16_t>(font.height + font.line_gap);
    return static_cast<std::int16_t>(mode == text_align::kCentre ? y - height / 2 : y - height);
}

}  // namespace

void draw_glyphs(std::uint8_t* rdram, std::uint32_t string, std::uint32_t size) {
    const FontMetrics font = activate_font(rdram, false);
    // An unusable font draws nothing, and leaving here keeps the render state untouched.
    if (!font.usable()) return;
    prepare_render_state(rdram);
    GlyphWriter glyphs(rdram, font);
    const bool two_byte = is_two_byte_text(rdram, string);
    const std::uint32_t first = two_byte ? string + 1 : string;
    const std::uint32_t step = two_byte ? 2 : 1;
    // Takes the terminator, and for two-byte text also the mark, off the size. One-byte "AB" has
    // size 3 and limit 2; as two-byte text it has size 7 and limit 4, giving offsets 0 and 2. The
    // limit is signed so that a size of 0 goes negative and the loop does not run.
    const std::int32_t limit = static_cast<std::int32_t>(size) - (two_byte ? 3 : 1);
    for (std::int32_t offset = 0; offset < limit; offset += static_cast<std::int32_t>(step)) {
        const std::uint32_t at = first + static_cast<std::uint32_t>(offset);
        // A character must lie wholly in guest RAM, so a pair with only its first byte inside ends
        // the string.
        if (runtime::guest_ram_bytes_from(at) < step) break;
        glyphs.character(two_byte ? static_cast<std::uint32_t>(mem_u8(rdram, at)) << 8 | mem_u8(rdram, at + 1)
                                  : mem_u8(rdram, at));
    }
}

void render_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t string, std::int32_t limit) {
    const std::uint32_t size = text_size_of(rdram, string, limit);
    // A depth of exactly 0 draws at once.
    if (runtime::mem_f32(rdram, g_text_depth.address) >= 0.0f) {
        draw_glyphs(rdram, string, size & 0xFFFFu);
    } else {
        queue_text(rdram, ctx, string, size);
    }
}

void set_text_cursor(std::uint8_t* rdram, std::int32_t x, std::int32_t y) {
    // The test looks at the low 16 bits only, so 32768 keeps the coordinate just as -32768 does.
    if (static_cast<std::int16_t>(x) != kKeepCoordinate) runtime::write_u16(rdram, g_text_cursor_x.address, x & 0xFFFF);
    if (static_cast<std::int16_t>(y) != kKeepCoordinate) runtime::write_u16(rdram, g_text_cursor_y.address, y & 0xFFFF);
}

void draw_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x, std::int32_t y, std::uint32_t string) {
    // The cursor must be set before rendering, because the glyph writer takes its start from it.
    // It stays at the aligned position afterwards, not at the x and y passed in.
    set_text_cursor(rdram, aligned_x(rdram, static_cast<std::int16_t>(x), string),
                    aligned_y(rdram, static_cast<std::int16_t>(y)));
    render_text(rdram, ctx, string, kNoCharacterLimit);
}

void text_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    draw_text(rdram, ctx, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
              runtime::arg_u32(rdram, ctx, 2));
}

void text_set_cursor(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_text_cursor(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1));
}

void text_set_align(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_text_align_h.address, runtime::arg_u32(rdram, ctx, 0));
    write_u32(rdram, g_text_align_v.address, runtime::arg_u32(rdram, ctx, 1));
}

void text_set_depth(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float depth = runtime::fpr_float(*ctx, 12);
    runtime::write_f32(rdram, g_text_depth.address, depth);
    // Zero draws at once without a primitive depth, a positive depth also sets one, and a negative
    // depth clears the flag and makes render_text queue.
    const bool in_front = depth > 0.0f;
    set_flag(rdram, text_flag::kPrimitiveDepth, in_front);
    if (in_front) guest_gfx_set_prim_depth(rdram, static_cast<std::uint32_t>(truncated(depth)) & 0xFFFFu);
}

void text_set_alpha(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float alpha = runtime::fpr_float(*ctx, 12);
    runtime::write_f32(rdram, g_text_alpha.address, alpha);
    // Outside this range the flag is cleared and drawing leaves the colour's own alpha byte alone.
    const bool translucent = alpha >= 0.0f && alpha < 255.0f;
    set_flag(rdram, text_flag::kTextAlpha, translucent);
    if (translucent) guest_gfx_set_alpha(rdram, static_cast<std::uint32_t>(truncated(alpha)) & 0xFFFFu);
}

void text_render(std::uint8_t* rdram, GuestCpuContext* ctx) {
    render_text(rdram, ctx, runtime::arg_u32(rdram, ctx, 0),
                static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)));
}

// Goes straight to the glyphs, past alignment and the depth test, so a negative depth does not
// queue the string here.
void text_glyphs_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    draw_glyphs(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kS2]),
                static_cast<std::uint32_t>(ctx->r[runtime::kS0]) & 0xFFFFu);
}

void text_draw_colored(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t x = runtime::arg_s32(rdram, ctx, 0);
    const std::int32_t y = runtime::arg_s32(rdram, ctx, 1);
    const std::uint32_t string = runtime::arg_u32(rdram, ctx, 3);
    // An index outside 0..22 leaves the current colour, and the text is still drawn in it.
    set_text_colour_index(rdram, ctx, runtime::arg_s32(rdram, ctx, 2));
    draw_text(rdram, ctx, x, y, string);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTextDrawRows[] = {
    {routine::text_set_depth, text_set_depth, 0},       {routine::text_set_align, text_set_align, 0},
    {routine::text_glyphs_draw, text_glyphs_draw, 0},   {routine::text_render, text_render, 0},
    {routine::text_set_cursor, text_set_cursor, 0},     {routine::text_draw, text_draw, 0},
    {routine::text_draw_colored, text_draw_colored, 0}, {routine::text_set_alpha, text_set_alpha, 0},
};

}  // namespace

runtime::GuestFunctionRows text_draw_rows() { return kTextDrawRows; }

}  // namespace game
