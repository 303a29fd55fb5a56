#pragma once
// The colours a race's frame shows on a scenic track of the synthetic game
// (tests/support/synthetic_game/synthetic_track_graphics.h): the sky, the grass, the road's grey
// bands and cream edge lines, the trees shaded from the trunk's brown to the crown's green, and
// the vehicles on them (tests/play/vehicle_shades.h). Each shows as its colour scaled by a factor
// of 0 to 1 (a vehicle's light, or a vehicle's shadow laid over the ground), and where two meet
// as the mix the window's scaling filter makes of them. A picture drawn over the frame with a
// translucent colour (a panel, a table's cell, a text at an alpha) shows that colour's own part
// plus the part of the scene that comes through. A check that reads a screen over a race's frame
// takes these colours as its background, and nothing else: not a text's colour, not a panel's.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/play/vehicle_shades.h"
#include "tests/support/synthetic_game/synthetic_track_graphics.h"

namespace test_support::scene_shades {

using vehicle_shades::kBare;
using vehicle_shades::Over;
using vehicle_shades::Rgb;

inline Rgb rgb(const std::uint8_t (&c)[3]) { return {double(c[0]), double(c[1]), double(c[2])}; }

// The world's colours and the vehicles' (every model's body and the wheels).
inline std::vector<Rgb> scene_colours() {
    std::vector<Rgb> colours = vehicle_shades::vehicle_colours();
    for (const Rgb world :
         {rgb(kSyntheticSkyColour), rgb(kSyntheticGrassColour), rgb(kSyntheticTrunkColour), rgb(kSyntheticCrownColour)})
        colours.push_back(world);
    for (const std::uint16_t road : kSyntheticScenicRoadColours) colours.push_back(vehicle_shades::widened(road));
    return colours;
}

// The pages' frame boxes are drawn at opacity 176 of 255: under one, 79 / 255 of the scene comes
// through (the box's own blue aside, which a check in red and green alone leaves out).
inline constexpr Over kUnderAFrameBox{{}, 79.0 / 255.0};

// Whether the pixel shows the scene under `over`: one of its colours' shades or two of them
// meeting; without `blue`, in red and green alone.
inline bool shows_the_scene(const std::uint8_t* p, Over over = kBare, bool blue = true) {
    static const std::vector<Rgb> colours = scene_colours();
    return vehicle_shades::mix_of_any(p, colours, over, blue);
}

// Whether the pixel shows the scene under a box of blue alone, of a strength from `least` to `most`
// (a box's frame lines are stronger than its inside), that lets `through` of the scene come through.
inline bool shows_the_scene_under_blue(const std::uint8_t* p, double through, double least, double most) {
    // mix_of's tolerance (5) covers the blues between the steps.
    constexpr double kStep = 8.0;
    for (double blue = least; blue < most + kStep; blue += kStep)
        if (shows_the_scene(p, {{0, 0, std::min(blue, most)}, through})) return true;
    return false;
}

}  // namespace test_support::scene_shades
