#pragma once
// Where the synthetic font puts a text's glyphs on the screen, every number of it: glyph c is
// 3 + c % 5 pixels wide and eight rows high, one pixel apart; a space moves on 4; 'A' after 'V'
// and 'o' after 'T' are drawn 1 and 2 pixels closer. A text's width runs from its first glyph's
// left column to its last glyph's right one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/port/window_screenshot.h"

namespace test_support::synthetic_font_text {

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

inline std::vector<GlyphColumns> glyphs_from(const std::string& text, int left) {
    std::vector<GlyphColumns> glyphs;
    int pen = left;
    char before = 0;
    for (char c : text) {
        if (c == ' ') {
            pen += 4;
        } else {
            if (before == 'V' && c == 'A') pen -= 1;
            if (before == 'T' && c == 'o') pen -= 2;
            const int width = 3 + static_cast<unsigned char>(c) % 5;
            glyphs.push_back({c, pen, pen + width - 1});
            pen += width + 1;
        }
        before = c;
    }
    return glyphs;
}

inline int width_of(const std::string& text) {
    const std::vector<GlyphColumns> glyphs = glyphs_from(text, 0);
    return glyphs.empty() ? 0 : glyphs.back().x1 + 1;
}

// Centred on x: the left edge at x less half the width (rounded down).
inline int centred(const std::string& text, int x) { return x - width_of(text) / 2; }

// Texts with their top at `top`; `band` lines above and below them must show the background.
inline TextLine line_of(std::vector<GlyphColumns> glyphs, int top, int band) {
    TextLine line;
    line.glyphs = std::move(glyphs);
    line.top = top;
    line.bottom = top + kGlyphRows - 1;
    line.band = band;
    return line;
}

}  // namespace test_support::synthetic_font_text
