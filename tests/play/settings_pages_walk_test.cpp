// Walks through the settings pages the way a player does, each run the game program with a time
// limit and a scripted player that presses once each screen is on: the options page, on the front
// end and in the race, and the race's control assignment page show their rows and the cursor's row
// where the pages place them, the front end's options page its pointer beside the cursor's row;
// the screen position page shows its test chart, shifts the picture and the next note keeps the
// shift; and a pak that becomes unusable while the game runs brings up a message page, whose texts
// stand where its layout puts them, that a press answers, after which the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/play/race_instruments_picture.h"
#include "tests/play/scene_shades.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/control_code_icons.h"
#include "tests/support/synthetic_game/synthetic_menu_pointer.h"

// A namespace of its own: the program tests are compiled together.
namespace settings_pages_walk_test {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
namespace sfont = test_support::synthetic_font_text;
using test_support::synthetic_font_text::black;
using test_support::synthetic_font_text::pulsing;
using test_support::synthetic_font_text::white;

// The settings that keep the picture's shifts: the page's first row steps setting 20, its second
// row setting 19, each from -32 to 32. A new profile has both at 0.
constexpr unsigned kFirstShift = 20;
constexpr unsigned kSecondShift = 19;

// The modes of a walk from the start-up through the main menu's entries `modes` and back from
// each, then on through the save selection to the game type screen.
std::vector<std::string> modes_through(const std::vector<std::string>& modes) {
    std::vector<std::string> changes = {"0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002",
                                        "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004",
                                        "0x00000004 -> 0x00000010"};
    for (const std::string& mode : modes) {
        changes.push_back("0x00000010 -> " + mode);
        changes.push_back(mode + " -> 0x00000010");
    }
    changes.push_back("0x00000010 -> 0x00000020");
    changes.push_back("0x00000020 -> 0x00000040");
    return changes;
}

// The screen position page's test chart as the player sees it: its fill rectangles stand where
// the page puts them on the 320-wide screen, under the translucent frame box from (20, 136) to
// (300, 204), which dims them alike. Looked at in the middle of each rectangle (the box's fill
// dims but keeps their order): a white one from (24, 160) to (56, 180) above a black one to
// (56, 200), a red one from (56, 160) to (104, 200) (the white one's right edge its left one), a
// green one from (136, 160) to (184, 200) and a blue one from (216, 160) to (264, 200), a white
// one right of it; on the row above, the grey ramp from (32, 140) in 32 steps 8 wide, 8 levels
// apart, so step 29 is well lighter than step 2.
void expect_the_test_chart(const test_support::Screenshot& shot) {
    ASSERT_GT(shot.width, 0) << "no screenshot";
    const test_support::PictureMapping mapping(shot);
    const auto pixel = [&](int x, int y) { return shot.at(mapping.window_x(x + 0.5), mapping.window_y(y + 0.5)); };
    const auto sum = [](const std::uint8_t* p) { return int(p[0]) + p[1] + p[2]; };
    const auto dominant = [](const std::uint8_t* p, int channel) {
        return p[channel] >= 0x40 && p[channel] > p[(channel + 1) % 3] + 0x30 &&
               p[channel] > p[(channel + 2) % 3] + 0x30;
    };
    EXPECT_TRUE(dominant(pixel(80, 180), 0)) << "red rectangle";
    EXPECT_TRUE(dominant(pixel(160, 180), 1)) << "green rectangle";
    EXPECT_TRUE(dominant(pixel(240, 180), 2)) << "blue rectangle";
    EXPECT_GT(sum(pixel(40, 170)), sum(pixel(40, 190)) + 3 * 0x40) << "white above black";
    // The edges, three pixels either side: white to red at x 56, blue to white at x 264.
    EXPECT_TRUE(dominant(pixel(59, 165), 0) && !dominant(pixel(53, 165), 0)) << "the red rectangle's left edge";
    EXPECT_GT(sum(pixel(53, 165)), sum(pixel(59, 165))) << "white left of the red rectangle";
    EXPECT_TRUE(dominant(pixel(261, 165), 2) && !dominant(pixel(267, 165), 2)) << "the blue rectangle's right edge";
    EXPECT_GT(sum(pixel(267, 165)), sum(pixel(261, 165))) << "white right of the blue rectangle";
    EXPECT_GT(sum(pixel(32 + 8 * 29 + 4, 150)), sum(pixel(32 + 8 * 2 + 4, 150)) + 3 * 0x40) << "grey ramp";
}

// What a look at a page must find: lines of text, each named for the failure message.
struct PageLine {
    std::string what;
    test_support::TextLine line;
};
using PageLook = std::vector<PageLine>;

bool shows_every_line(const test_support::Screenshot& shot, const PageLook& look) {
    for (const PageLine& line : look) {
        if (!test_support::check_text_line(shot, line.line).shows(line.line)) return false;
    }
    return true;
}

void expect_every_line(const test_support::Screenshot& shot, const PageLook& look, const std::string& page) {
    for (const PageLine& line : look) {
        const test_support::TextLineCheck check = test_support::check_text_line(shot, line.line);
        EXPECT_TRUE(check.shows(line.line)) << page << ", " << line.what << ": " << check.describe();
    }
}

// The looks of one walk by screenshot file, and a check for the walk to take a screenshot again
// until it shows its look (the frame after a press may come late on a busy machine).
using PageLooks = std::map<std::string, PageLook>;
std::function<bool(const std::filesystem::path&)> showing(const PageLooks& looks) {
    return [&looks](const std::filesystem::path& file) {
        const auto look = looks.find(file.filename().string());
        return look == looks.end() || shows_every_line(test_support::read_screenshot(file), look->second);
    };
}

void expect_the_looks(const std::filesystem::path& folder, const PageLooks& looks) {
    for (const auto& [file, look] : looks) expect_every_line(test_support::read_screenshot(folder / file), look, file);
}

// A text at `left` from line `top`, in the colour `text` on the `background`, `band` lines above
// and below clear of anything else.
PageLine text_line(const std::string& what, const std::string& text, int left, int top, int band,
                   const std::function<bool(const std::uint8_t*)>& colour,
                   const std::function<bool(const std::uint8_t*)>& background) {
    test_support::TextLine line = sfont::line_of(sfont::glyphs_from(text, left), top, band);
    line.text = colour;
    line.background = background;
    return {what + " \"" + text + "\"", line};
}

// A label and a value on one line.
PageLine row_line(const std::string& what, const std::string& label, int label_left, const std::string& value,
                  int value_left, int top, int band, const std::function<bool(const std::uint8_t*)>& colour,
                  const std::function<bool(const std::uint8_t*)>& background) {
    PageLine line = text_line(what, label, label_left, top, band, colour, background);
    for (const test_support::GlyphColumns& glyph : sfont::glyphs_from(value, value_left))
        line.line.glyphs.push_back(glyph);
    line.what += " \"" + value + "\"";
    return line;
}

// The options page's entries 1 to 13 (entry 0, the language, is not offered: the synthetic game
// has one text bank): the label the synthetic text bank gives each, and the setting it switches.
struct OptionsEntry {
    const char* label;
    unsigned setting;
};
constexpr OptionsEntry kOptionsEntries[14] = {
    {"LANGUAGE", 16}, {"VIBRATION", 10}, {"MIRROR", 0}, {"GHOSTS", 1}, {"MAP", 2},   {"RADAR", 3},  {"CLOCK", 4},
    {"SPEED", 5},     {"GEARS", 6},      {"PLACES", 7}, {"LAPS", 8},   {"NAMES", 9}, {"HINTS", 18}, {"SUBTITLES", 11}};
constexpr int kFirstOffered = 1;
constexpr int kOptionsEntryCount = 14;
constexpr int kOffered = kOptionsEntryCount - kFirstOffered;
// An option's value as its choice group (16) names it.
std::string option_value(int value) { return value == 0 ? "OFF" : "ON"; }

// The synthetic font's line height: 11 for every font number.
constexpr int kLineHeight = 11;

// Colours under the race pages' boxes (made at opacity 176 of 255): a text colour c shows
// c x 79 / 255 with the box's own blue, 11, on top of its blue; the box over the black screen its
// blue alone. The plain colour (white) shows (79, 79, 90); the pulsing colour, which runs from
// yellow to red, (79, 0 to 79, 11).
bool near(int value, int expected) { return value >= expected - 4 && value <= expected + 4; }
bool boxed_white(const std::uint8_t* p) { return near(p[0], 79) && near(p[1], 79) && near(p[2], 90); }
bool boxed_pulse(const std::uint8_t* p) { return near(p[0], 79) && p[1] <= 83 && near(p[2], 11); }
bool boxed_grey(const std::uint8_t* p) { return near(p[0], 20) && near(p[1], 79) && near(p[2], 31); }  // colour 3

// The pages lie over the paused race's frame. The race is on track 0, a scenic track: the frame
// holds its sky, grass, road and trees and the vehicles (tests/play/scene_shades.h), which stand
// across the pages' rows and reach past the boxes' sides. Under a box the scene shows 79 / 255 of
// its red and green; its blue joins the box's own, which the box's frame lines make stronger, so
// blue is not looked at there. Beside a box the frame shows bare. A row's line takes no pixel in
// its own text's colour for the background, wherever it stands.
namespace scene = test_support::scene_shades;
// Under a box, its blue edges too.
bool under_a_box(const std::uint8_t* p) { return scene::shows_the_scene(p, scene::kUnderAFrameBox, false); }
using Colour = std::function<bool(const std::uint8_t*)>;
Colour under_or_beside_a_box_but_not(Colour text) {
    return [text](const std::uint8_t* p) { return !text(p) && (under_a_box(p) || scene::shows_the_scene(p)); };
}

// A paused race still draws its instruments over the view, in the view's top lines: the speed
// readout's digits over their unlit eights and its unit, and the gear's label and figure (hidden
// with the automatic gearbox). What they show is the instruments' walks' to check.
const test_support::race_instruments::Picture& the_paused_instruments() {
    static const test_support::race_instruments::Picture picture = [] {
        test_support::race_instruments::Picture painted;
        painted.speed(0, test_support::race_readouts::speed_place(1, 0));
        painted.gear(0, test_support::race_readouts::gear_place(1, 0));
        return painted;
    }();
    return picture;
}

// The columns the instruments may cover are left out of a race page's line whose rows they share.
void leave_out_the_instruments(test_support::TextLine& line) {
    namespace instruments = test_support::race_instruments;
    const instruments::Picture& picture = the_paused_instruments();
    int run_start = -1;
    for (int x = 0; x <= instruments::Picture::kWidth; ++x) {
        bool painted = false;
        for (int y = line.top - line.band; x < instruments::Picture::kWidth && y <= line.bottom + line.band; ++y)
            painted = painted ||
                      (y >= 0 && y < instruments::Picture::kHeight && picture.at(x, y) != instruments::Paint::scene);
        if (painted && run_start < 0) run_start = x;
        if (!painted && run_start >= 0) {
            line.unchecked.push_back({'|', run_start, x - 1});
            run_start = -1;
        }
    }
}

PageLook without_the_instruments(PageLook look) {
    for (PageLine& line : look) leave_out_the_instruments(line.line);
    return look;
}

// The paused race's options page, with the cursor on `cursor` and the settings `values` (setting
// n at n). Its header (message 50, font 13) is centred on x 160 from line 10. Below it the list
// starts two title lines lower, at 2 x 11 + 10 = 32: the page fits (210 - 2 x 11 - 11) / 11 = 16
// rows, more than the 13 entries offered, so every offered entry shows from its top one on, 11
// lines apart: entry k from line 32 + 11 (k - 1). Its label starts 105 left of the column x 160,
// at 55, its value 40 right of it, at 200. The cursor's entry pulses, the others are plain.
PageLook race_options_page(int cursor, const std::array<int, 21>& values) {
    PageLook look;
    look.push_back(text_line("the header", "OPTIONS", sfont::centred("OPTIONS", 160), 10, 2, boxed_white,
                             under_or_beside_a_box_but_not(boxed_white)));
    for (int k = kFirstOffered; k < kOptionsEntryCount; ++k) {
        const std::string value = option_value(values[kOptionsEntries[k].setting]);
        const Colour colour = k == cursor ? boxed_pulse : boxed_white;
        look.push_back(row_line("entry " + std::to_string(k) + (k == cursor ? " (the cursor's)" : ""),
                                kOptionsEntries[k].label, 55, value, 200, 32 + kLineHeight * (k - kFirstOffered), 1,
                                colour, under_or_beside_a_box_but_not(colour)));
    }
    return without_the_instruments(look);
}

// The control codes of a new note's controls, by row (row 8's is never shown).
constexpr int kNewNoteCodes[10] = {1, 2, 19, 9, 15, 16, 14, 8, 13, 7};

// The code icons beside the paused race's control assignment rows stand 20 right of the view's
// column, on the columns from 180 to 195 (one cell of the sheet wide).
constexpr int kCodeIconLeft = 160 + 20;
constexpr int kCodeIconRight = kCodeIconLeft + static_cast<int>(test_support::control_code_icons::kSide) - 1;

// The paused race's control assignment page for the one player, in the one view, with the cursor
// on row `cursor`. The synthetic layout gives the view the box from (40, 20), 240 x 190, its
// column at x 160: the title (format 37, "%s", with the player's name) centred on 160 from line
// 30, then the rows' labels (group 19) from line 44, 16 apart, each ending at the column plus 10
// (its last glyph's right column 169). The list takes (190 - 24) / 16 = 10 lines: rows 0 to 7,
// 9 (row 8 is never shown) and 10, the rumble row, grey on a port without a rumble pak, whose
// value ("OFF", the first of group 16 there) starts 20 right of the labels' end, at 190; row 11
// does not fit. The cursor's row pulses. The rows' code icons stand beside the labels, reaching
// into the lines above and below theirs: their columns are left out of the rows' lines, and the
// rumble row's line, whose value shares those columns, is looked at without the lines around it
// (the icon of the row above it ends on the line above it).
PageLook race_control_page(int cursor, const std::string& player) {
    PageLook look;
    look.push_back(text_line("the title", player, sfont::centred(player, 160), 30, 2, boxed_white,
                             under_or_beside_a_box_but_not(boxed_white)));
    const char* labels[] = {"GAS", "BRAKE", "ITEM", "LOOK", "HORN", "VIEW", "SHIFT UP", "SHIFT DOWN", "", "MAP"};
    int top = 44;
    for (int row = 0; row <= 9; ++row) {
        if (row == 8) continue;
        const std::string label = labels[row];
        const Colour colour = row == cursor ? boxed_pulse : boxed_white;
        look.push_back(text_line("row " + std::to_string(row) + (row == cursor ? " (the cursor's)" : ""), label,
                                 170 - sfont::width_of(label), top, 2, colour, under_or_beside_a_box_but_not(colour)));
        look.back().line.unchecked.push_back({'|', kCodeIconLeft, kCodeIconRight});
        top += 16;
    }
    look.push_back(row_line("row 10", "RUMBLE", 170 - sfont::width_of("RUMBLE"), "OFF", 190, top, 0, boxed_grey,
                            under_or_beside_a_box_but_not(boxed_grey)));
    return without_the_instruments(look);
}

// The code icons beside the paused race's control assignment rows, in the same view: the icon at
// position c (from 1, row 8 not counted) stands 16 c + 8 below the top of the view's box (line
// 28 + 16 c), level with its row's label, the rows at positions 1 to 9 being rows 0 to 7 and 9
// (row 10's icon is hidden: its setting is no code). Each shows the cell of the sheet the cell
// table gives its row's code: its lit texels white (the icons are drawn over the box, at an alpha
// of 254), the others see-through to the box. Every texel is looked at: the sheet is stored bottom
// up and drawn mirrored, so a texel shown a row off (the bands two and four rows high in place of
// three) tells a mirrored rectangle sampled from the wrong edge. A pixel the instruments may
// paint is not looked at. (The rows have no conflicts: no arrow shows.)
void expect_the_code_icons(const test_support::Screenshot& shot, const std::string& page) {
    namespace icons = test_support::control_code_icons;
    ASSERT_GT(shot.width, 0) << "no screenshot";
    const test_support::PictureMapping mapping(shot);
    const auto pixel = [&](int x, int y) { return shot.at(mapping.window_x(x + 0.5), mapping.window_y(y + 0.5)); };
    const test_support::race_instruments::Picture& instruments = the_paused_instruments();
    constexpr int kSide = static_cast<int>(icons::kSide);
    const int rows[] = {0, 1, 2, 3, 4, 5, 6, 7, 9};
    for (int c = 1; c <= 9; ++c) {
        const int row = rows[c - 1];
        const std::uint32_t cell = icons::cell_word(static_cast<std::uint32_t>(kNewNoteCodes[row]));
        const auto lit = [cell](int u, int v) {
            return u >= 0 && v >= 0 && u < kSide && v < kSide &&
                   icons::lit(cell, static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v));
        };
        const int top = 28 + 16 * c;
        int looked = 0;
        int wrong = 0;
        std::string first;
        for (int v = 0; v < kSide; ++v) {
            for (int u = 0; u < kSide; ++u) {
                const bool on = lit(u, v);
                const int x = kCodeIconLeft + u;
                const int y = top + v;
                if (instruments.at(x, y) != test_support::race_instruments::Paint::scene) continue;
                ++looked;
                const std::uint8_t* p = pixel(x, y);
                if (on ? white(p) : under_a_box(p)) continue;
                if (wrong++ == 0) {
                    std::ostringstream at;
                    at << "(" << x << ", " << y << ") " << (on ? "not lit" : "lit") << ": " << int(p[0]) << " "
                       << int(p[1]) << " " << int(p[2]);
                    first = at.str();
                }
            }
        }
        EXPECT_GT(looked, kSide * kSide / 3) << page << ", the icon of row " << row;
        EXPECT_EQ(wrong, 0) << page << ", the icon of row " << row << " (code " << kNewNoteCodes[row] << ", cell "
                            << cell << "): " << wrong << " of " << looked << " pixels differ, the first " << first;
    }
}

