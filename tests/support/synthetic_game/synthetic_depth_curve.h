#pragma once
// The depth curve of the synthetic game. The screens look a text's depth up in it from the
// distance of the board the text stands on, less 10 so that the text lies just in front; the
// curve gives the depth the renderer draws a point at that distance with. The synthetic game's
// viewport blocks carry no depth range (their depth scale and offset are 0), so its views draw
// every point at depth 0 and the curve is 0 throughout: a text at a depth above 0 fails the
// depth comparison wherever its board is drawn (the save list's texts come out in the boards'
// colours), and one below 0 is queued to the end of the frame. At 0 the texts are drawn at once,
// without a primitive depth, over their boards.
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::depth_curve {

struct CurvePoint {
    float distance;
    float depth;
};

// The first point lies behind the camera, so that a text lifted 10 from a model standing at the
// camera itself (the save list's prompt stands on its first model, which the list leaves at the
// origin) is still mapped and not passed on unchanged; then the views' near and far planes. The
// last entry is the end mark.
inline constexpr CurvePoint kPoints[] = {{-16.0f, 0.0f}, {2.5f, 0.0f}, {2000.0f, 0.0f}, {32000.0f, 0.0f}};

std::vector<GuestImage> main_section_data();

}  // namespace test_support::depth_curve
