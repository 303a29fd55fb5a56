#pragma once
// The background behind a front-end screen's texts: black, but for the first of the screen's
// decoration quads (the synthetic game's only visible one, where worked out by hand in
// tests/support/synthetic_game/synthetic_decorations.h): the window's pixels a screen pixel clear of its border
// (the window's scaling blends neighbours) show its colour over black, the ones nearer its border
// anything between black and that colour.
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "tests/play/window_screenshot.h"
#include "tests/support/synthetic_game/synthetic_decorations.h"

namespace test_support {

inline std::function<bool(const std::uint8_t*)> black_or_first_decoration(const Screenshot& shot) {
    return [&shot](const std::uint8_t* p) {
        const auto index = static_cast<int>((p - shot.rgb.data()) / 3);
        const int x = index % shot.width, y = index / shot.width;
        const PictureMapping picture(shot);
        // The window's pixel and the picture's pixels its scaling blends in, one either side.
        const double left = x / picture.scale - 1.0, right = (x + 1) / picture.scale + 1.0;
        const double top = (y - picture.top) / picture.scale - 1.0;
        const double bottom = (y + 1 - picture.top) / picture.scale + 1.0;
        const decorations::ScreenRect& quad = decorations::kFirstQuadOnScreen;
        const std::uint8_t* colour = decorations::kFirstQuadOverBlack;
        constexpr int kTolerance = 3;
        if (left >= quad.left && right <= quad.right && top >= quad.top && bottom <= quad.bottom) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - colour[c]) > kTolerance) return false;
            return true;
        }
        if (right > quad.left && left < quad.right && bottom > quad.top && top < quad.bottom) {
            for (int c = 0; c < 3; ++c)
                if (p[c] > colour[c] + kTolerance) return false;
            return true;
        }
        return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10;
    };
}

}  // namespace test_support