// The front end's decorations include a band down the screen's left side, from column 64 to 76
// (at depth z its corners stand at x -0.6 z and -0.52 z), which the synthetic game's colours
// leave fully transparent; drawn before the page's texts, it may hide what of them lies behind it.
// Those columns are left out of a front-end line: the glyphs beside them are read, a glyph any
// of whose columns lies behind them is not (its shape can only be read whole).
constexpr int kSideBandLeft = 64;
constexpr int kSideBandRight = 76;
void leave_out_the_side_band(test_support::TextLine& line) {
    std::vector<test_support::GlyphColumns> beside;
    for (const test_support::GlyphColumns& glyph : line.glyphs) {
        const bool behind = glyph.x1 >= kSideBandLeft && glyph.x0 <= kSideBandRight;
        (behind ? line.unchecked : beside).push_back(glyph);
    }
    line.glyphs = beside;
    line.unchecked.push_back({'|', kSideBandLeft, kSideBandRight});
}

// The front end's options page's pointer with the cursor on `cursor`: with c offered entries
// above the cursor's (13 offered), the page aims it at (-160, 75 - 165 c / 12, 225), where it has
// settled once the walk looks, and there the one view of 320 x 220 projects a point (x, y, z) to
// (160 + 160 x / z, 110 - 160 y / z): c = 0 on (46.2, 56.7), c = 1 on (46.2, 66.4). Its model in
// the synthetic game is a cube about that point with sides of 28, which the page scales by 0.4,
// spins about its z axis and tilts: whichever way it has spun, it holds the ball of radius
// 0.4 x 14 = 5.6 about its point and lies inside the ball of 5.6 x sqrt(3) = 9.7.
struct PointerPlace {
    double x = 0, y = 0;  // on the screen
};
constexpr double kPointerX = -160.0;
constexpr double kPointerZ = 225.0;
constexpr double kPointerInnerBall = 0.4 * test_support::kOptionsPointerHalfSide;
constexpr double kPointerOuterBall = kPointerInnerBall * 1.7320508075688772;

