#pragma once
// What the synthetic game gives the screens that set a race up, beside their models and state:
// the game type screen's title and its seven types' names, the race settings screen's title and
// its items' names, the vehicle set-up's item names (one set for one view, another for more
// views) and values, the vehicles' names, its legend's lines, the time trial's records row and
// record slots' texts, where its item boards stand in one view and in more, and which boards'
// texts pulse. Each screen names its own texts so that a screenshot tells them from the other
// screens'; the screenshot checks work the glyphs and their places out from these values.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/control_code_icons.h"

namespace test_support::set_up_screens {

// The game type screen: its title (message 40) and the types' names (group 22, type t's at t).
inline constexpr const char* kGameTypeTitle = "GAME TYPE";
inline constexpr const char* kGameTypeNames[] = {"RACE", "CUP", "TIMES", "PROGRESS", "DUEL", "HIDDEN", "BATTLE"};

// The race settings screen: its title (message 45) and the item names (group 1, item kind k's at
// k; the synthetic game offers kinds 0, 3, 4 and 5 in every game type).
inline constexpr const char* kRaceSettingsTitle = "SETTINGS";
std::string settings_item_name(std::uint32_t kind);

// The vehicle set-up with one view: item k's name (group 2, at k), and the texts of values 0 to 4
// of items 1 to 6 (groups 4 to 9; the one its table's byte 0 chooses shows). The records screen's
// panel of newly earned entries names its things and kinds from these groups too.
std::string vehicle_item_name(std::uint32_t item);
std::string vehicle_item_value(std::uint32_t item, std::uint32_t value);
// With more than one view the labels are group 3's, item k's at k: "OPT k", so that a screenshot
// of several views showing the one view's labels does not pass.
std::string vehicle_item_name_in_views(std::uint32_t item);

// With one player the vehicle set-up (in any game type but the time trial) shows a legend at
// the screen's left: line i's text is group 13's at i, "KEY i", each line its own width. The
// lines are spaced by an eighth of the height of the image the legend names, two eighths a line:
// the synthetic game names the code icons' sheet, 432 high, so the lines are 108 apart and only
// the first two stand on the screen.
std::string legend_line(std::uint32_t line);
inline constexpr const char* kLegendLineImage = control_code_icons::kSheetName;

// The thirteen vehicles' names, vehicle v's at v: item 0's value on the vehicle set-up (and the
// vehicles' lines on the records screen's panel of newly earned entries). Neighbours differ in
// their glyphs' widths, so a screenshot showing another vehicle's name does not pass for this one.
inline constexpr const char* kVehicleNames[13] = {"ARROW", "BISON", "COMET",  "DRAKE", "EMBER", "FALCON", "GALE",
                                                  "HERON", "IBIS",  "JACKAL", "KITE",  "LYNX",  "MANTA"};
// The main section's name table of the vehicles, one text address per vehicle, and the names
// themselves, in a stretch of the section's data between the results screens' course names and
// the results' pak title that nothing else reads.
std::vector<GuestImage> main_section_data();

// The time trial's records row: the vehicle set-up's items 16 to 18, one per record slot (the
// first alone without the expanded memory), whose value is the name of the slot's run or group
// 15's first text. The row is offered while the word of the screens' text permissions is
// non-zero: the synthetic game offers it (the race settings' records kind, which the same word
// offers, is in none of its item tables).
inline constexpr std::uint32_t kRecordsRowOffered = 1;
// Group 15's one text. The group's strings stand right before the settings pages' group 16's (a
// group ends where the next begins), not with the groups() below; the records screen's progress
// lists say with it that a list is empty.
inline constexpr std::uint32_t kNoRecordItemGroup = 15;
inline constexpr const char* kNoRecordItem = "NONE";
// The time trial's record slots on the vehicle set-up: the text of an empty slot while the
// records row is offered (message 224, the synthetic game's case) and while it is not (225), and
// the widest time a slot's label box is made for (both of its width texts), so that a record's
// time stands inside its box.
inline constexpr const char* kFreeRecordSlot = "FREE SLOT";
inline constexpr const char* kNoRecordSlot = "NO RECORD";
inline constexpr const char* kRecordLabelWidth = "00:00.000";

// The panel layout's scale, window top and window bottom with one view. The boards stand at
// depth 15, so the scale makes a line of the list (40 x scale) 1.875 deep: 20 lines of the
// screen, and the labels' and values' boards 120 x scale to the left and right of the column.
inline constexpr float kVehicleOneViewLayout[3] = {0.046875f, 3.5f, -4.0f};
// The same with more views, where a view is a quarter of the screen (the time trial's four): a
// line of the list is 40 x 0.059 = 2.36 deep at depth 15, and the window from 1.05 down to -7.0,
// under the player's name, shows four lines whole and the fifth fading. The scale is not a
// fraction of a power of two so that no board nor text lands on a pixel's edge.
inline constexpr float kVehicleSeveralViewsLayout[3] = {0.059f, 1.05f, -7.0f};
// The rest of the markers' constants after their first three (the frame threshold and the bars'
// divisors, 0), then the item texts' pulse depth (a board tilted past it pulses: the item under
// the cursor rises to 1.2, the others lie flat) and their hide range's high and low bounds (none).
inline constexpr float kVehicleItemTextBounds[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.3f, -1.0f, -2.0f};

struct Group {
    std::uint32_t number;
    std::vector<std::string> texts;
};
std::vector<std::pair<std::uint32_t, std::string>> messages();
std::vector<Group> groups();

}  // namespace test_support::set_up_screens
