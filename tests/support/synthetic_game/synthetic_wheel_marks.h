#pragma once
// What the synthetic game gives the tyre effects and the wheel marks: the tyre effects' curves
// and the vehicle-flag bit each channel raises, the flag bit each wheel lays its mark on, the
// marks' colour on the synthetic road, their height above it and how far a mark grows before its
// direction is fixed. Only a hard stop lays marks, one under each wheel.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::wheel_marks {

// The colour a mark takes on surface 0, the synthetic road's: the vehicles' shadow colour, black
// (the shadows set only its alpha); and the one it takes on any other surface. In the element's
// bytes; a growing mark has the alpha below, drawn blended over the road.
inline constexpr std::uint8_t kRoadMarkColour[3] = {0x00, 0x00, 0x00};
inline constexpr std::uint8_t kMarkColour[3] = {0xF0, 0x80, 0x20};
inline constexpr std::uint8_t kGrowingAlpha = 192;
// A mark lies this far above its wheel's point, which on the synthetic vehicles stands a quarter
// below the road (the wheels' points sit a unit below the body, which stands 0.75 above the
// road): the mark lies 0.05 above the road, so that the road's depth does not hide it.
inline constexpr float kMarkHeight = 0.3f;
// The curves' breakpoints (force per channel, as the wheels' records hold it) and the level over
// which a channel raises its flag bit: a level of 0.25 is a force past the second breakpoint,
// which a hard stop passes (the front wheels' force along the road reaches about 900 on the
// synthetic circuit) and no other driving does.
inline constexpr std::int32_t kCurve[5] = {0, 500, 1000, 2000, 4000};
inline constexpr float kMarkLevel = 0.25f;

std::vector<GuestImage> main_section_data();

}  // namespace test_support::wheel_marks
