// The records screen the main menu opens, as the player sees it: screenshots of the program's
// window, read from the X server while the screen is up, against where the screen's cards
// project and what the synthetic game's texts put there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/synthetic_results_screens.h"

// A namespace of its own: the program tests are compiled together.
namespace records_screen_test {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
namespace results = test_support::results_screens;
using test_support::Screenshot;
using test_support::TextLine;
using test_support::synthetic_font_text::black;
using test_support::synthetic_font_text::centred;
using test_support::synthetic_font_text::glyphs_from;
using test_support::synthetic_font_text::kHalfLine;
using test_support::synthetic_font_text::line_of;
using test_support::synthetic_font_text::pulsing;
using test_support::synthetic_font_text::white;

void expect_line(const Screenshot& shot, const TextLine& line, const std::string& what) {
    const test_support::TextLineCheck check = test_support::check_text_line(shot, line);
    EXPECT_TRUE(check.shows(line)) << what << ": " << check.describe();
}

// The screen is seen through the one view of 320 x 220 from the origin: a point (x, y, z)
// projects to (160 + 160 x / z, 110 - 160 y / z), each truncated (see the main menu's heading
// test for the factors).
//
// The title (message 47, font 13, white) is centred on the title model's place, (0, 115, 200):
// on (160, 18), so its rows are 13 to 20.
//
// The note menu's cards stand in a window from its top T = 90 down, 20 apart (the layout's
// scale 1 and spacing), at depth 300; with no note on the port three rows are shown (everything,
// the port, the message row), which fit the window (180 high), so row r stands at y = 90 - 20 r
// with the cursor on any row. The cards of rows 0 and 1 (models of kinds 0 and 1) stand 120 left
// of the column x -40: x = -160. Row 0 projects to (trunc(74.67), trunc(110 - 48)) = (74, 62),
// row 1 to (74, trunc(72.67)) = (74, 72). A row's label starts 300 x 45 / 300 = 45 left of its
// card's point, at x 29, and is centred vertically on the point: rows 57 to 64 and 67 to 74.
// The label of the row under the cursor, whose card is tilted past the steady bound, pulses;
// the other one is white.
//
// Beside the port row the port's name stands from the port card's point less 25: that card at
// x -40 + 160 = 120 projects to 224, so from 199 on; its text is the save list's, left out here.
void expect_the_note_menu(const Screenshot& shot, int cursor) {
    const std::string title = results::kRecordsTitleText;
    TextLine title_line = line_of(glyphs_from(title, centred(title, 160)), 18 - kHalfLine, 4);
    title_line.text = white;
    title_line.background = black;
    expect_line(shot, title_line, "the title");
    const int row_y[2] = {62, 72};
    for (int r = 0; r < 2; ++r) {
        const std::string label = results::kRecordsRowTexts[r];
        TextLine row = line_of(glyphs_from(label, 29), row_y[r] - kHalfLine, 1);
        if (r == 1) row.unchecked = {{'?', 199, 319}};
        row.text = r == cursor ? pulsing : white;
        row.background = black;
        expect_line(shot, row, "row " + std::to_string(r) + " with the cursor on row " + std::to_string(cursor));
    }
}

// The walk from the title to the main menu and on to the records screen (down, A). The screen
// opens on its note menu with the cursor on row 0; down moves it to row 1 and B leaves for the
// main menu, which ends the run. The window is read before each of the two presses, until it
// shows the cursor's row.
TEST_F(FrontEndWalkTest, TheRecordsScreensNoteMenuStandsWhereItsCardsProject) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                           press_once_on(kToMainMenu, raw::kDown),
                                                           press(raw::kA),
                                                           press_once_on(kToRecords, raw::kDown),
                                                           {"", raw::kB, kHoldMs, kScreenSettleMs, {}}};
    walk_with_looks(steps,
                    {{3, {"row0.ppm", [](const Screenshot& shot) { expect_the_note_menu(shot, 0); }}},
                     {4, {"row1.ppm", [](const Screenshot& shot) { expect_the_note_menu(shot, 1); }}}},
                    kRecordsToMainMenu);
}

