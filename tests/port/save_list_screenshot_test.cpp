// The save selection's list as the player sees it: a screenshot of the program's window, read
// back from the X server while one player's list is on, shows the list's texts where the list's
// boards project in the player's view, and nothing where the entries the list does not draw
// stand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/port/decoration_background.h"
#include "tests/port/front_end_walk.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"
#include "tests/support/synthetic_decorations.h"

namespace save_list_screenshot {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;

const std::string kSavesToMainMenu = "GUEST_GAME_MODE: 0x00000020 -> 0x00000010";

// The synthetic font, for every font number: code c is 3 + c % 5 pixels wide and eight rows
// high, glyphs one pixel apart, a space moves on by four (none of the texts here has a kerned
// pair). A text drawn from x0 has these glyph columns; one centred on x starts at x less half its
// width.
std::vector<test_support::GlyphColumns> glyphs_from(const std::string& text, int x0) {
    std::vector<test_support::GlyphColumns> glyphs;
    int x = x0;
    for (const char c : text) {
        if (c == ' ') {
            x += 4;
            continue;
        }
        const int width = 3 + static_cast<unsigned char>(c) % 5;
        glyphs.push_back({c, x, x + width - 1});
        x += width + 1;
    }
    return glyphs;
}

int width_of(const std::string& text) {
    const std::vector<test_support::GlyphColumns> glyphs = glyphs_from(text, 0);
    return glyphs.empty() ? 0 : glyphs.back().x1 + 1;
}

bool white(const std::uint8_t* p) { return p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0; }
// The pulsing colour runs between full red with full green and full red without: red, never blue.
bool pulsing(const std::uint8_t* p) { return p[0] >= 0xE0 && p[2] < 0x40; }

struct Text {
    std::string text;
    int x0;
};

// Texts on one line, vertically centred on y with the font's line height 11: rows y - 5 to y + 2.
test_support::TextLine line_at(const std::vector<Text>& texts, int y, bool (*colour)(const std::uint8_t*),
                               const test_support::Screenshot& shot) {
    test_support::TextLine line;
    for (const Text& t : texts) {
        for (const test_support::GlyphColumns& g : glyphs_from(t.text, t.x0)) line.glyphs.push_back(g);
    }
    line.top = y - 5;
    line.bottom = y + 2;
    line.band = 4;
    line.text = colour;
    line.background = test_support::black_or_first_decoration(shot);
    return line;
}

// A line the projection puts on a whole pixel in exact arithmetic may land one pixel lower in
// value (up or left) in the guest's single precision, whose results are truncated: the line
// shows at its hand-worked place or at one of those.
test_support::TextLineCheck check_within_rounding(const test_support::Screenshot& shot,
                                                  const test_support::TextLine& line, bool x_whole, bool y_whole,
                                                  bool* shows) {
    test_support::TextLineCheck first;
    for (int dx = 0; dx >= (x_whole ? -1 : 0); --dx) {
        for (int dy = 0; dy >= (y_whole ? -1 : 0); --dy) {
            test_support::TextLine moved = line;
            for (test_support::GlyphColumns& g : moved.glyphs) {
                g.x0 += dx;
                g.x1 += dx;
            }
            moved.top += dy;
            moved.bottom += dy;
            const test_support::TextLineCheck check = test_support::check_text_line(shot, moved);
            if (check.shows(moved)) {
                *shows = true;
                return check;
            }
            if (dx == 0 && dy == 0) first = check;
        }
    }
    *shows = false;
    return first;
}

// One player's list on an empty pak, the cursor on entry 0 ("no pak note"), worked by hand. The
// player's one view of 320 x 220 looks from the origin along z: a point (x, y, z) projects to
// 160 + 160 x / z, 110 - 160 y / z (the view's factors of the main menu's heading test).
// - Title: "PLAYER 1" (message 29 and the number in the title format) in font 13, white, centred
//   on the picture board at (0, 115, 200): 160, 18.
// - Prompt while no entry is under the cursor: "CHOOSE" (message 95), pulsing, centred on the
//   projection of (0, 130, 300), the first board's depth: 160, 40.67, truncated to 40.
// - The boards: 40 apart from the window's top 100 with the cursor's entry there (entry 0), the
//   drawn ones 0, 1, 2 (the status line of an empty pak) and 11 ("new note"); x -120 (the kind
//   of every synthetic board), depth 300: x 160 - 64 = 96, heights 100, 60, 20, -20 at lines
//   56.67, 78, 99.33 and 120.67. Their labels (group 21) are drawn in font 10 from x 96 - 45 =
//   51: "NO PAK" pulsing (the cursor's), "PAK" white with the port's name "1" at the port
//   marker's x (160 at that depth: 245.33, less 25: 220), the status line "NO NOTES" in colour 0
//   (black: not visible), "NEW NOTE" white.
// - The marker beside the cursor: "SETUP" (message 51), pulsing, at the marker's x 120 (224, less
//   45: 179) on the cursor's line.
// - The delete entry and the spare entry are not drawn (no note to delete): nothing where they
//   stand, under "new note" at height -60, line 142.
// - Between the prompt and the cursor's line, in both lines' bands: the first decoration quad,
//   lines 42.8 to 52.4 (see the decorations' data), translucent blue.
TEST_F(FrontEndWalkTest, TheSaveListsTextsStandWhereTheirBoardsProject) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    std::vector<test_support::ScriptedStep> steps = to_the_save_list();
    const std::size_t on_the_list = steps.size();
    steps.push_back(press(test_support::raw_button::kB));  // back to the main menu, which ends the run
    struct Expected {
        const char* what;
        test_support::TextLine line;
        bool x_whole, y_whole;
    };
    const auto expected_on = [](const test_support::Screenshot& shot) {
        return std::vector<Expected>{
            {"title", line_at({{"PLAYER 1", 160 - width_of("PLAYER 1") / 2}}, 18, white, shot), false, false},
            {"prompt", line_at({{"CHOOSE", 160 - width_of("CHOOSE") / 2}}, 40, pulsing, shot), false, false},
            {"no pak note and the marker", line_at({{"NO PAK", 51}, {"SETUP", 179}}, 56, pulsing, shot), true, false},
            {"port", line_at({{"PAK", 51}, {"1", 220}}, 78, white, shot), true, true},
            {"new note", line_at({{"NEW NOTE", 51}}, 120, white, shot), true, false},
            {"where delete and spare stand", line_at({}, 142, white, shot), false, true},
        };
    };
    // A busy machine may still be sliding the list in when the window is first read.
    const auto shows_all = [&expected_on](const std::filesystem::path& file) {
        const test_support::Screenshot shot = test_support::read_ppm(file);
        for (const Expected& e : expected_on(shot)) {
            bool shows = false;
            check_within_rounding(shot, e.line, e.x_whole, e.y_whole, &shows);
            if (!shows) return false;
        }
        return true;
    };
    walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{on_the_list, "save_list.ppm"}}, kSavesToMainMenu,
        shows_all);
    const test_support::Screenshot shot = test_support::read_ppm(scratch_ / "save_list.ppm");
    for (const Expected& e : expected_on(shot)) {
        bool shows = false;
        const test_support::TextLineCheck check = check_within_rounding(shot, e.line, e.x_whole, e.y_whole, &shows);
        EXPECT_TRUE(shows) << e.what << ": " << check.describe();
    }
}

}  // namespace
}  // namespace save_list_screenshot
