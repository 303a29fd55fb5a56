#pragma once
// Fonts and the current-font state of the text library. Font number n is two resources: n + 38
// holds the metrics (a FontHeader, its glyph records and the kerning matrix) and n + 22 the
// glyph bitmaps as a texture table whose entries are the glyph pages. A font is loaded on first
// use and stays pinned; activating it builds the character map, the kerning-row addresses and
// the page table that measuring and drawing read.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// FontHeader, at the start of the metrics resource.
namespace font_header {
inline constexpr std::uint32_t kFormat = 0x01;  // kFourBitGlyphs: 4-bit intensity pages; other: 8-bit intensity-alpha
inline constexpr std::uint32_t kHeight = 0x02;
inline constexpr std::uint32_t kLineGap = 0x03;
inline constexpr std::uint32_t kLineSpacing = 0x04;  // s8, the default extra line spacing
inline constexpr std::uint32_t kCellWidth = 0x06;    // advance of every character in fixed-width mode
inline constexpr std::uint32_t kSpaceWidth = 0x07;   // advance of a space and of characters without a glyph
inline constexpr std::uint32_t kCharSpacing = 0x08;  // s8, the default extra character spacing
inline constexpr std::uint32_t kFixedWidth = 0x09;
inline constexpr std::uint32_t kKerning = 0x0A;  // non-zero: the kerning matrix follows the glyphs
inline constexpr std::uint32_t kPageCount = 0x0B;
inline constexpr std::uint32_t kGlyphCount = 0x0C;
inline constexpr std::uint32_t kGlyphs = 0x10;
}  // namespace font_header
inline constexpr std::uint8_t kFourBitGlyphs = 1;

// GlyphRecord, 12 bytes.
namespace glyph_record {
inline constexpr std::uint32_t kKerningRow = 0x00;  // written by activation
inline constexpr std::uint32_t kCode = 0x04;
inline constexpr std::uint32_t kPage = 0x05;
inline constexpr std::uint32_t kLeft = 0x06;
inline constexpr std::uint32_t kTop = 0x07;
inline constexpr std::uint32_t kRight = 0x08;   // inclusive
inline constexpr std::uint32_t kBottom = 0x09;  // inclusive
inline constexpr std::uint32_t kSize = 12;
}  // namespace glyph_record

// A glyph page is an image entry of the bitmaps' texture table.
namespace glyph_page {
inline constexpr std::uint32_t kWidth = 0x10;   // u16
inline constexpr std::uint32_t kHeight = 0x12;  // u16
inline constexpr std::uint32_t kTexels = 0x18;  // u32 address
}  // namespace glyph_page

inline constexpr std::uint32_t kFontMetricsResource = 38;
inline constexpr std::uint32_t kFontBitmapsResource = 22;
inline constexpr std::int32_t kNoFont = -1;
// The page table holds this many pages; the words after it belong to others.
inline constexpr std::uint32_t kGlyphPageSlots = g_text_glyph_pages.width / 4;
inline constexpr std::uint32_t kCharacterCodes = g_text_char_map.width / 2;

// The activated font as measuring and drawing read it. A font whose tables would leave guest
// RAM, or a slot without data, is not usable: it has no glyphs and no size.
struct FontMetrics {
    std::uint32_t header = 0;  // 0: not usable
    std::uint32_t glyph_count = 0;
    std::uint32_t page_count = 0;  // pages that the page table and the bitmaps' texture table both have
    std::uint8_t height = 0;
    std::uint8_t line_gap = 0;
    std::uint8_t cell_width = 0;
    std::uint8_t space_width = 0;
    bool fixed_width = false;
    bool kerning = false;

    bool usable() const { return header != 0; }
    std::uint32_t glyph(std::uint32_t index) const {
        return header + font_header::kGlyphs + glyph_record::kSize * index;
    }
};

// --- For resident code ---
// font_activate: `full` also takes the font's default spacings and fills the page table.
FontMetrics activate_font(std::uint8_t* rdram, bool full);
// The glyph of a code in the activated font, -1 for none (codes from 256 never have one).
std::int32_t glyph_index(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t code);
// Pixels glyph `index` moves left when it follows glyph `previous`.
std::uint32_t kerning_after(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t index,
                            std::uint32_t previous);
// The image entry of a glyph page, 0 when the font lacks the page.
std::uint32_t glyph_page_entry(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t page);
// font_select with the number as a value; returns the previous number.
std::int32_t select_font(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t number);
// font_select_locked.
std::int32_t select_font_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t number);
std::int32_t text_line_height_of(std::uint8_t* rdram);
std::int8_t char_spacing(const std::uint8_t* rdram);

// --- Guest routines ---
// font_select: s2 font number (-1: none); v0 the previous number. a0..a3 are not read.
void font_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// font_select_locked: a0 font number, under the text lock; v0 the previous number.
void font_select_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// font_activate: t0 non-zero for a full activation.
void font_activate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_set_fixed_width: a0 the new fixed-width byte; v0 the previous one.
void text_set_fixed_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_font_height, text_font_line_gap, text_line_height_no_spacing, text_line_height,
// text_get_line_spacing, text_get_char_spacing: no arguments; v0.
void text_font_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_font_line_gap(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_line_height_no_spacing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_get_line_spacing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_get_char_spacing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_set_line_spacing, text_set_char_spacing: a0 (16 bits); bit 0x8000 takes the font's default.
void text_set_line_spacing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void text_set_char_spacing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows font_rows();

}  // namespace game