// The records view of everything stored. Its title (message 176, font 13, white) is centred on
// the title model's point, (160, 18), like the note menu's: rows 13 to 20.
//
// Its two head lines stand on the view's two cards, both always shown: they fit the window, so
// card 0 stands at y = 90 and card 1 at 70 wherever the cursor is, at depth 300, and 140 left of
// the column x: x = -180. In single precision -180 / 300 x 160 rounds to -96, so both cards
// project to x 64, and to y 62 and (as in the note menu) 72. A head line's label (group 51)
// starts 300 x 35 / 300 = 35 left of its card's point, at 29; its value starts 55 left of the
// companion card's point: that card stands 100 right of the column x, at 60, which projects to
// 160 + 32 = 192, so the values start at 137. Both centred vertically on the card's point: rows
// 57 to 64 and 67 to 74. Line 0's value names the table, the first course's ("COURSE 0"); line
// 1's the page, the category's option (group 52). The line under the view's cursor pulses, the
// other is white. The page itself is drawn from line 86 down, in its box.
void expect_the_records_view(const Screenshot& shot, int cursor, int page) {
    const std::string title = results::kRecordsEverythingText;
    TextLine title_line = line_of(glyphs_from(title, centred(title, 160)), 18 - kHalfLine, 4);
    title_line.text = white;
    title_line.background = black;
    expect_line(shot, title_line, "the view's title");
    const int row_y[2] = {62, 72};
    const std::string values[2] = {results::course_name(0), results::records_page_name(page)};
    for (int r = 0; r < 2; ++r) {
        std::vector<test_support::GlyphColumns> glyphs = glyphs_from(results::kRecordsHeadTexts[r], 29);
        for (const test_support::GlyphColumns& glyph : glyphs_from(values[r], 137)) glyphs.push_back(glyph);
        TextLine line = line_of(glyphs, row_y[r] - kHalfLine, 1);
        line.text = r == cursor ? pulsing : white;
        line.background = black;
        expect_line(shot, line,
                    "head line " + std::to_string(r) + " with the cursor on line " + std::to_string(cursor) +
                        " and page " + std::to_string(page));
    }
}

// The pages' box (the screen's frame box, made at opacity 192 of 255) lies over their texts:
// white text under it shows 255 x 63 / 255 = 63 in red and green, and the box's own blue (12 over
// black) on top of its blue; the box over black shows that blue alone.
bool near(int value, int expected) { return value >= expected - 4 && value <= expected + 4; }
bool dimmed_white(const std::uint8_t* p) { return near(p[0], 63) && near(p[1], 63) && near(p[2], 75); }
bool under_a_box(const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10; }

// Page 1 of a course's tables, its best laps: the list's name (group 27, list 0, font 11)
// centred on x 160 from line 90, then its five times one line (11) apart from line 101, each
// centred on 160; nothing is stored (an empty pak, no player's save data), so each shows the
// text of no time. All in white under the page's box.
void expect_the_best_laps(const Screenshot& shot) {
    const std::string name = results::kPageTitles[0];
    TextLine name_line = line_of(glyphs_from(name, centred(name, 160)), 90, 2);
    name_line.text = dimmed_white;
    name_line.background = under_a_box;
    expect_line(shot, name_line, "the list's name");
    const std::string time = results::kRecordsNoTime;
    for (int j = 0; j < 5; ++j) {
        TextLine line = line_of(glyphs_from(time, centred(time, 160)), 101 + 11 * j, 2);
        line.text = dimmed_white;
        line.background = under_a_box;
        expect_line(shot, line, "time " + std::to_string(j));
    }
}

// On the note menu, A (row 0, everything stored) loads the records and opens the view on table
// 0, page 0, its cursor on the table line; down moves the cursor to the page line and right
// turns the page on to the best laps; B goes back to the note menu and B again to the main menu.
TEST_F(FrontEndWalkTest, TheRecordsViewsHeadLinesNameTheTableAndThePageTurned) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                           press_once_on(kToMainMenu, raw::kDown),
                                                           press(raw::kA),
                                                           press_once_on(kToRecords, raw::kA),
                                                           {"", raw::kDown, kHoldMs, kScreenSettleMs, {}},
                                                           {"", raw::kRight, kHoldMs, kScreenSettleMs, {}},
                                                           {"", raw::kB, kHoldMs, kScreenSettleMs, {}},
                                                           {"", raw::kB, kHoldMs, kScreenSettleMs, {}}};
    walk_with_looks(steps,
                    {{4, {"page0.ppm", [](const Screenshot& shot) { expect_the_records_view(shot, 0, 0); }}},
                     {6,
                      {"page1.ppm",
                       [](const Screenshot& shot) {
                           expect_the_records_view(shot, 1, 1);
                           expect_the_best_laps(shot);
                       }}}},
                    kRecordsToMainMenu);
}

}  // namespace
}  // namespace records_screen_test
