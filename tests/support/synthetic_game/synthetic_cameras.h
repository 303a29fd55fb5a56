#pragma once
// What the synthetic game gives the vehicle cameras: the world's up and the side axis a camera
// falls back on, the chase cameras' stretch, lag and blend rates, the cockpit and mounted eyes,
// the fly-in's stage lengths, the orbit's turn, the fixed point's zoom, and the least lengths the
// cameras' vector routines normalise. Each value is worked from the formula that reads it, so that
// the pieces of a camera meet where one rule hands over to the next; tests work out where a camera
// stands from the values here.
#include <numbers>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::cameras {

struct Axis {
    float x, y, z;
};

// The vehicle frame's up is y; a camera looking straight down has its side along x.
inline constexpr Axis kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Axis kFallbackSideAxis{1.0f, 0.0f, 0.0f};

// The race chase camera's stretch is 1 + k x speed up to 100 and 1.25 above: k makes the two meet.
inline constexpr float kStretchPerSpeed = 0.25f / 100.0f;
// Its directions keep `lag` of the last frame's: lag at a standstill less the drop x speed / 140
// below 140, the lag at 140 above; the lag at 140 is where the slope ends, so nothing jumps.
inline constexpr float kLagStandstill = 0.75f;
inline constexpr float kLagDropPer140 = 0.5f;
inline constexpr float kLagAt140 = kLagStandstill - kLagDropPer140;
// The up blend grows by dt / (base + slope (1.5 - g)) for a ground compression g in (0.5, 1.5],
// by 10 dt above and by dt at or below: base 0.1 gives 10 dt at 1.5, base + slope = 1 gives dt at
// 0.5.
inline constexpr float kUpRateBase = 0.1f;
inline constexpr float kUpRateSlope = 0.9f;
// A blended or smoothed direction shorter than this is no direction (the two it came from were
// nearly opposite); the camera takes the vehicle's own axis instead.
inline constexpr float kLeastDirection = 1.0e-3f;

// The chase offset's lag base is 1 - slope x speed below 100 and 0 above: the slope meets 0 at
// 100.
inline constexpr float kChaseLagSlope = 1.0f / 100.0f;
// The offset's slope correction divides by the offset's horizontal length: below this there is no
// horizontal part to correct.
inline constexpr float kStretchThreshold = 0.01f;
// A following camera keeps scale x lag base of its eye at one or two ticks a frame, 0.75 of that
// at three, scale squared at four, 0.5 at five: a scale between 0.5 and 0.75 keeps the longer
// frames' lags falling with their length; 5/8 is the middle and exact.
inline constexpr float kLagScale = 0.625f;
// The high chase camera moves an eighth of the way to its wanted eye each frame.
inline constexpr float kHighChaseLag = 0.125f;

// The cockpit eye sits a unit above the followed point and half a unit ahead, raised further by
// the front suspension's compression beyond the standing one: four springs at a quarter each
// carry the vehicle's weight, so the front wheels stand compressed by 0.25.
inline constexpr float kCockpitHeight = 1.0f;
inline constexpr float kCockpitForward = 0.5f;
inline constexpr float kLiftThreshold = 0.25f;
// The mounted camera: 2 above and 4 behind the vehicle; its sway keeps 0.9 of the last frame's
// sideways and lengthways parts and halves its vertical part each frame.
inline constexpr Axis kMountedEye{0.0f, 2.0f, -4.0f};
inline constexpr float kSwaySmoothing = 0.9f;
inline constexpr float kSwayVertical = 0.5f;
// Its sway sums four force extremes of the vehicle, each bounded a little above what one wheel
// carries (a quarter of the weight, 800 at the synthetic gravity and mass, which its grip of 1
// also limits sideways), and scales them so the bounded sum moves the eye by at most 3.
inline constexpr float kSwayForceBound = 1000.0f;
inline constexpr float kSwayForceScale = 3.0f / (4.0f * kSwayForceBound);
// A mounted eye below the vehicle's point is lifted by the whole of its depth.
inline constexpr float kFloorLiftFactor = 1.0f;

// The race-start fly-in: from the start point ahead of the vehicle to 40 behind it in 2 s, then to
// the chase camera's place in 1 s, within the three seconds of the count-down.
inline constexpr float kFlyinStageLengths[2] = {2.0f, 1.0f};
// The finish orbit turns by factor 2 x (factor 1 x (milliseconds mod 6000)): one turn in the 6 s
// the modulo repeats after. Once it stops, the same factors on the stopping time keep the camera
// where it stopped.
inline constexpr float kOrbitMillisecondFactor = 1.0f / 1000.0f;
inline constexpr float kOrbitTurnPerSecond = static_cast<float>(2.0 * std::numbers::pi / 6.0);
// The fixed point's zoom keeps 20 from the vehicle when the point is 50 away, a quarter more for
// every unit further.
inline constexpr float kFixedZoomFactor = 0.25f;
// The rail camera runs at 100 plus the vehicle's speed value (which the rail reads divided by 4).
inline constexpr float kRailSpeedFactor = 4.0f;
// A camera point list ends with an entry at a height no camera point has.
inline constexpr float kCameraPointsEnd = -10000.0f;
// The nearest main path point search starts farther than any two points of a track can be apart.
inline constexpr float kNearestPointBound = 1.0e10f;

// The vector routines the cameras call: a vector is normalised by 1 / sqrt(max(q, least square)),
// so a zero vector stays zero instead of turning into infinities; a forward direction whose
// horizontal part is no longer than the least side axis (straight up or down) takes the fallback
// side axis.
inline constexpr float kInvLengthLowestSquare = 1.0e-12f;
inline constexpr float kSmallestSideAxis = 1.0e-3f;

std::vector<GuestImage> main_section_data();

}  // namespace test_support::cameras
