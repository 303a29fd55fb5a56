// The race HUD chain's eight templates are laid out whole: the clock's panel twice (the one of a
// single view and the one of several; each hides itself for good where it does not fit), of the
// default image and the size of the clock, placed every frame by its routine (filled with the
// default image's colour, which the synthetic game leaves clear, it shows nothing); then the
// clock's digits, the places and the lap counters, each without an image (their routines run when
// the sprites are drawn, after the 3D scene, the panel's slot drawn before them); the rest zeros,
// descriptors of no size and no routine. The figures keep to a view's bottom lines, the place on
// the left and the lap counter on the right, and with one view the clock in the middle between
// them; with several the clock sits across the screen's middle line. (A paused race's pages,
// drawn over the race, keep their lines above those.)
#include "tests/support/synthetic_game/synthetic_race_display.h"

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/support/synthetic_game/synthetic_race_views.h"

namespace test_support::race_display {

namespace {

using race_views::append_template;
using race_views::kScreenHeight;
using race_views::kViewCounts;
using race_views::kViews;
using race_views::per_screen_table;
using race_views::per_view_table;
using race_views::view_corner;

constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultImage = 0;
constexpr std::uint32_t kOneView = 1;
constexpr std::uint32_t kSeveralViews = 2;

// The figures' tops lie this far above a view's lower edge: a line and its shadow clear of it.
constexpr std::int32_t kFromTheBottom = 15;

std::int32_t view_height(std::uint32_t view_count) { return view_count <= 1 ? kScreenHeight : kScreenHeight / 2; }

}  // namespace

Place clock_place(std::uint32_t view_count) {
    return {160, view_count <= 1 ? kScreenHeight - kFromTheBottom : kScreenHeight / 2 - 4};
}

Place place_place(std::uint32_t view_count, std::uint32_t view) {
    const Place corner = view_corner(view_count, view);
    return {corner.x + (view_count <= 2 ? 40 : 20), corner.y + view_height(view_count) - kFromTheBottom};
}

Place lap_place(std::uint32_t view_count, std::uint32_t view) {
    const Place corner = view_corner(view_count, view);
    return {corner.x + (view_count <= 2 ? 280 : 130), corner.y + view_height(view_count) - kFromTheBottom};
}

std::vector<std::pair<std::uint32_t, const char*>> messages() { return {{kLapMessage, kLapFormat}}; }

std::vector<GuestImage> main_section_data() {
    namespace r = game::routine;
    std::vector<GuestImage> data;
    GuestImage templates(game::kHudChainTemplates);
    for (const std::uint32_t views : {kOneView, kSeveralViews})
        append_template(templates, kDefaultImage, kClockPanelWidth, kClockPanelHeight, r::race_clock_panel_update,
                        views);
    append_template(templates, kNoImage, 0, 0, r::race_clock_digits_draw, 0);
    append_template(templates, kNoImage, 0, 0, r::view_places_draw, 0);
    append_template(templates, kNoImage, 0, 0, r::view_lap_counters_draw, 0);
    templates.zeros(game::kHudChainTemplates + kChainTemplates * game::sprite_template::kBytes - templates.here());
    data.push_back(templates);
    data.push_back(per_screen_table(game::kRaceClockPlaces, clock_place));
    data.push_back(per_view_table(game::kViewPlacePlaces, place_place));
    data.push_back(per_view_table(game::kViewLapPlaces, lap_place));
    GuestImage colours(game::kViewPlaceColours);
    for (const Rgb& c : kPlaceColours) {
        colours.u8(c.r);
        colours.u8(c.g);
        colours.u8(c.b);
        colours.u8(255);
    }
    data.push_back(colours);
    GuestImage clock_colour(game::g_race_clock_color.address);
    for (const std::uint8_t byte : {std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}, kClockPanelAlpha})
        clock_colour.u8(byte);
    data.push_back(clock_colour);
    return data;
}

}  // namespace test_support::race_display
