/*
 * Pairs the header's title and name strings with the message and group numbers under which the
 * synthetic game holds them, building fresh tables on each call.
 */
#include "tests/support/synthetic_set_up_screens.h"

#include <iterator>

namespace test_support::set_up_screens {

namespace {

constexpr std::uint32_t kGameTypeTitleMessage = 40;
constexpr std::uint32_t kGameTypeNamesGroup = 22;
constexpr std::uint32_t kRaceSettingsTitleMessage = 45;
constexpr std::uint32_t kSettingsItemNamesGroup = 1;
constexpr std::uint32_t kSettingsItemKinds = 21;

}  // namespace

// "ITEM k": each kind's name its own, all of one font's glyphs.
std::string settings_item_name(std::uint32_t kind) { return "ITEM " + std::to_string(kind); }

std::vector<std::pair<std::uint32_t, std::string>> messages() {
    return {{kGameTypeTitleMessage, kGameTypeTitle}, {kRaceSettingsTitleMessage, kRaceSettingsTitle}};
}

std::vector<Group> groups() {
    // Takes its length from the array, so a type added in the header needs no change here.
    Group types{kGameTypeNamesGroup, {std::begin(kGameTypeNames), std::end(kGameTypeNames)}};
    Group items{kSettingsItemNamesGroup, {}};
    // Position is the kind, so kinds 1 and 2, though never offered, still need entries to keep
    // "ITEM 3" at index 3; the last is "ITEM 20".
    for (std::uint32_t k = 0; k < kSettingsItemKinds; ++k) items.texts.push_back(settings_item_name(k));
    return {types, items};
}

}  // namespace test_support::set_up_screens
