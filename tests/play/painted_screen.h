#pragma once
// A model of the 320 x 220 screen as the synthetic font's texts paint it (each glyph's inked
// pixels), one paint a pixel, in the order the game draws them, and how a screenshot differs from
// it over some lines. The race's instruments and its display are checked against such models;
// each names its own paints (an enum whose `scene` is the picture behind the texts) and says which
// window colours show each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"

namespace test_support {

template <class Paint>
class PaintedScreen {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 220;

    PaintedScreen()
        : paint_(static_cast<std::size_t>(kWidth * kHeight), Paint::scene),
          in_glyph_(static_cast<std::size_t>(kWidth * kHeight), false) {}

    Paint at(int x, int y) const {
        return paint_[static_cast<std::size_t>(std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1))];
    }
    // Every pixel around (x, y) is painted alike: the window shows it whatever the scaling's edges.
    bool steady(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(x + dx, y + dy) != at(x, y)) return false;
        return true;
    }
    // (x, y) lies in a glyph's box: the glyph's strokes are a pixel wide, so its pixels are read
    // one by one, each where the window shows the screen pixel's centre.
    bool in_glyph(int x, int y) const {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && in_glyph_[static_cast<std::size_t>(y * kWidth + x)];
    }

protected:
    // The text's glyphs, from column `left` and line `top`, the font's rows high: the pixels each
    // glyph inks (the others keep what lies under them).
    void text(const std::string& s, int left, int top, Paint p) {
        for (const GlyphColumns& g : synthetic_font_text::glyphs_from(s, left))
            for (int y = std::max(top, 0); y < std::min(top + synthetic_font_text::kGlyphRows, kHeight); ++y)
                for (int x = std::max(g.x0, 0); x <= std::min(g.x1, kWidth - 1); ++x) {
                    in_glyph_[static_cast<std::size_t>(y * kWidth + x)] = true;
                    if (synthetic_font_text::inked(g.glyph, x - g.x0, y - top))
                        paint_[static_cast<std::size_t>(y * kWidth + x)] = p;
                }
    }

    // The pixels from (left, top) to (right, bottom), inclusive, those on the screen.
    void fill(int left, int top, int right, int bottom, Paint p) {
        for (int y = std::max(top, 0); y <= std::min(bottom, kHeight - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, kWidth - 1); ++x) {
                paint_[static_cast<std::size_t>(y * kWidth + x)] = p;
                in_glyph_[static_cast<std::size_t>(y * kWidth + x)] = false;
            }
    }

private:
    std::vector<Paint> paint_;
    std::vector<bool> in_glyph_;
};

// How the window differs from a model over lines top to bottom (columns left to right): the
// steady pixels and those of glyphs checked, those painted other than the scene, those that look
// otherwise and the first of them described.
struct PaintCheck {
    int checked = 0;
    int painted = 0;
    int wrong = 0;
    std::string first;
};

// `looks(paint, pixel)`: whether a window pixel shows that paint.
template <class Paint, class Looks>
PaintCheck paint_differences(const Screenshot& shot, const PaintedScreen<Paint>& want, const Looks& looks, int top,
                             int bottom, int left = 0, int right = PaintedScreen<Paint>::kWidth - 1) {
    PaintCheck check;
    const PictureMapping picture(shot);
    for (int y = top; y <= bottom; ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, PaintedScreen<Paint>::kWidth - 1); ++x) {
            if (!want.steady(x, y) && !want.in_glyph(x, y)) continue;
            const std::uint8_t* c = shot.at(std::clamp(picture.window_x(x + 0.5), 0, shot.width - 1),
                                            std::clamp(picture.window_y(y + 0.5), 0, shot.height - 1));
            ++check.checked;
            if (want.at(x, y) != Paint::scene) ++check.painted;
            if (looks(want.at(x, y), c)) continue;
            if (check.wrong++ == 0) {
                std::ostringstream where;
                where << "screen " << x << "," << y << " (paint " << static_cast<int>(want.at(x, y))
                      << "): " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
                check.first = where.str();
            }
        }
    }
    return check;
}

}  // namespace test_support
