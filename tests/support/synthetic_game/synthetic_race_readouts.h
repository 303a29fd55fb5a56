#pragma once
// The race instruments as the synthetic game lays them out, in the game's own formats: the full
// race HUD's descriptor templates (the speed, the gear and the clock drawn as text when the
// sprites are drawn, the speed icons for one view and for several, the rest inert), the
// instruments' places for every view count, the factors from the speed value to the units shown
// and the units' and the gear's labels. The screenshot checks work the readouts' pictures out
// from these values.
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_race_views.h"

namespace test_support::race_readouts {

using Place = race_views::Place;

// The speed readout's place (its middle digit's centre and its top) and the gear's (the gap
// between its label and its figure, and their top) for view `view` of `view_count` (1 to 4);
// the clock's (its centre and top) for a view count. All of them lie in the top lines of a view.
Place speed_place(std::uint32_t view_count, std::uint32_t view);
Place gear_place(std::uint32_t view_count, std::uint32_t view);
Place clock_place(std::uint32_t view_count);

// The speed value (a quarter of it) to the first unit, and the second unit's extra factor.
inline constexpr float kSpeedFactor = 2.5f;
inline constexpr float kSpeedFactorAlt = 0.625f;

// The labels: the first and second speed units (messages 202, 203) and the gear's (204).
inline constexpr const char* kSpeedUnitText = "KMH";
inline constexpr const char* kSpeedUnitAltText = "MPH";
inline constexpr const char* kGearText = "GEAR";
std::vector<std::pair<std::uint32_t, const char*>> messages();

// The main section's data: the race HUD's templates, the places and the speed factors.
std::vector<GuestImage> main_section_data();

}  // namespace test_support::race_readouts