double front_pointer_height(int cursor) { return 75.0 - 165.0 * (cursor - kFirstOffered) / (kOffered - 1); }

PointerPlace front_options_pointer(int cursor) {
    return {160.0 + 160.0 * kPointerX / kPointerZ, 110.0 - 160.0 * front_pointer_height(cursor) / kPointerZ};
}

// How far from its point's picture the pointer's picture may reach: a point of the cube d away
// from the pointer's point (d at most the outer ball's radius) shows at most
// 160 d |(z, x)| / (z (z - d)) across and 160 d |(z, y)| / (z (z - d)) down from it: 8.9 and 7.6.
double pointer_reach(double across) {
    const double d = kPointerOuterBall;
    return 160.0 * d * std::hypot(kPointerZ, across) / (kPointerZ * (kPointerZ - d));
}

// The pointer's colour in the window, and a pixel that shows any of it (its scaled edges too).
bool pointer_colour(const std::uint8_t* p) { return p[0] < 0x20 && p[1] >= 0xE0 && p[2] >= 0xE0; }
bool any_pointer(const std::uint8_t* p) { return p[0] < 0x40 && p[1] >= 0x40 && p[2] >= 0x40; }

// The pointer shows its colour on every pixel within 2 of its point's picture (the inner ball's
// picture reaches at least 160 x 5.6 / |(-160, 75, 225)| = 3.1 from it), and none of it on a ring
// 2 beyond its reach. A placement off by 10 across or up moves the picture 7: the disc then
// shows the background on one side.
void expect_the_pointer(const test_support::Screenshot& shot, int cursor, const std::string& page) {
    ASSERT_GT(shot.width, 0) << "no screenshot";
    const test_support::PictureMapping mapping(shot);
    const auto pixel = [&](double x, double y) { return shot.at(mapping.window_x(x), mapping.window_y(y)); };
    const PointerPlace at = front_options_pointer(cursor);
    int missing = 0;
    for (double dy = -2.0; dy <= 2.0; dy += 0.5) {
        for (double dx = -2.0; dx <= 2.0; dx += 0.5) {
            if (dx * dx + dy * dy <= 4.0 && !pointer_colour(pixel(at.x + dx, at.y + dy))) ++missing;
        }
    }
    EXPECT_EQ(missing, 0) << page << ": pixels about the pointer's place (" << at.x << ", " << at.y
                          << ") not in its colour";
    const double ring = std::max(pointer_reach(kPointerX), pointer_reach(front_pointer_height(cursor))) + 2.0;
    int stray = 0;
    for (int step = 0; step < 72; ++step) {
        const double angle = step * 3.14159265358979 / 36.0;
        if (any_pointer(pixel(at.x + ring * std::cos(angle), at.y + ring * std::sin(angle)))) ++stray;
    }
    EXPECT_EQ(stray, 0) << page << ": the pointer's colour " << ring << " from its place";
}

