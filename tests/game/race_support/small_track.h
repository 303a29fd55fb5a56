#pragma once
// A hand-made track block written straight into guest memory: one region node over
// [-64, 64) x [-64, 64) whose four quadrants are cells (q 0: x < 0, z >= 0; 1: x >= 0, z >= 0;
// 2: x < 0, z < 0; 3: x >= 0, z < 0), and polygons given by their rows, origin and outline. Small
// enough that each test shows exactly which polygons a cell lists and in which order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/game/race_support/ground_fixture.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {

using Rows = std::array<double, 9>;
inline constexpr Rows kFlatRows{1, 0, 0, 0, 1, 0, 0, 0, 1};

struct SmallPolygon {
    std::uint16_t flags = 0;
    std::uint16_t marks = 0;  // bits of the corner-count word above the count
    Rows rows = kFlatRows;
    std::array<double, 3> origin{};
    std::vector<std::array<double, 2>> corners;  // (x, z) in the polygon's frame, after the origin
    std::uint16_t attribute = 0;
};

class SmallTrack {
public:
    static constexpr std::uint32_t kBase = 0x80480000u;

    // Returns the polygon's index.
    std::uint16_t add(const SmallPolygon& polygon);
    // The order in which quadrant `q`'s list is written (the decoded order is the reverse).
    void list(std::uint32_t q, std::vector<std::uint16_t> indices) { lists_[q] = std::move(indices); }
    // Writes the block and points the game's track globals at it.
    void bind(std::uint8_t* rdram) const;
    // Guest address of polygon `index`.
    std::uint32_t polygon_address(std::uint16_t index) const;

private:
    std::vector<SmallPolygon> polygons_;
    std::array<std::vector<std::uint16_t>, 4> lists_;
};

// A flat square [8, 24] x [8, 24] at height 0 in quadrant 1; its closing edge is x = 8, its
// first edge z = 8, a middle edge x = 24.
SmallPolygon square(std::uint16_t flags = 0);
// A flat square [0, 6] x [0, 6] at height 0, also in quadrant 1.
SmallPolygon corner_square();

using Vec3f = std::array<float, 3>;

// A fresh machine with the ground routines registered and their game data stored, recording
// fakes for the neighbours and a small track to bind.
class SmallTrackTest : public testing::Test {
protected:
    SmallTrackTest();
    std::uint8_t* rdram() { return m_.rdram(); }
    void vec(std::uint32_t at, const Vec3f& v);
    Vec3f vec(std::uint32_t at);
    // track_grid_query at `p`: the polygon index found (-1 none).
    int query(const Vec3f& p);

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
    SmallTrack track_;
};

}  // namespace race_support_test
