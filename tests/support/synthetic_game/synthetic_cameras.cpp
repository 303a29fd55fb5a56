#include "tests/support/synthetic_game/synthetic_cameras.h"

#include <cstdint>
#include <initializer_list>

#include "game/symbols/main_section_globals.h"

namespace test_support::cameras {

namespace {

namespace cc = game::camera_constants;
namespace vc = game::vector_constants;

GuestImage floats_from(std::uint32_t address, std::initializer_list<float> values) {
    GuestImage image(address);
    for (const float value : values) image.f32(value);
    return image;
}

}  // namespace

std::vector<GuestImage> main_section_data() {
    std::vector<GuestImage> data;
    // The cockpit eye, the mounted eye and the sway factors lie together.
    data.push_back(floats_from(cc::kCockpitEye, {kCockpitHeight, kCockpitForward, kMountedEye.x, kMountedEye.y,
                                                 kMountedEye.z, kSwaySmoothing, kSwayVertical}));
    data.push_back(floats_from(cc::kFlyinStageLengths, {kFlyinStageLengths[0], kFlyinStageLengths[1]}));
    // The world's up, then the fallback side axis right after it.
    data.push_back(floats_from(cc::kWorldUp, {kWorldUp.x, kWorldUp.y, kWorldUp.z, kFallbackSideAxis.x,
                                              kFallbackSideAxis.y, kFallbackSideAxis.z}));
    static_assert(cc::kWorldUp + 12 == vc::kFallbackSideAxis);
    // From the lag scale to the lift threshold, one float after another (but for one word the
    // cameras do not read, after the chase lag slope).
    data.push_back(floats_from(cc::kLagScale, {kLagScale, kRailSpeedFactor, kStretchThreshold, kChaseLagSlope}));
    data.push_back(floats_from(
        cc::kFixedZoomFactor,
        {kFixedZoomFactor, kOrbitMillisecondFactor, kOrbitTurnPerSecond, kOrbitMillisecondFactor, kOrbitTurnPerSecond,
         kHighChaseLag, kStretchPerSpeed, kLagDropPer140, kLagStandstill, kLagAt140, kUpRateSlope, kUpRateBase,
         kLeastDirection, kLeastDirection, kLeastDirection, kLeastDirection, kLeastDirection, kLiftThreshold}));
    static_assert(cc::kFixedZoomFactor + 4 * 17 == cc::kLiftThreshold);
    static_assert(cc::kFixedZoomFactor + 4 * 6 == cc::kStretchPerSpeed);
    static_assert(cc::kFixedZoomFactor + 4 * 11 == cc::kUpRateBase);
    static_assert(cc::kFixedZoomFactor + 4 == cc::kOrbitStoppedFactors);
    data.push_back(floats_from(
        cc::kSwayForceScale, {kSwayForceScale, -kSwayForceBound, kSwayForceBound, kFloorLiftFactor, kCameraPointsEnd}));
    static_assert(cc::kSwayForceScale + 16 == cc::kCameraPointsEnd);
    data.push_back(floats_from(cc::kNearestPointBound, {kNearestPointBound}));
    data.push_back(floats_from(vc::kInvLengthLowestSquare, {kInvLengthLowestSquare, kSmallestSideAxis}));
    static_assert(vc::kInvLengthLowestSquare + 4 == vc::kSmallestSideAxis);
    return data;
}

}  // namespace test_support::cameras
