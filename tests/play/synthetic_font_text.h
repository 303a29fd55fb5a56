#pragma once
// Where the synthetic game's font puts a text's glyphs on the screen and which of their pixels
// it inks, worked out from the font the ROM holds (its glyphs' widths, one pixel apart, a space
// moving on 4, its kerning pairs) and its glyphs' shapes: a screenshot check compares every pixel
// of a glyph's box with the glyph. A text's width runs from its first glyph's left column to its
// last glyph's right one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/play/window_screenshot.h"
#include "tests/support/synthetic_game/bitmap_font.h"

namespace test_support::synthetic_font_text {

inline const FontDescription& font() { return synthetic_game_font(); }

// The font's rows, its ascent and descent (the font tests check the ROM's font has them).
inline constexpr int kGlyphRows = 8;
// The line height the font gives a text centred vertically on a point: its rows start 11 / 2
// lines above that point.
inline constexpr int kHalfLine = 5;

// The colours a screenshot shows the synthetic game's texts in on the front end's screens and
// pages: white, the black around them, and the pulsing colour of the text under the cursor,
// which runs between the synthetic pulse colours, yellow and red (full red, no blue).
inline bool white(const std::uint8_t* p) { return p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0; }
inline bool black(const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; }
inline bool pulsing(const std::uint8_t* p) { return p[0] >= 250 && p[2] <= 5; }

// The same colours on black as a filtered glyph's texel shows them at its corner (see
// TextLine::filtered): an inked texel keeps over a third of its colour there, even a lone one on
// the glyph's clipped first column or row, and a blank one takes less than a fifth of its inked
// neighbours'; a quarter of the full colour parts them.
inline bool filtered_white(const std::uint8_t* p) { return p[0] >= 0x40 && p[1] >= 0x40 && p[2] >= 0x40; }
inline bool filtered_pulsing(const std::uint8_t* p) { return p[0] >= 0x40 && p[2] <= 5; }

inline int kerning_of(int glyph, int before) {
    for (const FontKerning& pair : font().kerning_pairs) {
        if (pair.glyph == glyph && pair.after == before) return pair.pixels;
    }
    return 0;
}

inline std::vector<GlyphColumns> glyphs_from(const std::string& text, int left) {
    std::vector<GlyphColumns> glyphs;
    int pen = left;
    int before = -1;
    for (char c : text) {
        const int glyph = font().glyph_of(static_cast<std::uint8_t>(c));
        if (glyph < 0) {
            pen += font().space_width;
        } else {
            if (before >= 0 && font().kerning) pen -= kerning_of(glyph, before);
            const FontGlyph& g = font().glyphs[static_cast<std::size_t>(glyph)];
            const int width = g.right - g.left + 1;
            glyphs.push_back({c, pen, pen + width - 1});
            pen += width + font().char_spacing;
        }
        before = glyph;
    }
    return glyphs;
}

inline int width_of(const std::string& text) {
    const std::vector<GlyphColumns> glyphs = glyphs_from(text, 0);
    return glyphs.empty() ? 0 : glyphs.back().x1 + 1;
}

// The width the game measures a text at: every character's advance (a space's the space width)
// and the character spacing after each but the last, less the kerning of a glyph after a glyph.
inline int measured_width(const std::string& text) {
    int width = 0;
    int before = -1;
    for (char c : text) {
        const int glyph = font().glyph_of(static_cast<std::uint8_t>(c));
        if (glyph < 0) {
            width += font().space_width;
        } else {
            const FontGlyph& g = font().glyphs[static_cast<std::size_t>(glyph)];
            width += g.right - g.left + 1;
            if (before >= 0 && font().kerning) width -= kerning_of(glyph, before);
        }
        width += font().char_spacing;
        before = glyph;
    }
    return text.empty() ? 0 : width - font().char_spacing;
}

// Centred on x: the left edge at x less half the width (rounded down).
inline int centred(const std::string& text, int x) { return x - width_of(text) / 2; }

// Whether the font inks the pixel at (column, row) of a glyph's box.
inline bool inked(char glyph, int column, int row) {
    const int index = font().glyph_of(static_cast<std::uint8_t>(glyph));
    return index >= 0 && font().inked(static_cast<std::size_t>(index), column, row);
}

// Texts with their top at `top`; `band` lines above and below them must show the background.
inline TextLine line_of(std::vector<GlyphColumns> glyphs, int top, int band) {
    TextLine line;
    line.glyphs = std::move(glyphs);
    line.top = top;
    line.bottom = top + kGlyphRows - 1;
    line.band = band;
    line.ink = inked;
    return line;
}

}  // namespace test_support::synthetic_font_text
