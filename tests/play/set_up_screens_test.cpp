// The screens that set a race up, as the player sees them: the game type, race settings and
// vehicle set-up screens, screenshots of the program's window read from the X server while each
// screen is up, against where the screens' 3D rows and anchors project and what the synthetic
// game's texts put there, and the decorations the screens share.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/vehicle_shades.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/synthetic_decorations.h"
#include "tests/support/synthetic_game/synthetic_results_screens.h"
#include "tests/support/synthetic_game/synthetic_set_up_screens.h"

// A namespace of its own: the program tests are compiled together.
namespace set_up_screens_test {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
namespace set_up = test_support::set_up_screens;
using test_support::Screenshot;
using test_support::TextLine;
using test_support::synthetic_font_text::black;
using test_support::synthetic_font_text::centred;
using test_support::synthetic_font_text::glyphs_from;
using test_support::synthetic_font_text::kHalfLine;
using test_support::synthetic_font_text::line_of;
using test_support::synthetic_font_text::pulsing;
using test_support::synthetic_font_text::white;

using Colour = std::function<bool(const std::uint8_t*)>;
// The pulsing colour drawn at `alpha` of 255 over black.
Colour pulsing_at(int alpha) {
    return [alpha](const std::uint8_t* p) { return p[0] >= alpha - 5 && p[0] <= alpha + 5 && p[2] <= 5; };
}

void expect_line(const Screenshot& shot, std::vector<test_support::GlyphColumns> glyphs, int centre_y, int band,
                 const Colour& colour, const std::string& what, std::vector<test_support::GlyphColumns> unchecked = {},
                 const Colour& background = black) {
    TextLine line = line_of(std::move(glyphs), centre_y - kHalfLine, band);
    line.unchecked = std::move(unchecked);
    line.text = colour;
    line.background = background;
    const test_support::TextLineCheck check = test_support::check_text_line(shot, line);
    EXPECT_TRUE(check.shows(line)) << what << ": " << check.describe();
}

// A title in font 13 and white centred on a point, the way the screens centre theirs. The race
// settings screen's corner marks (the decorations' second pair, 8 x 8 from line 4) reach into the
// band above it.
void expect_title(const Screenshot& shot, const std::string& title, const std::string& what) {
    std::vector<test_support::GlyphColumns> marks;
    for (const test_support::decorations::Mark& mark : test_support::decorations::kSettingsMarks)
        marks.push_back({'?', mark.x, mark.x + 7});
    expect_line(shot, glyphs_from(title, centred(title, 160)), 18, 4, white, what, marks);
}

// How many window pixels of the screen's columns x0..x1 on rows y0..y1 are not black (not the
// background, when given). -1 without a screenshot, which no caller's expected count matches.
int lit_pixels(const Screenshot& shot, int x0, int x1, int y0, int y1, const Colour& background = black) {
    if (shot.width == 0) return -1;
    const test_support::PictureMapping picture(shot);
    int lit = 0;
    for (int wy = picture.window_y(y0); wy < picture.window_y(y1 + 1); ++wy)
        for (int wx = picture.window_x(x0); wx < picture.window_x(x1 + 1); ++wx)
            if (!background(shot.at(wx, wy))) ++lit;
    return lit;
}

// The decorations the screens share, as the synthetic game's data places them (worked out by hand
// in tests/support/synthetic_game/synthetic_decorations.h): the corner marks, the image "I" at its own size of 8 x
// 8 in the sprites' colour (its red stays high while it pulses) at the bottom corners of the game
// type screen and the vehicle set-up, at the top corners of the race settings screen; and the first
// of the four quads, a translucent blue band over columns 64 to 256 and lines 42.8 to 52.4, looked
// at a pixel clear of its border (lines 44 to 50, columns 66 to 253) and two pixels outside it
// (lines 40 and 54), where the screen is black.
void expect_the_decorations(const Screenshot& shot, const test_support::decorations::Mark (&places)[2],
                            const std::string& what) {
    TextLine marks;
    for (const test_support::decorations::Mark& mark : places) marks.glyphs.push_back({'I', mark.x, mark.x + 7});
    marks.top = places[0].y;
    marks.bottom = places[0].y + 7;
    marks.band = 1;
    marks.text = [](const std::uint8_t* p) { return p[0] >= 0xC0; };
    marks.background = black;
    const test_support::TextLineCheck check = test_support::check_text_line(shot, marks);
    EXPECT_TRUE(check.shows(marks)) << what << ", the corner marks: " << check.describe();
    const test_support::PictureMapping picture(shot);
    const auto at = [&](int x, int y) { return shot.at(picture.window_x(x + 0.5), picture.window_y(y + 0.5)); };
    const std::uint8_t* colour = test_support::decorations::kFirstQuadOverBlack;
    int wrong = 0;
    for (int y = 44; y <= 50; ++y)
        for (int x = 66; x <= 253; ++x)
            for (int c = 0; c < 3; ++c) wrong += std::abs(at(x, y)[c] - colour[c]) > 3;
    for (int x : {70, 100, 160, 200, 250})
        for (int y : {40, 54}) wrong += !black(at(x, y));
    EXPECT_EQ(wrong, 0) << what << ", the first decoration quad";
}

// Every screen is seen through the one view of 320 x 220 from the origin: a point (x, y, z)
// projects to (160 + 160 x / z, 110 - 160 y / z), each truncated (see the main menu's heading
// test for the factors). A title anchored at (0, 115, 200) stands on (160, 18): rows 13 to 20.
//
// The game type screen. Its title (message 40) is centred on the title model's place. Its boards
// stand in a column at x -40, depth 300, from the top 90 down, one line (spacing 20 at scale 1)
// for each type offered: with one player every type but 5, which wants a progress flag no new
// profile has, so types 0 to 4 and 6 take the lines y 90, 70, 50, 30, 10, -10. They project to
// x trunc(138.67) = 138 and to y 62, trunc(72.67) = 72, trunc(83.33) = 83, 94, trunc(104.67) =
// 104 and trunc(115.33) = 115. A type's name (group 22) starts 45 left of its board's point, at
// 93, centred vertically on it. The board under the cursor rises to a tilt of 0.6, past the
// pulse depth 0.3, and its name pulses; the others lie flat and are white. Type 5 leaves no gap.
void expect_the_game_types(const Screenshot& shot, int cursor) {
    expect_title(shot, set_up::kGameTypeTitle, "the game type screen's title");
    const int types[] = {0, 1, 2, 3, 4, 6};
    const int line_y[] = {62, 72, 83, 94, 104, 115};
    for (int line = 0; line < 6; ++line) {
        const int type = types[line];
        expect_line(shot, glyphs_from(set_up::kGameTypeNames[type], 93), line_y[line], 1,
                    type == cursor ? pulsing : white,
                    "type " + std::to_string(type) + " with the cursor on type " + std::to_string(cursor));
    }
    EXPECT_EQ(lit_pixels(shot, 93, 200, 121, 128), 0) << "a seventh line below type 6";
}

// The race settings screen. Its title (message 45) is centred on the backdrop's place. With one
// player in game type 0 on track 0 the rows are the item kinds 0, 3, 4, 5 (every game type's),
// 12 (track 0 to 5) and 17 (fewer than three players). Six rows, 20 apart at scale 1, overflow
// the band from T 40 to B -40, so the list scrolls in proportion: the cursor row c stands at
// 40 - c x 80 / 5 and row r at 40 + 4 c - 20 r. A row's alpha is 255 within the band, falls off
// over one spacing beyond it, and is 0 from there on.
//
// Cursor on row 0: the rows at 40, 20, 0, -20, -40 (at B, still 255) and -60 (alpha 0, not drawn)
// project to y trunc(88.67) = 88, trunc(99.33) = 99, 110, trunc(120.67) = 120 and trunc(131.33)
// = 131. Cursor on row 1: 44 (alpha 255 - 4 x 255 / 20 = 204), 24, 4, -16, -36 and -56 (alpha
// 51) project to trunc(86.53) = 86, trunc(97.2) = 97, trunc(107.87) = 107, trunc(118.53) = 118,
// trunc(129.2) = 129 and trunc(139.87) = 139.
//
// Each label (group 1) starts 35 left of its tile's point: the tiles at x -155, depth 300,
// project to trunc(77.33) = 77, so the labels start at 42. The synthetic labels' steady bound
// lies below every flip angle, so every label pulses, at its row's alpha. A value starts 35 left
// of its value tile's point: x 50 projects to trunc(186.67) = 186, so at 151. Only the row under
// the cursor shows one: its tile flips to 1.2, past the values' hide range (-1 .. 0.3), in which
// the other rows' tiles lie flat; the value pulses too. Row 0's is the track's name (track 0),
// row 1's (kind 3, setting 32 of a new profile: 0) the word of message 208.
struct SettingsRow {
    int y;
    int alpha;
};
void expect_the_settings(const Screenshot& shot, int cursor, const std::vector<SettingsRow>& rows,
                         const std::string& value) {
    expect_title(shot, set_up::kRaceSettingsTitle, "the race settings screen's title");
    const int kinds[] = {0, 3, 4, 5, 12, 17};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string what = "row " + std::to_string(r) + " with the cursor on row " + std::to_string(cursor);
        const Colour colour = rows[r].alpha == 255 ? Colour(pulsing) : pulsing_at(rows[r].alpha);
        std::vector<test_support::GlyphColumns> glyphs = glyphs_from(set_up::settings_item_name(kinds[r]), 42);
        if (int(r) == cursor) {
            // The label and the value pulse alike: at alpha 255 both are in the same colour.
            ASSERT_EQ(rows[r].alpha, 255) << "the test reads the cursor row's value at full alpha";
            for (const test_support::GlyphColumns& glyph : glyphs_from(value, 151)) glyphs.push_back(glyph);
        } else {
            EXPECT_EQ(lit_pixels(shot, 151, 230, rows[r].y - kHalfLine, rows[r].y + 2), 0) << what << ", a value";
        }
        expect_line(shot, glyphs, rows[r].y, 1, colour, what);
    }
}

