// The synthetic game's circuit as the game reads it: the track data resource bound by the game's
// routine and queried with its grid query, against the circle the route resource's main path
// follows. Every main-path point, and points across the road's width at every point, stand on
// the road at height 0; the infield and the ground beyond the road's edge have none. The route
// resource holds the circuit's path as written.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/race_support/ground_fixture.h"
#include "tests/game/system_services/track_machine.h"
#include "tests/support/synthetic_game/route_block_writer.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace race_support_test {
namespace {

class SyntheticCircuit : public testing::Test {
protected:
    SyntheticCircuit() {
        register_ground_rows();
        m_.bind(test_support::synthetic_circuit_track());
        store_ground_constants(m_.rdram());
    }
    // The polygon the grid query finds under (x, 5, z), or -1; the point it projects to.
    int ground(double x, double z, Vec3f& projected) {
        m_.vec(kPoint, {static_cast<float>(x), 5.0f, static_cast<float>(z)});
        const std::uint32_t got =
            m_.machine().call().u32(kPoint).u32(kProjected).u32(kMatrixOut).call(game::routine::track_grid_query);
        projected = m_.vec(kProjected);
        return got == 0 ? -1 : static_cast<int>((got - m_.polygons()) / game::kTrackPolygonBytes);
    }

    // The kind of the polygon the grid query finds under (x, z), or -1.
    int kind_under(double x, double z) {
        Vec3f projected;
        const int polygon = ground(x, z, projected);
        if (polygon < 0) return -1;
        const std::uint32_t at = m_.polygons() + game::kTrackPolygonBytes * static_cast<std::uint32_t>(polygon);
        return runtime::mem_u16(m_.rdram(), at + game::track_polygon::kFlags) & game::track_polygon::kKindMask;
    }

    system_services_test::TrackMachine m_;
};

TEST_F(SyntheticCircuit, TheRouteFollowsTheRoadAndEveryPointOfItStandsOnTheRoadAtHeightZero) {
    const test_support::RouteBlock route = test_support::synthetic_circuit_route_block();
    EXPECT_EQ(test_support::write_route_block(route), test_support::race_track_route_resource());
    // The driving routes are lanes of the road, round the same circle.
    for (const auto& lane : route.routes) {
        for (const test_support::RouteEntry& e : lane)
            EXPECT_LT(std::fabs(std::hypot(e.x, e.z) - test_support::kSyntheticCircuitRadius),
                      test_support::kSyntheticRoadHalfWidth / 2);
    }
    ASSERT_EQ(route.main_path.size(), std::size_t(test_support::kSyntheticCircuitPoints));
    for (const test_support::RoutePoint& p : route.main_path) {
        EXPECT_NEAR(std::hypot(p.x, p.z), test_support::kSyntheticCircuitRadius, 1.0);
        // Across the road: from near its inner edge to near its outer edge.
        for (const double offset : {-90.0, -45.0, 0.0, 45.0, 90.0}) {
            const double scale =
                (test_support::kSyntheticCircuitRadius + offset) / test_support::kSyntheticCircuitRadius;
            Vec3f projected;
            ASSERT_GE(ground(p.x * scale, p.z * scale, projected), 0) << p.x << ", " << p.z << " offset " << offset;
            EXPECT_EQ(projected[1], 0.0f);
            EXPECT_NEAR(projected[0], p.x * scale, 1e-3);
            EXPECT_NEAR(projected[2], p.z * scale, 1e-3);
        }
    }
}

// The strip of crash surface (kind 4) covers the road's outer edge from radius 470 over the arc
// from -pi/16 to 0 and nothing else: inside its radius (the polygons' edges are chords, so at the
// arc's middle the strip reaches in to 470 cos(pi/64), 467.7), just past either end of its arc and
// on the outermost lane (445) the road is plain (kind 0); the lanes keep clear of it.
TEST_F(SyntheticCircuit, TheCrashStripCoversTheOuterEdgeBesideTheGridAndNothingElse) {
    constexpr int kCrash = 4, kPlain = 0;
    const double from = test_support::kSyntheticCrashStripFrom, to = test_support::kSyntheticCrashStripTo;
    const double strip = test_support::kSyntheticCrashStripRadius;
    const double edge = test_support::kSyntheticCircuitRadius + test_support::kSyntheticRoadHalfWidth;
    const struct {
        double radius, angle;
        int kind;
    } cases[] = {
        {strip + 2, (from + to) / 2, kCrash}, {edge - 2, from + 0.01, kCrash}, {edge - 2, to - 0.01, kCrash},
        {strip - 5, (from + to) / 2, kPlain}, {485, from - 0.01, kPlain},      {485, to + 0.01, kPlain},
        {445, (from + to) / 2, kPlain},       {485, std::numbers::pi, kPlain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kind_under(c.radius * std::cos(c.angle), c.radius * std::sin(c.angle)), c.kind)
            << "radius " << c.radius << " angle " << c.angle;
    for (const auto& lane : test_support::synthetic_circuit_route_block().routes)
        for (const test_support::RouteEntry& e : lane) EXPECT_EQ(kind_under(e.x, e.z), kPlain) << e.x << ", " << e.z;
}

TEST_F(SyntheticCircuit, TheInfieldAndTheGroundBeyondTheRoadHaveNoGround) {
    Vec3f projected;
    for (int k = 0; k < 16; ++k) {
        const double a = 2 * std::numbers::pi * (k + 0.25) / 16;
        for (const double r : {0.0, 150.0, 280.0, 520.0 - 10.0}) {
            if (r == 0.0 && k > 0) continue;
            EXPECT_EQ(ground(r * std::cos(a), r * std::sin(a), projected), -1) << "radius " << r << " angle " << a;
        }
    }
}

}  // namespace
}  // namespace race_support_test
