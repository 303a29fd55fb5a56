#pragma once
// The race display as the synthetic game lays it out, in the game's own formats: the HUD chain's
// eight descriptor templates (the panel behind the race clock for one view and for several, the
// clock's digits, the views' places and lap counters drawn as text when the sprites are drawn,
// the rest inert), the layout tables those read for every view count, the places' colours, the
// clock panel's colour word and the lap counter's format. The screenshot checks work the
// pictures out from these values.
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_race_views.h"

namespace test_support::race_display {

using Place = race_views::Place;

// The race clock's centre and top for a view count (1 to 4); each view's place display and lap
// counter (their anchors and tops) for view `view` of `view_count`. All lie in a view's bottom
// lines (with several views the clock in the screen's middle ones).
Place clock_place(std::uint32_t view_count);
Place place_place(std::uint32_t view_count, std::uint32_t view);
Place lap_place(std::uint32_t view_count, std::uint32_t view);

// The size the templates give the clock's panel: seven digit cells and two separator cells of the
// synthetic font wide ('8', 4 pixels, and ':', 2, with a pixel each), and the digits' eight rows
// with a line above and below them tall (the panel's top is the clock's top less one).
inline constexpr std::int32_t kClockPanelWidth = 7 * (4 + 1) + 2 * (2 + 1);
inline constexpr std::int32_t kClockPanelHeight = 10;
// Byte 3 of the clock's colour word: the panel's alpha.
inline constexpr std::uint8_t kClockPanelAlpha = 255;

// The place digit's colour of each view (red, green, blue).
struct Rgb {
    std::uint8_t r, g, b;
};
inline constexpr Rgb kPlaceColours[4] = {
    {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF}, {0xFF, 0x80, 0x80}};

// The lap counter's format (message 206): the lap under way and the laps to drive.
inline constexpr std::uint32_t kLapMessage = 206;
inline constexpr const char* kLapFormat = "LAP %d/%d";
std::vector<std::pair<std::uint32_t, const char*>> messages();

// The chain's templates: the clock's two panels, its digits, the places, the lap counters, three
// inert ones.
inline constexpr std::uint32_t kChainTemplates = 8;

// The main section's data: the chain's templates, the tables and the colour words.
std::vector<GuestImage> main_section_data();

}  // namespace test_support::race_display
