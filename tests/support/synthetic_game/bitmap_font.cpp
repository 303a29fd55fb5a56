// The packaged font's cells are wider than their ink (a blank column on the right, and narrow
// signs in the middle of the cell); the glyphs keep only their ink's columns so that the game's
// own character spacing sets them apart, as a proportional font's are.
#include "tests/support/synthetic_game/bitmap_font.h"

#include <algorithm>
#include <stdexcept>

namespace test_support {

namespace {

constexpr std::uint16_t kPageWidth = 128;
constexpr std::uint16_t kPageHeight = 16;

struct InkColumns {
    int first = 0;
    int count = 0;
};

InkColumns ink_columns(const BitmapGlyph& glyph) {
    int first = glyph.width(), last = -1;
    for (const std::vector<std::uint8_t>& row : glyph.rows) {
        for (int column = 0; column < static_cast<int>(row.size()); ++column) {
            if (row[static_cast<std::size_t>(column)] == 0) continue;
            first = std::min(first, column);
            last = std::max(last, column);
        }
    }
    return last < 0 ? InkColumns{} : InkColumns{first, last - first + 1};
}

// The glyph's ink on the font's rows: row 0 is the font's top, `ascent` rows above the baseline.
std::vector<std::vector<std::uint8_t>> shape_of(const BitmapFont& font, const BitmapGlyph& glyph, InkColumns ink) {
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(font.ascent + font.descent),
                                                std::vector<std::uint8_t>(static_cast<std::size_t>(ink.count), 0));
    for (int row = 0; row < static_cast<int>(glyph.rows.size()); ++row) {
        const int font_row = font.ascent - glyph.ascent + row;
        if (font_row < 0 || font_row >= static_cast<int>(rows.size())) continue;
        for (int column = 0; column < ink.count; ++column)
            rows[static_cast<std::size_t>(font_row)][static_cast<std::size_t>(column)] =
                glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(ink.first + column)];
    }
    return rows;
}

}  // namespace

FontDescription lettered_font(const BitmapFont& source) {
    const int rows = source.ascent + source.descent;
    if (rows <= 0 || 2 * rows > kPageHeight) throw std::runtime_error("The bitmap font's glyphs do not fit a page.");
    FontDescription font;
    font.height = static_cast<std::uint8_t>(rows);
    font.cell_width = 5;
    std::uint8_t page = 0;
    std::uint32_t top = 0;
    std::uint32_t left = 0;
    font.pages.push_back({kPageWidth, kPageHeight});
    for (std::uint32_t code = '!'; code <= '~'; ++code) {
        const auto found = source.glyphs.find(code);
        if (found == source.glyphs.end()) throw std::runtime_error("The bitmap font lacks a glyph the game draws.");
        InkColumns ink = ink_columns(found->second);
        if (ink.count == 0) ink.count = 1;  // a sign without ink still takes a column
        const auto width = static_cast<std::uint32_t>(ink.count);
        if (left + width > kPageWidth) {
            left = 0;
            top += static_cast<std::uint32_t>(rows);
            if (top + static_cast<std::uint32_t>(rows) > kPageHeight) {
                top = 0;
                ++page;
                font.pages.push_back({kPageWidth, kPageHeight});
            }
        }
        font.glyphs.push_back({static_cast<std::uint8_t>(code), page, static_cast<std::uint8_t>(left),
                               static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(left + width - 1),
                               static_cast<std::uint8_t>(top + static_cast<std::uint32_t>(rows) - 1)});
        font.shapes.push_back(shape_of(source, found->second, ink));
        left += width + 1;
    }
    const auto index = [&font](char c) {
        return static_cast<std::uint8_t>(font.glyph_of(static_cast<std::uint8_t>(c)));
    };
    font.kerning_pairs = {{index('A'), index('V'), 1}, {index('o'), index('T'), 1}, {index('B'), index('!'), 3}};
    return font;
}

const BitmapFont& synthetic_bitmap_font() {
    static const BitmapFont font = read_pcf_font(VELKOR_SYNTHETIC_FONT_FILE);
    return font;
}

const FontDescription& synthetic_game_font() {
    static const FontDescription font = lettered_font(synthetic_bitmap_font());
    return font;
}

}  // namespace test_support