// The pointer's columns are left out of the lines whose rows it may reach.
void leave_out_the_pointer(test_support::TextLine& line, int cursor) {
    const PointerPlace at = front_options_pointer(cursor);
    const double across = pointer_reach(kPointerX);
    const double down = pointer_reach(front_pointer_height(cursor));
    if (line.bottom + line.band < at.y - down - 1 || line.top - line.band > at.y + down + 1) return;
    line.unchecked.push_back(
        {'|', static_cast<int>(std::floor(at.x - across)) - 1, static_cast<int>(std::ceil(at.x + across)) + 1});
}

// The front end's options page with the cursor on `cursor`, as its 3D rows place it on the one
// view, projected as the pointer is. (The rows' models have no geometry in the synthetic game:
// only the texts drawn at the rows' points show; the pointer's columns are left out.)
//
// The title (message 50, font 13, white) is centred on the title object's point, (0, 115, 200): on (160, 18), its rows
// 13 to 20. With c offered entries above the cursor's (13 offered), the pointer aims at y = 75 - 165 c / 12 and the
// rows stand at depth 300 from y0 = trunc(that times the page's first-row factor, 1 here, + 40 c) down, 40 apart, an
// entry not offered taking no place; each has settled there once the walk looks. A row's label object stands at x -90,
// which projects to 112: its texts are drawn 50 right of that, the label from 105 left of it (57), the value from 40
// right (202), both centred vertically on the row's point. Rows more than 100 up or 120 down fade (and from 140 or 160
// are hidden): only the rows at full strength are looked at. Only the cursor's row, tilted to the page's maximum,
// pulses; the others are white. Live settings 0..5 and 10 are a new game's, all 1.
PageLook front_options_page(int cursor) {
    const int c = cursor - kFirstOffered;
    int y = static_cast<int>(front_pointer_height(cursor) + 40 * c);
    PageLook look;
    look.push_back(
        text_line("the title", "OPTIONS", sfont::centred("OPTIONS", 160), 18 - sfont::kHalfLine, 4, white, black));
    for (int k = kFirstOffered; k < kOptionsEntryCount; ++k, y -= 40) {
        if (y > 100 || y < -120) continue;
        const int centre = static_cast<int>(110.0 - 160.0 * y / 300.0);
        PageLine row =
            row_line("entry " + std::to_string(k) + (k == cursor ? " (the cursor's)" : ""), kOptionsEntries[k].label,
                     57, "ON", 202, centre - sfont::kHalfLine, 4, k == cursor ? pulsing : white, black);
        leave_out_the_side_band(row.line);
        leave_out_the_pointer(row.line, cursor);
        look.push_back(row);
    }
    return look;
}

