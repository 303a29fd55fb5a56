#pragma once
// The angle constants the synthetic game gives the views' projection: the perspective builder's
// degrees-to-radians factor (section 0) and the factor turning a view's vertical angle, which the
// view set-up keeps in radians, into the degrees the perspective builder takes (main section).
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace test_support::angles {

// The perspective builder's factor: its field of view is in degrees, its sine and cosine take
// radians.
inline constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// The view set-up's field-of-view factor: the views keep their angles in radians (their tangents
// give the projection factors the point projection uses), so it is 180 / pi, and the perspective
// matrix then shows the same field of view as the point projection works with.
inline constexpr float kRadiansToDegrees = static_cast<float>(180.0 / 3.14159265358979323846);

void place_section0_data(SyntheticRom& rom);
std::vector<GuestImage> main_section_data();

}  // namespace test_support::angles
