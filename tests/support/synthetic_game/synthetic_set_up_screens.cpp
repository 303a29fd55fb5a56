/*
 * Builds the texts of the race set-up screens in two forms. Messages and groups come back as
 * numbers paired with strings, for a caller to place, while the vehicles' names come back as guest
 * memory images at fixed addresses. The small name functions make each numbered text by rule, and
 * the group builder calls those same functions, so a check that calls them too expects exactly
 * what was placed. Nothing is kept between calls.
 */
#include "tests/support/synthetic_game/synthetic_set_up_screens.h"

#include <iterator>
#include <stdexcept>

#include "game/symbols/main_section_globals.h"

namespace test_support::set_up_screens {

namespace {

constexpr std::uint32_t kGameTypeTitleMessage = 40;
constexpr std::uint32_t kGameTypeNamesGroup = 22;
constexpr std::uint32_t kRaceSettingsTitleMessage = 45;
constexpr std::uint32_t kSettingsItemNamesGroup = 1;
constexpr std::uint32_t kSettingsItemKinds = 21;
constexpr std::uint32_t kVehicleItemNamesGroup = 2;
constexpr std::uint32_t kVehicleItemNamesInViewsGroup = 3;
constexpr std::uint32_t kVehicleItems = 19;
constexpr std::uint32_t kVehicleValueGroups = 4;  // item 1's; items 2 to 6 follow
constexpr std::uint32_t kValuedItems = 6;
constexpr std::uint32_t kValuesNamed = 5;
constexpr std::uint32_t kLegendGroup = 13;
constexpr std::uint32_t kLegendLines = 4;
constexpr std::uint32_t kFreeRecordSlotMessage = 224;
constexpr std::uint32_t kNoRecordSlotMessage = 225;
constexpr std::uint32_t kVehicleNameTexts = 0x80120590u;
constexpr std::uint32_t kVehicleNameSpacing = 8;  // the longest name, six letters, and its end
// Exclusive end: from 0x80120590 there are 112 bytes, fourteen slots of 8, and the thirteen names
// take 104.
constexpr std::uint32_t kVehicleNamesEnd = 0x80120600u;

}  // namespace

// "ITEM k": each kind's name its own, all of one font's glyphs.
std::string settings_item_name(std::uint32_t kind) { return "ITEM " + std::to_string(kind); }

std::string vehicle_item_name(std::uint32_t item) { return "PICK " + std::to_string(item); }
std::string vehicle_item_name_in_views(std::uint32_t item) { return "OPT " + std::to_string(item); }
// The letter counts up from A, so item 3's value 2 reads "VALUE 3C"; values past 25 would leave
// the capitals.
std::string vehicle_item_value(std::uint32_t item, std::uint32_t value) {
    return "VALUE " + std::to_string(item) + std::string(1, static_cast<char>('A' + value));
}

std::string legend_line(std::uint32_t line) { return "KEY " + std::to_string(line); }

std::vector<GuestImage> main_section_data() {
    GuestImage table(game::kUnlockNamesB);
    GuestImage names(kVehicleNameTexts);
    for (const char* name : kVehicleNames) {
        const std::uint32_t at = names.here();
        // The address is taken before the text is written, so entry 2 (COMET) holds 0x801205A0.
        table.u32(at);
        for (const char* c = name; *c != 0; ++c) names.u8(static_cast<std::uint8_t>(*c));
        names.u8(0);
        // Pads to the next slot. A name may have at most seven letters, since the end byte must
        // fit too and the unsigned count would wrap below zero.
        names.zeros(at + kVehicleNameSpacing - names.here());
    }
    if (names.here() > kVehicleNamesEnd) throw std::logic_error("the vehicles' names run past their stretch");
    return {table, names};
}

std::vector<std::pair<std::uint32_t, std::string>> messages() {
    return {{kGameTypeTitleMessage, kGameTypeTitle},
            {kRaceSettingsTitleMessage, kRaceSettingsTitle},
            {kFreeRecordSlotMessage, kFreeRecordSlot},
            {kNoRecordSlotMessage, kNoRecordSlot}};
}

std::vector<Group> groups() {
    Group types{kGameTypeNamesGroup, {std::begin(kGameTypeNames), std::end(kGameTypeNames)}};
    Group items{kSettingsItemNamesGroup, {}};
    // A text's position is its kind, so kinds no screen offers still need a text to keep later
    // ones in place.
    for (std::uint32_t k = 0; k < kSettingsItemKinds; ++k) items.texts.push_back(settings_item_name(k));
    Group vehicle_items{kVehicleItemNamesGroup, {}};
    for (std::uint32_t k = 0; k < kVehicleItems; ++k) vehicle_items.texts.push_back(vehicle_item_name(k));
    Group vehicle_items_in_views{kVehicleItemNamesInViewsGroup, {}};
    for (std::uint32_t k = 0; k < kVehicleItems; ++k)
        vehicle_items_in_views.texts.push_back(vehicle_item_name_in_views(k));
    Group legend{kLegendGroup, {}};
    for (std::uint32_t i = 0; i < kLegendLines; ++i) legend.texts.push_back(legend_line(i));
    // Not in order of number: 22, 1, 2, 3, 13, then 4 to 9.
    std::vector<Group> all = {types, items, vehicle_items, vehicle_items_in_views, legend};
    for (std::uint32_t item = 1; item <= kValuedItems; ++item) {
        // Items count from 1, hence the minus one: item 3's values go to group 6.
        Group values{kVehicleValueGroups + item - 1, {}};
        for (std::uint32_t v = 0; v < kValuesNamed; ++v) values.texts.push_back(vehicle_item_value(item, v));
        all.push_back(values);
    }
    return all;
}

}  // namespace test_support::set_up_screens