// On the way, main-menu entry 2 (down twice from entry 0, then A) opens the options page: its
// cursor starts on entry 1, the first offered; down moves it to entry 2 and B goes back to the
// main menu, whose cursor stays on entry 2. The window is looked at once the page is on and after
// the down press: the rows and the pointer beside the cursor's row.
// Then entry 4 (down twice more, then A) opens the screen position page. Its cursor starts on the
// first row; right shifts the picture one step that way, down moves to the second row and left
// shifts the picture one step the other way; B goes back to the main menu.
// The pages' set-ups mark the live settings as the ones to keep, so the note named next is given
// them instead of a new profile's: the pak's note holds the first shift at 1 and the second at -1.
// A row mixed up with the other, a step in the wrong direction or a page that never left would
// each show here. Once the page is on, the window shows its test chart where the page draws it.
TEST_F(FrontEndWalkTest, TheScreenPositionPageShiftsThePictureAndTheNextNoteKeepsTheShift) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const bool look = !std::string(VELKOR_IMPORT).empty();
    std::map<std::size_t, std::string> screenshots;
    std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                     press_once_on(kToMainMenu, raw::kDown), press(raw::kDown),
                                                     press(raw::kA)};
    // A page builds its objects on its first frame (which clears the input): the first press on it
    // waits twice as long as after other screens.
    if (look) screenshots[steps.size()] = "options_entry_1.ppm";
    steps.push_back({kToOptions, raw::kDown, kHoldMs, 2 * kScreenSettleMs, {}});
    if (look) screenshots[steps.size()] = "options_entry_2.ppm";
    steps.push_back({"", raw::kB, kHoldMs, kScreenSettleMs, {}});
    steps.push_back(press_once_on(kOptionsToMainMenu, raw::kDown));
    for (unsigned buttons : {raw::kDown, raw::kA}) steps.push_back(press(buttons));
    // The window is looked at once the page is on, before the first press moves the picture.
    if (look) screenshots[steps.size()] = "screen_position.ppm";
    steps.push_back({kToScreenPosition, raw::kRight, kHoldMs, 2 * kScreenSettleMs, {}});
    for (unsigned buttons : {raw::kDown, raw::kLeft, raw::kB}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kScreenPositionToMainMenu, raw::kStart));
    const std::vector<test_support::ScriptedStep> naming = naming_the_note(pak());
    constexpr std::size_t kTitleAndMainMenu = 2;  // naming the note starts with these two presses
    steps.insert(steps.end(), naming.begin() + kTitleAndMainMenu, naming.end());
    const auto shifted = [](const pak_format::Bytes& pak) {
        return saved_setting(pak, kFirstShift) == 1 && saved_setting(pak, kSecondShift) == -1;
    };
    const PageLooks looks = {{"options_entry_1.ppm", front_options_page(1)},
                             {"options_entry_2.ppm", front_options_page(2)}};
    const test_support::ProgramRun run = walk(steps, shifted, screenshots, kToGameType, showing(looks));
    if (look) {
        expect_the_looks(scratch_.path(), looks);
        expect_the_pointer(test_support::read_screenshot(scratch_ / "options_entry_1.ppm"), 1, "options_entry_1.ppm");
        expect_the_pointer(test_support::read_screenshot(scratch_ / "options_entry_2.ppm"), 2, "options_entry_2.ppm");
        expect_the_test_chart(test_support::read_screenshot(scratch_ / "screen_position.ppm"));
    }
    EXPECT_EQ(test_support::mode_changes(run.standard_output), modes_through({"0x00000200", "0x00001000"}))
        << run.standard_output;
    EXPECT_EQ(saved_setting(read_pak(), kFirstShift), std::optional<int>(1));
    EXPECT_EQ(saved_setting(read_pak(), kSecondShift), std::optional<int>(-1));
}

