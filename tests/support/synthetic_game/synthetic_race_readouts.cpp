// The race HUD's 89 templates are laid out whole, so that no other data can take their stretch:
// first the three instruments drawn as text, each without an image (their routines run when the
// sprites are drawn, after the 3D scene), then the speed icons (the one of a single view, group
// 1, and one for each view of several, group 2), of the default image and no size, so that their
// routine places them every frame and nothing shows; then the radars, the track map and their
// markers (tests/support/synthetic_game/synthetic_race_maps.h); the rest are zeros, descriptors of no size
// and no routine. The places keep the instruments in a view's top lines: the speed on the right,
// the gear on the left, the clock in the middle.
#include "tests/support/synthetic_game/synthetic_race_readouts.h"

#include <stdexcept>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/support/synthetic_game/synthetic_race_maps.h"
#include "tests/support/synthetic_game/synthetic_race_views.h"

namespace test_support::race_readouts {

namespace {

using race_views::append_template;
using race_views::kScreenHeight;
using race_views::kViewCounts;
using race_views::kViews;
using race_views::per_screen_table;
using race_views::per_view_table;
using race_views::view_corner;

constexpr std::uint32_t kRaceTemplates = 89;
constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultImage = 0;
constexpr std::uint32_t kOneViewGroup = 1;
constexpr std::uint32_t kSeveralViewsGroup = 2;

constexpr std::int32_t kTop = 16;

}  // namespace

Place speed_place(std::uint32_t view_count, std::uint32_t view) {
    const Place corner = view_corner(view_count, view);
    return {corner.x + (view_count <= 2 ? 280 : 140), corner.y + kTop};
}

Place gear_place(std::uint32_t view_count, std::uint32_t view) {
    const Place corner = view_corner(view_count, view);
    return {corner.x + (view_count <= 2 ? 44 : 30), corner.y + kTop};
}

Place clock_place(std::uint32_t view_count) { return {160, view_count <= 1 ? kTop : kScreenHeight / 2 - 6}; }

std::vector<std::pair<std::uint32_t, const char*>> messages() {
    return {{202, kSpeedUnitText}, {203, kSpeedUnitAltText}, {204, kGearText}};
}

std::vector<GuestImage> main_section_data() {
    namespace r = game::routine;
    std::vector<GuestImage> data;
    GuestImage templates(game::kHudRaceTemplates);
    append_template(templates, kNoImage, 0, 0, r::speed_readout_draw, 0);
    append_template(templates, kNoImage, 0, 0, r::gear_readout_draw, 0);
    append_template(templates, kNoImage, 0, 0, r::race_clock_draw, 0);
    append_template(templates, kDefaultImage, 0, 0, r::speed_icon_sprite_update, kOneViewGroup << 4);
    for (std::uint32_t v = 0; v < kViews; ++v)
        append_template(templates, kDefaultImage, 0, 0, r::speed_icon_sprite_update, kSeveralViewsGroup << 4 | v);
    race_maps::append_templates(templates);
    templates.zeros(game::kHudRaceTemplates + kRaceTemplates * game::sprite_template::kBytes - templates.here());
    data.push_back(templates);
    // The tables are indexed from view count 0; its row is never read.
    data.push_back(per_view_table(game::kHudSpeedPlaces + 32, speed_place));
    data.push_back(per_view_table(game::kHudGearPlaces + 32, gear_place));
    data.push_back(per_screen_table(game::kHudClockPlaces + 8, clock_place));
    GuestImage factors(game::kSpeedFactor);
    factors.f32(kSpeedFactor);
    factors.f32(kSpeedFactorAlt);
    if (factors.base() + 4 != game::kSpeedFactorAlt) throw std::logic_error("the speed factors are not neighbours");
    data.push_back(factors);
    return data;
}

}  // namespace test_support::race_readouts