// The vehicle set-up with one player. The player's name (the note's; font 13, white) is centred,
// fitted to 140, on the panel's fixed part 38, placed at (0, 115 / L, 200 / L): on (160, 18).
//
// Below it the item boards' texts. Eight items are offered: 0 to 6, and 11 (the port's memory is
// expanded). The boards stand at depth 15, a line (40 x S, S = 0.046875) 1.875 apart, in a
// window from T 3.5 down to B -4.0: seven lines (13.125) overflow its 7.5, so the list scrolls
// in proportion, by 7.5 c / 7 for the cursor on item c, and item r stands at
// 3.5 - 7.5 c / 7 + 1.875 (c - r). A board's alpha is 255 within the window and falls off over
// one line beyond it.
//
// Cursor on item 0: items 0 to 4 at 3.5, 1.625, -0.25, -2.125 and -4.0 (at B, still 255) project
// to y trunc(110 - 160 y / 15) = trunc(72.67) = 72, 92, 112, 132 and 152; item 5, a line below B,
// has alpha 0 and is not drawn. Cursor on item 1: items 0 to 5 at 4.30 (alpha 255 - 0.80 x 255 /
// 1.875, about 145), 2.43, 0.55, -1.32, -3.20 and -5.07 (about 109) project to 64.09, 84.09 and so
// on, to 164.09.
//
// Each label (group 2) starts S x 45 x 300 / 15 = 42.19 left of its board's point: the boards at
// x -120 S = -5.625 project to 100, so the labels start at trunc(57.81) = 57. The values stand on
// the second boards, at 120 S, which project to 220, from S x 50 x 300 / 15 = 46.875 left of it:
// at 173. Item 0's value is the chosen vehicle's name from the vehicles' name table: a new
// profile's vehicle, 2 (every game type's second type byte), the list's third; another vehicle's
// name in that place fails the check. Items 1 to 6 show the value their tables' byte (0)
// chooses. The board under the cursor is tilted to 1.2, past the texts' pulse depth 0.3, and its label and value pulse; the others
// lie flat and are white; each at its board's alpha.
//
// Behind the boards the screen's preview draws the chosen vehicle (its model is the vehicle's
// number: the set-up's vehicle list holds the models in order) and its larger copy, from the
// middle of the screen out over the items' labels and values: the synthetic game leaves the
// preview's motion (its turn, tilt and heights) at zero, so the body stands square at the
// screen's middle, and its copy, placed at zero distance, spreads across the view. Where no
// board draws, the screen is black or shows that vehicle (its body's colour lit, its band, its
// wheels); a translucent board's text shows its alpha of white over either. No other colour
// passes: a text that stands where no glyph should is still white, another vehicle's preview
// another colour. The legend's columns, left of 56, lie outside the preview's reach.
constexpr int kChosenVehicle = 2;
bool black_or_preview(const std::uint8_t* p) {
    return black(p) || test_support::vehicle_shades::shows_model(p, kChosenVehicle);
}
Colour white_at(int alpha) {
    const double a = alpha;
    return [a](const std::uint8_t* p) {
        return test_support::vehicle_shades::shows_model(p, kChosenVehicle, {{a, a, a}, 1.0 - a / 255.0});
    };
}
struct ItemRow {
    int y;
    int alpha;
};
std::vector<test_support::GlyphColumns> item_glyphs(std::uint32_t item, int vehicle) {
    std::vector<test_support::GlyphColumns> glyphs = glyphs_from(set_up::vehicle_item_name(item), 57);
    const std::string value = item == 0 ? set_up::kVehicleNames[vehicle] : set_up::vehicle_item_value(item, 0);
    for (const test_support::GlyphColumns& glyph : glyphs_from(value, 173)) glyphs.push_back(glyph);
    return glyphs;
}