// Inside a race the pause menu's entries 1, 2 and 4 open the options, control assignment and
// screen position pages. Run 1 names a note. Run 2 chooses it and races; start pauses. Down and A
// open the options page on entry 1 (the first offered); down moves its cursor to entry 2 and B
// goes back to the pause menu. Down and A open the control assignment page on row 0; down moves
// its cursor to row 1 and B goes back, nothing changed. The window is looked at once each of the
// two pages is on and after the down press. Down twice more and A open the screen position page
// on its first row; right shifts the picture one step; B goes back to the pause menu. Up four times
// and A resume the race, which writes the settings into the loaded note; start pauses again (which
// writes the notes to the pak), up goes round to quit and A quits through the results. The pak's
// note then holds the first shift at 1, the second still at 0.
TEST_F(FrontEndWalkTest, TheRacesScreenPositionPageShiftsThePictureAndTheNoteKeepsTheShift) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> naming = naming_the_note(pak());
    walk(naming, [](const pak_format::Bytes& pak) { return saved_setting(pak, kFirstShift) == 0; });
    // The settings the options page shows are the note's.
    const pak_format::Bytes named = read_pak();
    std::array<int, 21> settings{};
    for (unsigned n = 0; n < settings.size(); ++n) {
        const std::optional<int> setting = saved_setting(named, n);
        ASSERT_TRUE(setting.has_value()) << "setting " << n << " of the named note";
        settings[n] = *setting;
    }

    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(press(buttons));
    steps.push_back(press_once_on(kToGameType, raw::kA));
    steps.push_back(press_once_on(kToRaceSettings, raw::kA));
    steps.push_back(press_once_on(kToVehicleSetUp, raw::kA));
    constexpr unsigned kBeforeThePauseMs = 1000;  // the race has started: the walk needs no more of it
    steps.push_back({kToRacing, raw::kStart, kRaceHoldMs, kBeforeThePauseMs, {}});
    struct InTheRace {
        std::string page;  // the race page the press waits for (none: right after the press before)
        unsigned buttons;
        std::string look;  // the screenshot taken before the press, if any
    };
    const InTheRace in_the_race[] = {
        {"pause menu, entry 0", raw::kDown, ""},
        {"pause menu, entry 1", raw::kA, ""},
        {"options page", raw::kDown, "race_options_entry_1.ppm"},
        {"", raw::kB, "race_options_entry_2.ppm"},
        {"pause menu, entry 1", raw::kDown, ""},
        {"pause menu, entry 2", raw::kA, ""},
        {"control assignment page", raw::kDown, "control_row_0.ppm"},
        {"", raw::kB, "control_row_1.ppm"},
        {"pause menu, entry 2", raw::kDown, ""},
        {"pause menu, entry 3", raw::kDown, ""},
        {"pause menu, entry 4", raw::kA, ""},
        {"screen position page", raw::kRight, ""},
        {"", raw::kB, ""},
        {"pause menu, entry 4", raw::kUp, ""},
        {"pause menu, entry 3", raw::kUp, ""},
        {"pause menu, entry 2", raw::kUp, ""},
        {"pause menu, entry 1", raw::kUp, ""},
        {"pause menu, entry 0", raw::kA, ""},
        {"racing", raw::kStart, ""},
        {"pause menu, entry 0", raw::kUp, ""},
        {"pause menu, entry 7", raw::kA, ""},
    };
    const bool look = !std::string(VELKOR_IMPORT).empty();
    std::map<std::size_t, std::string> screenshots;
    for (const auto& [page, buttons, file] : in_the_race) {
        if (look && !file.empty()) screenshots[steps.size()] = file;
        if (page.empty()) {
            steps.push_back({"", buttons, kRaceHoldMs, 2 * kGapMs, {}});
        } else if (page.ends_with("page")) {
            steps.push_back(press_once_built(page, buttons));
        } else {
            steps.push_back(press_on_race_page(page, buttons));
        }
    }
    steps.push_back(answering_the_quit_question());
    steps.push_back({kToResults, raw::kA, kRaceHoldMs, 2 * kScreenSettleMs, {}});
    const auto shifted = [](const pak_format::Bytes& pak) {
        return saved_setting(pak, kFirstShift) == 1 && saved_setting(pak, kSecondShift) == 0;
    };
    const PageLooks looks = {{"race_options_entry_1.ppm", race_options_page(1, settings)},
                             {"race_options_entry_2.ppm", race_options_page(2, settings)},
                             {"control_row_0.ppm", race_control_page(0, kTypedName)},
                             {"control_row_1.ppm", race_control_page(1, kTypedName)}};
    const test_support::ProgramRun run = walk(steps, shifted, screenshots, kToAfterResults, showing(looks));
    if (look) {
        expect_the_looks(scratch_.path(), looks);
        for (const char* file : {"control_row_0.ppm", "control_row_1.ppm"})
            expect_the_code_icons(test_support::read_screenshot(scratch_ / file), file);
    }
    EXPECT_EQ(saved_setting(read_pak(), kFirstShift), std::optional<int>(1)) << run.standard_output;
    EXPECT_EQ(saved_setting(read_pak(), kSecondShift), std::optional<int>(0)) << run.standard_output;
}

