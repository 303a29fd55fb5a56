/*
 * Builds the guest images holding the impact sounds' tuning floats and their two per-mask balance
 * tables, each placed at the address the game's symbols give.
 */
#include "tests/support/synthetic_game/synthetic_impact_sounds.h"

#include <initializer_list>

#include "game/symbols/main_section_globals.h"

namespace test_support::impact_sounds {

namespace {

namespace ic = game::impact_sound_constants;

GuestImage floats_at(std::uint32_t address, std::initializer_list<float> values) {
    GuestImage image(address);
    for (const float v : values) image.f32(v);
    return image;
}

// Entry `mask` lands at address + 2 x mask; the cast keeps a negative value's bits, so -1 is
// stored as 0xFFFF.
GuestImage balance_table(std::uint32_t address, std::int16_t (*value)(std::uint32_t)) {
    GuestImage image(address);
    for (std::uint32_t mask = 0; mask < kBalanceMasks; ++mask) image.u16(static_cast<std::uint16_t>(value(mask)));
    return image;
}

}  // namespace

std::vector<GuestImage> main_section_data() {
    // From the settling time to the external force's scale, one float after another.
    static_assert(ic::kSettlingTime + 4 * 4 == ic::kOuterVolumeScale);
    static_assert(ic::kLeastPush == ic::kSettlingTime + 4 && ic::kImpactVolume == ic::kWheelVolumeScale + 4);
    std::vector<GuestImage> data;
    // Names under ic:: are guest addresses, the bare ones the values stored there. The list must
    // stay in address order: the fifth float lands at +16, kOuterVolumeScale.
    data.push_back(
        floats_at(ic::kSettlingTime, {kSettlingTime, kLeastPush, kWheelVolumeScale, kImpactVolume, kOuterVolumeScale}));
    data.push_back(floats_at(ic::kScrapeOnsetTime, {kScrapeOnsetTime}));
    data.push_back(floats_at(ic::kBumpInterval, {kBumpInterval}));
    // The balances start right where the pans end, at two bytes per mask.
    static_assert(game::kDirectionPans + 2 * kBalanceMasks == game::kDirectionBalances);
    data.push_back(balance_table(game::kDirectionPans, side_balance));
    data.push_back(balance_table(game::kDirectionBalances, end_balance));
    return data;
}

}  // namespace test_support::impact_sounds