// With one player, outside the time trial, the legend stands at the screen's left: line i's text
// (group 13's at i) from column 10, its rows from y = 2 i s + 48 - 11 down (font 12's line
// height 11; the legend leaves the vertical alignment at the top), s an eighth of the legend
// image's height: the synthetic game's is 432 high, s = 54, so line 0's rows are 37 to 44 and
// line 1's 145 to 152, in white; lines 2 and 3 (253 and 361) are below the screen. Between and
// below them the legend's columns stay black down to the corner mark on line 200. The item rows
// reach the legend's lines, whose columns their checks leave to the legend's.
constexpr int kLegendLeft = 10;
constexpr int kLegendLines[] = {37, 145};
constexpr int kLegendRight = 55;  // the legend's columns, clear of the item labels from 57
void expect_the_legend(const Screenshot& shot, const std::string& what) {
    for (std::uint32_t i = 0; i < std::size(kLegendLines); ++i)
        expect_line(shot, glyphs_from(set_up::legend_line(i), kLegendLeft), kLegendLines[i] + kHalfLine, 1, white,
                    what + ", the legend's line " + std::to_string(i), {{'|', kLegendRight + 1, 319}});
    EXPECT_EQ(lit_pixels(shot, 0, kLegendRight, kLegendLines[0] + 9, kLegendLines[1] - 2), 0)
        << what << ", the legend between its first two lines";
    EXPECT_EQ(lit_pixels(shot, 0, kLegendRight, kLegendLines[1] + 9, 197), 0)
        << what << ", the legend below its second line";
}
void expect_the_vehicle_set_up(const Screenshot& shot, const std::string& player, int cursor,
                               const std::vector<ItemRow>& rows) {
    expect_title(shot, player, "the player's name on the vehicle set-up");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto item = static_cast<std::uint32_t>(r);
        const bool under = int(r) == cursor;
        const int alpha = rows[r].alpha;
        const Colour colour = under ? (alpha == 255 ? Colour(pulsing) : pulsing_at(alpha))
                                    : (alpha == 255 ? Colour(white) : white_at(alpha));
        expect_line(shot, item_glyphs(item, kChosenVehicle), rows[r].y, 1, colour,
                    "item " + std::to_string(r) + " with the cursor on item " + std::to_string(cursor),
                    {{'|', 0, kLegendRight}}, black_or_preview);
    }
    expect_the_legend(shot, "the cursor on item " + std::to_string(cursor));
    // The next vehicle's name, whose glyphs are as many but other letters, is not what shows.
    TextLine other = line_of(item_glyphs(0, kChosenVehicle + 1), rows[0].y - kHalfLine, 1);
    other.text = [](const std::uint8_t* p) { return !black_or_preview(p); };
    other.background = black_or_preview;
    EXPECT_FALSE(test_support::check_text_line(shot, other).shows(other))
        << "vehicle " << kChosenVehicle + 1 << "'s name stands as item 0's value";
    // The next item's line, a line below the last one drawn.
    const int next = rows.back().y + 20;
    EXPECT_EQ(lit_pixels(shot, 57, 260, next - kHalfLine, next + 2, black_or_preview), 0)
        << "an item below the window with the cursor on item " << cursor;
}