// What the program prints while a controller's message page shows ("controller 0 kind 5") and
// once none shows.
const std::string kMessagePage = "GUEST_MESSAGE_PAGE: ";
const std::string kMessagePageOn = kMessagePage + "controller 0 kind ";
const std::string kNoMessagePage = kMessagePage + "none";

// The message page records of a run's output, each without its tag.
std::vector<std::string> message_pages(const std::string& output) {
    std::vector<std::string> pages;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(kMessagePage, 0) == 0) pages.push_back(line.substr(kMessagePage.size()));
    return pages;
}

// A pak whose writes stop going through while the game runs: the pak file is replaced whole on
// every write, through a new file beside it; with a folder standing in that file's place every
// write fails, as on a pak with a bad contact, until the folder goes.
class UnusablePak {
public:
    explicit UnusablePak(std::filesystem::path pak) : blocker_(pak += ".native-test.tmp") {}
    ~UnusablePak() { usable(); }
    UnusablePak(const UnusablePak&) = delete;
    UnusablePak& operator=(const UnusablePak&) = delete;
    void unusable() const { std::filesystem::create_directory(blocker_); }
    void usable() const {
        std::error_code ignored;
        std::filesystem::remove(blocker_, ignored);
    }

private:
    std::filesystem::path blocker_;
};

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The message page of a pak that may be damaged, kind 5, opened by the pak service's call at
// (10, 10), 300 x 180, for controller 0, font 11, 11 lines high: its title ("Controller %d" with
// the controller's number from 1) centred on x 160 from line 10; the question (message 111) one
// line centred in the page's block below its top 20 and above its foot 20, on (160, 100), so from
// line 95; the answers 3 and 2 lines above the foot, the upper (the first of group 25) chosen as
// the page opens: in the pulsing colour (font 10) from line 190 - 33 - 1 = 156, the lower
// (message 236) in white from line 168. The modal page blacks out the views behind it: black
// all around its texts. The modal loop's frames start as every frame does, with the texture
// filter the options choose (bilinear in a new profile), but draw no sprites, whose stage alone
// sets point sampling: the page's glyphs are filtered.
PageLook damaged_pak_page() {
    const std::string title = "Controller 1";
    const std::string question = "THE PAK FAILED. TRY AGAIN?";
    const std::string upper = "TRY AGAIN";
    const std::string lower = "Continue without saving";
    PageLook look = {
        text_line("the title", title, sfont::centred(title, 160), 10, 8, sfont::filtered_white, black),
        text_line("the question", question, sfont::centred(question, 160), 95, 8, sfont::filtered_white, black),
        text_line("the chosen answer", upper, sfont::centred(upper, 160), 156, 3, sfont::filtered_pulsing, black),
        text_line("the other answer", lower, sfont::centred(lower, 160), 168, 3, sfont::filtered_white, black)};
    for (PageLine& line : look) line.line.filtered = true;
    return look;
}

