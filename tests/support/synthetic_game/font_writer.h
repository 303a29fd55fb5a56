#pragma once
// Fonts in the game's format, for the text tests and the synthetic game: the metrics resource
// (a FontHeader, its glyph records and the kerning matrix, big-endian) and the glyph bitmaps
// resource (a chunk directory whose image entries are the glyph pages, then their texels),
// made from a description of the glyphs. A glyph with a shape has its inked texels at full
// intensity (opaque); one without is a solid block of its size; everything else of a page is empty.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

struct FontGlyph {
    std::uint8_t code;
    std::uint8_t page;
    std::uint8_t left;
    std::uint8_t top;
    std::uint8_t right;   // inclusive
    std::uint8_t bottom;  // inclusive
};

struct FontPageSize {
    std::uint16_t width;
    std::uint16_t height;
};

// Glyph `glyph` moves `pixels` left when it directly follows glyph `after` (glyph indexes).
struct FontKerning {
    std::uint8_t glyph;
    std::uint8_t after;
    std::uint8_t pixels;
};

struct FontDescription {
    bool four_bit = true;  // 4-bit intensity pages; otherwise 8-bit intensity-alpha
    std::uint8_t height = 8;
    std::uint8_t line_gap = 2;
    std::int8_t line_spacing = 1;
    std::uint8_t cell_width = 8;
    std::uint8_t space_width = 4;
    std::int8_t char_spacing = 1;
    bool fixed_width = false;
    bool kerning = true;
    std::vector<FontPageSize> pages;
    std::vector<FontGlyph> glyphs;
    std::vector<FontKerning> kerning_pairs;
    // Per glyph (by index), the rows of its rectangle from the top, each its columns from the
    // left (1 = ink); a glyph past the end or with no rows is a solid block.
    std::vector<std::vector<std::vector<std::uint8_t>>> shapes;

    // The index of the (last) glyph of a code, -1 without one.
    int glyph_of(std::uint8_t code) const;
    // Whether the texel at (column, row) of glyph `index`'s rectangle is inked.
    bool inked(std::size_t index, int column, int row) const;
};

// Where the bitmaps resource keeps its parts (offsets from its start).
struct FontBitmapsLayout {
    static constexpr std::uint32_t kDirectory = 0x00;
    static constexpr std::uint32_t kDirectoryEntries = 0x10;  // "TXHD", then "IMAG"
    static constexpr std::uint32_t kImageEntries = 0x40;      // one 36-byte entry per page
    // The texels: each page's from its offset in the image data, rows of whole bytes.
    static std::uint32_t image_data(const FontDescription& font);
    static std::uint32_t page_texels(const FontDescription& font, std::size_t page);
};

std::vector<std::uint8_t> font_metrics_resource(const FontDescription& font);
std::vector<std::uint8_t> font_bitmaps_resource(const FontDescription& font);

// The text library's tests' font, solid blocks whose widths a test can work out by hand (the
// synthetic game's own font is shaped as letters: tests/support/synthetic_game/bitmap_font.h): 4-bit pages of
// 128 x 16, glyphs for '!' to '~' (code c 3 + c % 5 wide, 8 rows, on three pages, two rows of
// glyphs a page), kerning of 'A' after 'V' (1 pixel), 'o' after 'T' (2) and 'B' after '!' (3,
// which is never applied: '!' is the font's first glyph).
const FontDescription& synthetic_font();
// The same glyphs in a font of 8-bit intensity-alpha pages.
FontDescription synthetic_font_eight_bit();

// The synthetic game's text colours (r, g, b, a; the table's other four bytes of each entry
// are zero) and its pulse colours (r in the top byte).
inline constexpr std::uint32_t kSyntheticTextColours[22] = {
    0x000000FFu, 0xFFFFFFFFu, 0xFF4040FFu, 0x40FF40FFu, 0x4040FFFFu, 0xFFFF40FFu, 0xFF40FFFFu, 0x40FFFFFFu,
    0x808080FFu, 0xC08040FFu, 0x4080C0FFu, 0xE0E0A0FFu, 0xA0E0E0FFu, 0xE0A0E0FFu, 0xFF8000FFu, 0x0080FFFFu,
    0x80FF00FFu, 0xFF0080FFu, 0x202020FFu, 0xF0F0F0FFu, 0x60606080u, 0xFFFFFF80u};
inline constexpr std::uint32_t kSyntheticPulseHigh = 0xFFFF00FFu;
inline constexpr std::uint32_t kSyntheticPulseLow = 0xFF0000FFu;
// The marker put into shortened lines.
inline constexpr const char* kSyntheticFitMarker = "...";

}  // namespace test_support