// One run from a note on the pak to the race's start: the save list (down twice passes the port
// selector, A chooses the note), then on the game type screen down (to type 1) and up (back to
// type 0) and A; on the race settings screen down (to row 1) and A; on the vehicle set-up down (to
// item 1, a part item, under which the set-up's part previews run) and A, which asks for the race.
// The window is read before the presses on each screen, until it shows what the screen should;
// the first look at each screen also finds its decorations, and both looks at the vehicle set-up
// its legend.
TEST_F(FrontEndWalkTest, TheSetUpScreensTextsStandWhereTheirRowsAndAnchorsProject) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    const std::string player = "SET";
    write_pak(pak_with_the_games_note(player));
    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    const std::size_t types = steps.size();
    steps.push_back(press_once_on(kToGameType, raw::kDown));
    steps.push_back({"", raw::kUp, kHoldMs, kScreenSettleMs, {}});
    steps.push_back(press(raw::kA));
    const std::size_t settings = steps.size();
    steps.push_back(press_once_on(kToRaceSettings, raw::kDown));
    steps.push_back({"", raw::kA, kHoldMs, kScreenSettleMs, {}});
    const std::size_t vehicle = steps.size();
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kDown));
    steps.push_back({"", raw::kA, kHoldMs, kScreenSettleMs, {}});
    const auto decorated = [](const test_support::decorations::Mark(&marks)[2], const std::string& what,
                              std::function<void(const Screenshot&)> rest) {
        return [&marks, what, rest](const Screenshot& shot) {
            expect_the_decorations(shot, marks, what);
            rest(shot);
        };
    };
    const test_support::ProgramRun run = walk_with_looks(
        steps,
        {{types,
          {"type0.ppm", decorated(test_support::decorations::kPlainMarks, "the game type screen",
                                  [](const Screenshot& shot) { expect_the_game_types(shot, 0); })}},
         {types + 1, {"type1.ppm", [](const Screenshot& shot) { expect_the_game_types(shot, 1); }}},
         {settings,
          {"row0.ppm", decorated(test_support::decorations::kSettingsMarks, "the race settings screen",
                                 [](const Screenshot& shot) {
                                     expect_the_settings(shot, 0,
                                                         {{88, 255}, {99, 255}, {110, 255}, {120, 255}, {131, 255}},
                                                         test_support::results_screens::course_name(0));
                                     EXPECT_EQ(lit_pixels(shot, 42, 120, 137, 144), 0)
                                         << "row 5, at alpha 0, drawn with the cursor on row 0";
                                 })}},
         {settings + 1,
          {"row1.ppm",
           [](const Screenshot& shot) {
               expect_the_settings(shot, 1, {{86, 204}, {97, 255}, {107, 255}, {118, 255}, {129, 255}, {139, 51}},
                                   "TIME");
           }}},
         {vehicle,
          {"vehicle0.ppm", decorated(test_support::decorations::kPlainMarks, "the vehicle set-up",
                                     [&player](const Screenshot& shot) {
                                         expect_the_vehicle_set_up(
                                             shot, player, 0,
                                             {{72, 255}, {92, 255}, {112, 255}, {132, 255}, {152, 255}});
                                     })}},
         {vehicle + 1,
          {"vehicle1.ppm",
           [&player](const Screenshot& shot) {
               expect_the_vehicle_set_up(shot, player, 1,
                                         {{64, 145}, {84, 255}, {104, 255}, {124, 255}, {144, 255}, {164, 109}});
           }}}},
        "GUEST_GAME_MODE: 0x00000100 -> 0x00040000");
    // With the cursor on the part item the previews make the anchor and the eleven pieces on
    // the player's vehicle: every one of them finds its object, so from the press to the race's
    // request no node is refused (without the part names the anchor was refused every frame, and
    // each piece once).
    const std::string& output = run.standard_output;
    const std::size_t set_up = output.find(kToVehicleSetUp);
    const std::size_t down = output.find("NATIVE_INPUT: ", set_up);
    const std::size_t press = output.find("buttons=" + std::to_string(raw::kDown) + " ", down);
    const std::size_t request = output.find("GUEST_GAME_MODE: 0x00000100 -> 0x00040000", press);
    ASSERT_NE(request, std::string::npos) << output;
    const std::string on_the_part_item = output.substr(press, request - press);
    EXPECT_FALSE(has(on_the_part_item, "SCENE_NODE_REFUSED")) << on_the_part_item;
}

}  // namespace
}  // namespace set_up_screens_test
