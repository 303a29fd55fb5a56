// The screens after a race as the player sees them: a run names a note, races, quits the race
// from its pause menu and goes through the results pages and the menu after them back to the
// main menu; screenshots of the program's window, read from the X server while each page is up,
// are compared with what the synthetic game's data puts where on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/play/scene_shades.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/vehicle_shades.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/synthetic_results_screens.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
namespace results = test_support::results_screens;
using test_support::GlyphColumns;
using test_support::Screenshot;
using test_support::TextLine;
using test_support::synthetic_font_text::centred;
using test_support::synthetic_font_text::glyphs_from;
using test_support::synthetic_font_text::line_of;
using test_support::synthetic_font_text::width_of;

// The modes of the run: start-up to the game type screen, race settings, vehicle set-up, the
// race's start-up phases and the race, its end, the results, the menu after them, the front
// end's start and the main menu.
const std::vector<std::string> kModes = {
    "0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004",
    "0x00000004 -> 0x00000010", "0x00000010 -> 0x00000020", "0x00000020 -> 0x00000040", "0x00000040 -> 0x00000080",
    "0x00000080 -> 0x00000100", "0x00000100 -> 0x00040000", "0x00040000 -> 0x00080000", "0x00080000 -> 0x00200000",
    "0x00200000 -> 0x00100000", "0x00100000 -> 0x00400000", "0x00400000 -> 0x01000000", "0x01000000 -> 0x02000000",
    "0x02000000 -> 0x00800000", "0x00800000 -> 0x00000004", "0x00000004 -> 0x00000010"};

void append(std::vector<GlyphColumns>& to, const std::vector<GlyphColumns>& glyphs) {
    to.insert(to.end(), glyphs.begin(), glyphs.end());
}

bool near(int value, int expected) { return value >= expected - 4 && value <= expected + 4; }

// The pages lie over the race's last frame, on track 0, a scenic track (tests/play/scene_shades.h):
// the sky above the horizon, the grass, the road and the trees below and round it, and the
// vehicles: the player's, which the chase camera follows from behind, stands nearest, in the lower
// middle of the frame; the computer vehicles stand ahead on the grid, further off, nearer the
// horizon, where they cross the results page's first line and the lap table's first rows.
namespace shades = test_support::vehicle_shades;
namespace scene = test_support::scene_shades;

// The pages' frame boxes are translucent (opacity 176 of 255) and lie over their texts: white
// text under a box shows 255 x 79 / 255 = 79 in red and green, and the box's own blue (11 over
// black) on top; the box shows that blue and 79 / 255 of the scene's colour. The box's frame
// lines are blue too, of their own strength: under a box the red and green are 79 / 255 of the
// scene's, the blue is the box's. Under a box no colour of the scene shows as the texts do: the
// cream edge lines, the only ones as bright in red and green, hold far less blue than the texts.
bool dimmed_white(const std::uint8_t* p) { return near(p[0], 79) && near(p[1], 79) && near(p[2], 90); }
bool bare_frame(const std::uint8_t* p) { return scene::shows_the_scene(p); }
// A box's text line reaches past the box's sides, where the frame shows bare, and where the two
// meet the window's scaling filter mixes them: as a box adds blue alone, in red and green the
// pixel shows a shade of the scene, under the box, bare or between.
bool under_or_beside_a_box(const std::uint8_t* p) { return scene::shows_the_scene(p, shades::kBare, false); }
bool white(const std::uint8_t* p) { return p[0] >= 250 && p[1] >= 250 && p[2] >= 250; }

// The table's cells are painted at alpha 192 over the frame: player colour 0 (0, 0, 128) shows
// as (0, 0, 96) and 63 / 255 of the scene's colour besides (no colour of the scene comes through
// with a blue as strong as the cell's own); the header and label cells are black, and show 63 /
// 255 of the scene's colour alone. Beside and below the table the frame shows bare, never a
// cell's blue.
constexpr std::uint8_t kPlayerZeroCell[3] = {0, 0, 96};
constexpr double kThroughACell = 63.0 / 255.0;
bool player_zero_cell(const std::uint8_t* p) {
    return (p[0] == 0 && p[1] == 0 && p[2] == kPlayerZeroCell[2]) ||
           scene::shows_the_scene(p, {{0, 0, double(kPlayerZeroCell[2])}, kThroughACell});
}
bool black_cell(const std::uint8_t* p) { return scene::shows_the_scene(p, {{}, kThroughACell}); }
bool cell_or_black(const std::uint8_t* p) { return black_cell(p) || player_zero_cell(p); }
// A row's text line reaches past the table's sides, where the frame shows bare.
bool cell_or_frame(const std::uint8_t* p) { return cell_or_black(p) || bare_frame(p); }

