#pragma once
// What the track's data says about a segment, found by testing every polygon in double
// precision; and whether the answer is too close to call for single precision.
#include <array>
#include <cstdint>

#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace system_services_test {

struct TrackExpectation {
    int polygon = -1;  // the nearest polygon crossed, -1 = none
    std::array<double, 3> point{};
    // A hit (or miss) within a hair of an edge, a plane or a cell boundary, or two hits at the
    // same distance: single precision may decide either way.
    bool ambiguous = false;
};

TrackExpectation search_every_polygon(const test_support::TrackGeometry& track, const std::array<float, 3>& start,
                                      const std::array<float, 3>& end, double radius, std::uint32_t ignored_kind);

}  // namespace system_services_test
