#pragma once
// The texts the synthetic game gives the screens that set a race up before the vehicles are
// chosen: the game type screen's title and its seven types' names, the race settings screen's
// title and its items' names. Each screen names its own so that a screenshot tells its texts
// from the other screens'; the screenshot checks work the glyphs out from these strings.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support::set_up_screens {

// The game type screen: its title (message 40) and the types' names (group 22, type t's at t).
inline constexpr const char* kGameTypeTitle = "GAME TYPE";
inline constexpr const char* kGameTypeNames[] = {"RACE", "CUP", "TIMES", "PROGRESS", "DUEL", "HIDDEN", "BATTLE"};

// The race settings screen: its title (message 45) and the item names (group 1, item kind k's at
// k; the synthetic game offers kinds 0, 3, 4 and 5 in every game type).
inline constexpr const char* kRaceSettingsTitle = "SETTINGS";
std::string settings_item_name(std::uint32_t kind);

struct Group {
    std::uint32_t number;
    std::vector<std::string> texts;
};
std::vector<std::pair<std::uint32_t, std::string>> messages();
std::vector<Group> groups();

}  // namespace test_support::set_up_screens