void expect_line(const Screenshot& shot, const TextLine& line, const std::string& what) {
    const test_support::TextLineCheck check = test_support::check_text_line(shot, line);
    EXPECT_TRUE(check.shows(line)) << what << ": " << check.describe();
}

// The default lines of page 0 of a course with no records, as the results pages make them: a
// generator seeded with the course's base time times the seed factor, one draw choosing each
// line's name among the 55 default entrants, one adding up to 0.999 s to the running time.
struct DefaultLine {
    std::string name;
    std::string time;
};
std::vector<DefaultLine> default_lines(int track) {
    float t = results::base_time(track);
    auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(t * results::kSeedFactor));
    const auto draw = [&x] {
        x = x * 1103515245u + 12345u;
        return (x >> 16) & 0x7FFFu;
    };
    std::vector<DefaultLine> lines;
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t entrant = draw() % results::kEntrants;
        t += static_cast<float>(draw() % 1000) / 1000.0f;
        const auto seconds = static_cast<std::uint32_t>(t);
        const auto thousandths = static_cast<std::uint32_t>(1000.0f * t) % 1000;
        char time[32];
        std::snprintf(time, sizeof time, "%u:%02u.%03u", seconds / 60, seconds % 60, thousandths);
        lines.push_back({results::kEntrantNames[entrant % results::kEntrantNames.size()], time});
    }
    return lines;
}

// Page 0 of the results (the best laps of the course just driven, track 0): the page's title
// centred on x 160 from line 10 in the title box; line i's name from (69, 80 + 24 i) and its
// time ending at x 304 on the same lines, all under the page's box. The ranks (from x 16) are
// left out of the check.
void expect_the_results_page(const Screenshot& shot) {
    const std::string title = results::kPageTitles[0];
    TextLine title_line = line_of(glyphs_from(title, centred(title, 160)), 10, 3);
    title_line.text = dimmed_white;
    title_line.background = under_or_beside_a_box;
    expect_line(shot, title_line, "the page's title");
    const std::vector<DefaultLine> lines = default_lines(0);
    for (int i = 0; i < 5; ++i) {
        std::vector<GlyphColumns> glyphs = glyphs_from(lines[i].name, 69);
        append(glyphs, glyphs_from(lines[i].time, 304 - width_of(lines[i].time)));
        TextLine line = line_of(glyphs, 80 + 24 * i, 2);
        line.unchecked = {{'#', 16, 40}};
        line.text = dimmed_white;
        line.background = under_or_beside_a_box;
        expect_line(shot, line, "line " + std::to_string(i) + " (" + lines[i].name + " " + lines[i].time + ")");
    }
}

