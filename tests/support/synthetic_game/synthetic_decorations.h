#pragma once
// What the synthetic game gives the decorations most front-end screens share: for every view
// count, four quads of the decoration image at the screen's edges, scrolling, with their element
// flags and the first quad's colour; and the two pairs of corner marks of the image "I" beside
// them. The screenshot tests work out where these show from the values here.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::decorations {

// One quad of a view count's layout, per unit of depth (the game multiplies by the depth), and
// its scroll speeds in image widths and heights per second.
struct Quad {
    float right, left, bottom, top, speed_s, speed_t;
};
// A band along the top, one along the bottom, one down each side.
inline constexpr Quad kQuads[4] = {
    {0.6f, -0.6f, 0.36f, 0.42f, 0.25f, 0.0f},
    {0.6f, -0.6f, -0.42f, -0.36f, -0.25f, 0.0f},
    {-0.52f, -0.6f, -0.3f, 0.3f, 0.0f, 0.25f},
    {0.6f, 0.52f, -0.3f, 0.3f, 0.0f, -0.25f},
};
// The first quad's colour, red, green, blue, alpha: a translucent blue. The game reads the other
// quads' colours from the words after it, which hold the race's flags (zero on the front end):
// those quads are fully transparent.
inline constexpr std::uint32_t kFirstQuadColour = 0x2040A080u;
// Where the first quad shows on the front end's one view (320 x 220, a horizontal angle of 90
// degrees): the view looks along z, so a point (x, y, z) lands at 160 + 160 x / z (the width
// times 0.5 / tan 45) and 110 - 160 y / z (the vertical angle's tangent is 220 / 320 of the
// horizontal one's: 220 times 0.5 / 0.6875). The quad's corners are its layout's values times the
// depth, at that depth: columns 160 -+ 96, lines 110 - 67.2 and 110 - 57.6.
struct ScreenRect {
    double left, top, right, bottom;
};
inline constexpr ScreenRect kFirstQuadOnScreen = {64.0, 42.8, 256.0, 52.4};
// Its colour over the black screen: the image's texels are white, so the quad's colour, blended
// at its alpha of one half (0x80 / 0xFF rounds to it in the window's eight bits).
inline constexpr std::uint8_t kFirstQuadOverBlack[3] = {0x10, 0x20, 0x50};
// Element flags beside the view bits: drawn without fog.
inline constexpr std::uint32_t kNoFog = 0x100;
// The element flags of every quad in the layout of `views` views: drawn in each of those views.
inline constexpr std::uint32_t quad_flags(std::uint32_t views) { return kNoFog | ((1u << views) - 1u); }

// The corner marks: the image "I" (8 x 8 texels, all lit) at these screen places, its own size;
// the first pair on most screens (in the bottom corners, clear of the screens' headings), the
// second on the settings screens (mode bit 0x80), in the top corners.
struct Mark {
    std::int16_t x, y;
};
inline constexpr Mark kPlainMarks[2] = {{16, 200}, {296, 200}};
inline constexpr Mark kSettingsMarks[2] = {{16, 4}, {296, 4}};

// The main section's data: the layouts, the flags, the first colour, the image's name (at the
// address the game looks it up by, naming `image_name`) and the four mark templates, which name
// the image by the text at `mark_image_name` (placed by the caller).
std::vector<GuestImage> main_section_data(const char* image_name, std::uint32_t mark_image_name);

}  // namespace test_support::decorations
