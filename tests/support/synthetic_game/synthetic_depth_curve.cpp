/*
 * Writes the curve's points in order, each as a distance float then a depth float, into one image
 * at the game's curve address.
 */
#include "tests/support/synthetic_game/synthetic_depth_curve.h"

#include "game/symbols/main_section_globals.h"

namespace test_support::depth_curve {

std::vector<GuestImage> main_section_data() {
    GuestImage curve(game::kDepthCurve);
    for (const CurvePoint& point : kPoints) {
        curve.f32(point.distance);
        curve.f32(point.depth);
    }
    return {curve};
}

}  // namespace test_support::depth_curve
