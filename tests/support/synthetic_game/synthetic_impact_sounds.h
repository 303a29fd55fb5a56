#pragma once
// What the synthetic game gives a player's impact, scrape and bump sounds: the constants they
// read (how long a burst of pushes settles, the least push that counts, the strength-to-volume
// scales, the onset of a scrape and the gap between bumps) and the two balance tables that place
// a blow by the wheels that took it. The values are powers of two or simple fractions, so tests
// work every volume and balance out by hand from the values here.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::impact_sounds {

// A burst is sounded once its strongest push has been held a quarter of a second without a
// stronger one; a push of 100 or less (the body resting against the road) is no impact.
inline constexpr float kSettlingTime = 0.25f;
inline constexpr float kLeastPush = 100.0f;
// A wheel's blow is heard at 3/4 x (strength / 2 held to 150 .. 235) / 256: strengths of 300 and
// less at 3/4 x 150/256, of 470 and more at 3/4 x 235/256. The scrapes play at the same 3/4.
inline constexpr float kWheelVolumeScale = 0.5f;
inline constexpr float kImpactVolume = 0.75f;
// A blow of the external force is heard at (its largest component held to 180 .. 235) / 256.
inline constexpr float kOuterVolumeScale = 1.0f;
// A scrape's onset sounds alone for half a second before its loop starts.
inline constexpr float kScrapeOnsetTime = 0.5f;
// At most one bump sound a second.
inline constexpr float kBumpInterval = 1.0f;

// The balance tables by mask, bit k for wheel k (0 front left, 1 front right, 2 rear left, 3 rear
// right). The external force's direction masks and the directional sounds' codes index the same
// tables with bits of their own meaning: they are placed as the wheel mask of the same number
// would be. The first value places the blow by side, +1 left (as the scrapes on wheels 0 and 2
// are), -1 right; the second by end, +1 front, -1 rear; 0 where both sides or both ends are hit
// alike, so a blow on a diagonal (masks 6 and 9) is heard centred.
inline constexpr std::int16_t side_balance(std::uint32_t mask) {
    const int left = static_cast<int>((mask & 1) + ((mask >> 2) & 1));
    const int right = static_cast<int>(((mask >> 1) & 1) + ((mask >> 3) & 1));
    return static_cast<std::int16_t>(left > right ? 1 : (left < right ? -1 : 0));
}
inline constexpr std::int16_t end_balance(std::uint32_t mask) {
    const int front = static_cast<int>((mask & 1) + ((mask >> 1) & 1));
    const int rear = static_cast<int>(((mask >> 2) & 1) + ((mask >> 3) & 1));
    return static_cast<std::int16_t>(front > rear ? 1 : (front < rear ? -1 : 0));
}
inline constexpr std::uint32_t kBalanceMasks = 16;

std::vector<GuestImage> main_section_data();

}  // namespace test_support::impact_sounds
