#pragma once
// What the synthetic game gives the screens that follow a race: the results pages' background
// descriptor (whose call-back draws the five-line lists), the menu after the results (whose
// call-back draws its title, items and standings table), their messages and choice groups, the
// default entrants' names, the courses' base times and the formats the lines are printed with;
// the records screen after a race (its panel of what a player has newly earned); and the texts
// of the records screen the main menu opens.
// The expected drawings of the end-to-end tests are worked out from these values.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::results_screens {

struct ScreenMessage {
    std::uint32_t number;
    const char* text;
};
struct ChoiceGroup {
    std::uint32_t number;
    std::vector<std::string> texts;
};

// The results pages' title (group 27, one per page), the menu's title (message 63) and its
// items (group 45; item 0 shows message 0 instead in most game types), the standings table's
// header (messages 208, 210, 22), the lap rows' label format of the lap-time table (205), the
// "no time" text (215), the vehicle column's texts (group 54) and the ranks' endings (group 55).
inline constexpr const char* kPageTitles[] = {"BEST LAPS", "BEST AVERAGE", "BEST RACES"};
inline constexpr std::uint32_t kMenuTitle = 63;
inline constexpr const char* kMenuTitleText = "RESULTS";
inline constexpr const char* kNoTimeText = "--";
inline constexpr const char* kLapFormat = "LAP %d";

std::vector<ScreenMessage> messages();
// The groups past the bank's other groups first, in increasing order, then the ones among them:
// each group then ends where the next one's strings begin.
std::vector<ChoiceGroup> choice_groups();
// The texts the standings' last cell names a place by (group 54), first place first.
std::vector<std::string> place_texts();

// The default entrants: 55 name addresses cycling through these five names.
inline constexpr std::array<const char*, 5> kEntrantNames = {"RIVAL", "MAVERICK", "BOLT", "ZEPHYR", "ONYX"};
inline constexpr std::uint32_t kEntrants = 55;
// The courses' base times (the first variant, not mirrored): track t takes 60 + 5 t seconds.
float base_time(int track);
// The seed factor the default lines' generator starts from.
inline constexpr float kSeedFactor = 1000.0f;
// Every time on these screens is printed as minutes, seconds and thousandths.
inline constexpr const char* kTimeFormat = "%d:%02d.%03d";

// Where the menu after the results puts its title: centred on x, top at y.
inline constexpr std::uint8_t kMenuTitleX = 160;
inline constexpr std::uint8_t kMenuTitleY = 12;

// The records screen after a race, its panel of what a player has newly earned: two headings
// (messages 55 and 56) and a line for each new entry; an entry of the tables that a save's
// distance opens names its thing (one of the table's group, group 7 for the fourth table: the
// group the vehicle set-up names item 4's choices by) and its kind (group 2, the vehicle set-up's
// item names), joined by every such line's format. Those groups are the vehicle set-up's
// (tests/support/synthetic_game/synthetic_set_up_screens.h), which the game shares with this panel. Player 0's panel of one view: its place and size, and the point its lines
// are centred on (across and down).
inline constexpr std::uint32_t kUnlockHeadings[2] = {55, 56};
inline constexpr const char* kUnlockHeadingTexts[2] = {"WELL DONE", "NOW OPEN"};
inline constexpr std::uint32_t kUnlockFourthTableItem = 4;  // the vehicle set-up's item whose choices it names
inline constexpr const char* kUnlockLineFormat = "%s %s";
struct PanelLayout {
    std::int16_t x, y, width, height, centre_x, centre_y;
};
inline constexpr PanelLayout kOneViewPanel = {40, 50, 240, 100, 160, 100};
// The texts of choice `choice` of group `group` (empty when the group or choice is missing).
std::string choice_text(std::uint32_t group, std::uint32_t choice);

// The main section's data (section 1), and the boot segment's (section 0): the base times and
// the padding texts of the formatted output.
std::vector<GuestImage> main_section_data();
std::vector<GuestImage> section0_data();

// The records screen of the main menu. Its note menu's title (message 47) and the labels of its
// first two rows and of the erase marker (group 50: everything stored, the controller port,
// erase).
inline constexpr std::uint32_t kRecordsTitle = 47;
inline constexpr const char* kRecordsTitleText = "RECORDS";
inline constexpr std::uint32_t kRecordsRowGroup = 50;
inline constexpr const char* kRecordsRowTexts[] = {"EVERYTHING", "PORT", "ERASE"};
// The records view's title for everything stored (message 176), its two head lines' labels
// (group 51: the table, the page) and the pages' names (group 52, one a page); the tables of a
// course are named by the course's name.
inline constexpr std::uint32_t kRecordsEverythingTitle = 176;
inline constexpr const char* kRecordsEverythingText = "ALL RECORDS";
inline constexpr std::uint32_t kRecordsHeadGroup = 51;
inline constexpr const char* kRecordsHeadTexts[] = {"TABLE", "PAGE"};
inline constexpr std::uint32_t kRecordsPageGroup = 52;
inline constexpr int kRecordsPages = 13;
std::string records_page_name(int page);
// The records pages print a time with the format every time on these screens takes, and a time
// of 0 (none stored) as this text.
inline constexpr const char* kRecordsNoTime = "--:--.---";
std::string course_name(int track);
// The depth window of the note menu's rows: a row whose card's tilt key lies between the two
// bounds draws nothing (none does: both lie below every tilt), and a row whose key is below the
// steady bound is drawn in white, above it (the tilted card under the cursor) pulsing.
inline constexpr float kRecordsSteadyBound = 0.3f;
inline constexpr float kRecordsHideBounds[2] = {-2.0f, -1.0f};
// The view's head lines use the same bounds.
// The records screen's data in the first overlay (with the screen's own stretch, given here to
// be placed with it): the depth window of the menu's rows and that of the view's head lines, and
// the pages' time format and the text of no time.
std::vector<GuestImage> with_records_screen_data(std::vector<GuestImage> records_screen);

}  // namespace test_support::results_screens