// Whether every pixel of the window that shows the screen's rows y0..y1 and columns x0..x1
// (inclusive, inset by a pixel from the rectangle's edges) passes `colour`.
::testing::AssertionResult rectangle_is(const Screenshot& shot, int x0, int y0, int x1, int y1,
                                        bool (*colour)(const std::uint8_t*)) {
    const test_support::PictureMapping picture(shot);
    for (int y = picture.window_y(y0) + 2; y < picture.window_y(y1 + 1) - 1; ++y) {
        for (int x = picture.window_x(x0) + 2; x < picture.window_x(x1 + 1) - 1; ++x) {
            const std::uint8_t* p = shot.at(x, y);
            if (!colour(p))
                return ::testing::AssertionFailure()
                       << "window " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
    return ::testing::AssertionSuccess();
}

// The menu after the results, page 1, for the one player of game type 0: the title centred on
// x 160 from line 12 under its box; the standings table of four columns (the race has more
// than one vehicle) of 60 x 14 cells from x 40 and y 36, two rows (the header and place 1):
// the header and label cells black, the data cells of place 1 (player 0) in player colour 0;
// the header texts TIME, BEST and the vehicle column's, and in row 1 the player's name, the
// "no time" text twice (no lap was driven) and vehicle text 0, each centred on its cell in
// white; below the table nothing; the menu's items from line 118, 11 lines apart, the first
// (item 0, an empty text) taking its line, under the menu's box.
void expect_the_menu_page(const Screenshot& shot) {
    const std::string title = results::kMenuTitleText;
    TextLine title_line = line_of(glyphs_from(title, centred(title, results::kMenuTitleX)), results::kMenuTitleY, 3);
    title_line.text = dimmed_white;
    title_line.background = under_or_beside_a_box;
    expect_line(shot, title_line, "the menu's title");

    constexpr int x0 = 40, y0 = 36, kCell = 60, kRow = 14;
    for (int c = 1; c < 4; ++c) {
        EXPECT_TRUE(rectangle_is(shot, x0 + kCell * c, y0, x0 + kCell * c + kCell - 1, y0 + 1, black_cell))
            << "header cell " << c << ", above its text";
        EXPECT_TRUE(
            rectangle_is(shot, x0 + kCell * c, y0 + kRow, x0 + kCell * c + kCell - 1, y0 + kRow + 1, player_zero_cell))
            << "row 1, cell " << c << ", above its text";
        EXPECT_TRUE(rectangle_is(shot, x0 + kCell * c, y0 + 2 * kRow - 2, x0 + kCell * c + kCell - 1, y0 + 2 * kRow - 1,
                                 player_zero_cell))
            << "row 1, cell " << c << ", below its text";
        EXPECT_TRUE(
            rectangle_is(shot, x0 + kCell * c + 1, y0 + kRow, x0 + kCell * c + 6, y0 + 2 * kRow - 1, player_zero_cell))
            << "row 1, cell " << c << ", its left end";
    }
    EXPECT_TRUE(rectangle_is(shot, x0, y0 + kRow, x0 + kCell - 1, y0 + kRow + 1, black_cell)) << "row 1's label cell";
    EXPECT_TRUE(rectangle_is(shot, x0 - 20, y0 + kRow, x0 - 2, y0 + 2 * kRow - 1, bare_frame)) << "left of the table";
    EXPECT_TRUE(rectangle_is(shot, x0 + 4 * kCell + 1, y0, x0 + 4 * kCell + 20, y0 + 2 * kRow - 1, bare_frame))
        << "right of the table";
    EXPECT_TRUE(rectangle_is(shot, x0, y0 + 2 * kRow + 1, x0 + 4 * kCell - 1, y0 + 3 * kRow, bare_frame))
        << "below the table: no other row";

    const auto row_texts = [&](const std::vector<std::string>& texts, int row) {
        std::vector<GlyphColumns> glyphs;
        for (int c = 0; c < 4; ++c) {
            if (!texts[c].empty()) append(glyphs, glyphs_from(texts[c], centred(texts[c], x0 + kCell * c + 30)));
        }
        // Centred on the cell's middle line, y + 7: a line of 11 starts 5 above it.
        return line_of(glyphs, y0 + kRow * row + 7 - 5, 2);
    };
    TextLine header = row_texts({"", "TIME", "BEST", "PLACES"}, 0);
    header.text = white;
    header.background = cell_or_frame;
    expect_line(shot, header, "the table's header");
    // The last cell names the player's place in the race (group 54, one text a place): the
    // vehicles stand on the grid and the race is quit, so the place is the one the grid gave.
    std::string shown;
    for (const std::string& text : results::place_texts()) {
        TextLine place = row_texts({kTypedName, results::kNoTimeText, results::kNoTimeText, text}, 1);
        place.text = white;
        place.background = cell_or_frame;
        if (test_support::check_text_line(shot, place).shows(place)) shown = text;
    }
    EXPECT_FALSE(shown.empty()) << "place 1 does not show the name, no times and one of the places' texts";

    int y = 118 + 11;  // item 0's line holds an empty text
    for (const char* item : {"RETRY", "VEHICLE", "TYPE", "QUIT"}) {
        TextLine line = line_of(glyphs_from(item, centred(item, results::kMenuTitleX)), y, 1);
        line.text = dimmed_white;
        line.background = under_or_beside_a_box;
        expect_line(shot, line, std::string("menu item ") + item);
        y += 11;
    }
}

// The menu's sub-page (item 0), the lap-time table of the one player in a race of three laps (a
// new profile's lap setting): two columns of 60 x 16 cells centred on x 160 (from x 100) and
// six rows centred on y 110 (from y 62); the header row, the total and best rows, a black band
// of 8 lines, then a row per lap. The player's cells in player colour 0, the rest black; the
// player's name on the header, the labels TIME and BEST, then the lap format with the lap's
// number, and the "no time" text in every data cell (no lap was driven); every text in white,
// centred on its cell's middle line (y + 8).
void expect_the_lap_table(const Screenshot& shot) {
    constexpr int x0 = 100, y0 = 62, kCell = 60, kRow = 16, kBand = 8;
    const auto row_y = [&](int r) { return y0 + kRow * r + (r >= 3 ? kBand : 0); };
    for (int r = 1; r < 6; ++r) {
        EXPECT_TRUE(rectangle_is(shot, x0 + kCell, row_y(r), x0 + 2 * kCell - 1, row_y(r) + 1, player_zero_cell))
            << "row " << r << "'s cell, above its text";
        EXPECT_TRUE(rectangle_is(shot, x0, row_y(r), x0 + kCell - 1, row_y(r) + 1, black_cell))
            << "row " << r << "'s label cell, above its text";
    }
    EXPECT_TRUE(rectangle_is(shot, x0 + kCell, row_y(0), x0 + 2 * kCell - 1, row_y(0) + 1, black_cell)) << "the header";
    EXPECT_TRUE(rectangle_is(shot, x0, y0 + 3 * kRow, x0 + 2 * kCell - 1, y0 + 3 * kRow + kBand - 1, black_cell))
        << "the band";
    EXPECT_TRUE(rectangle_is(shot, x0 + 2 * kCell + 1, y0, x0 + 2 * kCell + 30, row_y(6) - 1, bare_frame))
        << "right of the table";
    EXPECT_TRUE(rectangle_is(shot, x0, row_y(6) + 1, x0 + 2 * kCell - 1, row_y(6) + kRow, bare_frame))
        << "below the table: no other row";
    char lap[3][16];
    for (int n = 0; n < 3; ++n) std::snprintf(lap[n], sizeof lap[n], results::kLapFormat, n + 1);
    const std::vector<std::vector<std::string>> texts = {{"", kTypedName},
                                                         {"TIME", results::kNoTimeText},
                                                         {"BEST", results::kNoTimeText},
                                                         {lap[0], results::kNoTimeText},
                                                         {lap[1], results::kNoTimeText},
                                                         {lap[2], results::kNoTimeText}};
    for (int r = 0; r < 6; ++r) {
        std::vector<GlyphColumns> glyphs;
        for (int c = 0; c < 2; ++c) {
            const std::string& text = texts[r][c];
            if (!text.empty()) append(glyphs, glyphs_from(text, centred(text, x0 + kCell * c + 30)));
        }
        TextLine line = line_of(glyphs, row_y(r) + 8 - 5, 2);
        line.text = white;
        line.background = cell_or_frame;
        expect_line(shot, line, "lap table row " + std::to_string(r));
    }
}

// A run names a note (its profile's name is the one the standings show) and goes on with it
// through the race settings and the vehicle set-up (track 0, the first vehicle) into the race;
// start pauses it, up moves to quit and A quits. The results come with page 0 of the course's
// best laps, which no one has driven: five default lines. A closes them and the menu after the
// results comes with its cursor on item 0, which A opens: the lap-time table; A goes back to the
// menu, up moves its cursor round to the last item and A leaves for the front end, where the
// main menu comes again. Each page is read from the window before the
// press that leaves it.
TEST_F(FrontEndWalkTest, TheResultsPagesAndTheMenuAfterThemShowTheirTablesAndTexts) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = naming_the_note(pak());
    steps.push_back(press_once_on(kToGameType, raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    quit_the_race(steps);
    const std::size_t results_page = steps.size();
    steps.push_back(press_once_on(kToResults, raw::kA));
    const std::size_t menu_page = steps.size();
    steps.push_back(press_once_on(kToAfterResults, raw::kA));
    const std::size_t laps_page = steps.size();
    steps.push_back({"", raw::kA, kHoldMs, kScreenSettleMs, {}});
    steps.push_back({"", raw::kUp, kHoldMs, kScreenSettleMs, {}});
    steps.push_back(press(raw::kA));
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes&) { return true; },
        {{results_page, "results.ppm"}, {menu_page, "menu.ppm"}, {laps_page, "laps.ppm"}}, kToMainMenu);

    EXPECT_EQ(test_support::mode_changes(run.standard_output), kModes) << run.standard_output;
    expect_the_results_page(test_support::read_screenshot(scratch_ / "results.ppm"));
    expect_the_menu_page(test_support::read_screenshot(scratch_ / "menu.ppm"));
    expect_the_lap_table(test_support::read_screenshot(scratch_ / "laps.ppm"));
}

}  // namespace