// The player names a new note, and the pak stops taking writes just before the keyboard's finish:
// the note cannot be written, and the game asks on a message page whether to try again (kind 5,
// a question: the pak may be damaged). The page waits for the player: it has not closed by itself
// when the press comes, and the window, looked at before it, shows its title, question and answers
// where the page's layout puts them. The pak works again (its folder gone) and A answers the page
// with its first choice, trying again: the page closes, the note is written whole, and the game
// goes on: A chooses the new note and the game type screen follows, as after any naming.
TEST_F(FrontEndWalkTest, APakThatStopsTakingWritesBringsUpAMessagePageThatAPressAnswers) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const UnusablePak pak_state(pak());
    std::vector<test_support::ScriptedStep> steps = naming_the_note(pak());
    const std::size_t finish = steps.size() - kKeyboardStepFromTheEnd;
    steps.at(finish).action = [&pak_state] { pak_state.unusable(); };
    const test_support::ScriptedStep choose = steps.back();  // A on the new note
    steps.pop_back();
    bool waited = false;
    std::map<std::size_t, std::string> screenshots;
    const bool look = !std::string(VELKOR_IMPORT).empty();
    if (look) screenshots[steps.size()] = "message_page.ppm";
    steps.push_back({kMessagePageOn, 0, 0, kScreenSettleMs, {}});
    steps.push_back({"", raw::kA, kHoldMs, 0, [&] {
                         const std::string output = read_text(scratch_ / "stdout.txt");
                         const std::size_t shown = output.rfind(kMessagePageOn);
                         waited = shown != std::string::npos && !has(output.substr(shown), kNoMessagePage);
                         pak_state.usable();
                     }});
    steps.push_back({kNoMessagePage, choose.buttons, kHoldMs, kScreenSettleMs, [this] { wait_for_the_note(pak()); }});
    const auto written = [](const pak_format::Bytes& pak) { return saved_setting(pak, 0).has_value(); };
    const PageLooks looks = {{"message_page.ppm", damaged_pak_page()}};
    const test_support::ProgramRun run = walk(steps, written, screenshots, kToGameType, showing(looks));
    if (look) expect_the_looks(scratch_.path(), looks);
    EXPECT_TRUE(waited) << "the message page closed before the press\n" << run.standard_output;
    EXPECT_EQ(message_pages(run.standard_output), (std::vector<std::string>{"controller 0 kind 5", "none"}))
        << run.standard_output;
    EXPECT_EQ(test_support::mode_changes(run.standard_output), kWalkModes) << run.standard_output;
    EXPECT_TRUE(written(read_pak())) << "the note was not written once the pak took writes again";
}

}  // namespace
}  // namespace settings_pages_walk_test
