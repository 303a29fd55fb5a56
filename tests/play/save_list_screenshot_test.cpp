// The save selection's list as the player sees it: a screenshot of the program's window, read
// back from the X server while one player's list of a pak holding the game's note is on, shows
// the list's texts and the note's name where the list's boards project in the player's view, and
// nothing where the entry the list never draws stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/play/decoration_background.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/synthetic_decorations.h"

namespace save_list_screenshot {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace font = test_support::synthetic_font_text;

const std::string kSavesToMainMenu = "GUEST_GAME_MODE: 0x00000020 -> 0x00000010";

bool white(const std::uint8_t* p) { return p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0; }
// The pulsing colour runs between full red with full green and full red without: red, never blue.
bool pulsing(const std::uint8_t* p) { return p[0] >= 0xE0 && p[2] < 0x40; }

struct Text {
    std::string text;
    int x0;
};

// Texts on one line, vertically centred on y with the font's line height: rows y - 5 to y + 2.
test_support::TextLine line_at(const std::vector<Text>& texts, int y, bool (*colour)(const std::uint8_t*),
                               const test_support::Screenshot& shot) {
    std::vector<test_support::GlyphColumns> glyphs;
    for (const Text& t : texts) {
        for (const test_support::GlyphColumns& g : font::glyphs_from(t.text, t.x0)) glyphs.push_back(g);
    }
    test_support::TextLine line = font::line_of(std::move(glyphs), y - font::kHalfLine, 4);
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

// The player whose note the pak holds, and so the name the list gives the note: the name in
// the note's save data (the note's own name on the pak is the game's prefix and this).
const std::string kPlayerName = "VAREK";

// One player's list of a pak holding the game's note for kPlayerName, the cursor on entry 0 ("no
// pak note"), worked by hand. The player's one view of 320 x 220 looks from the origin along z: a
// point (x, y, z) projects to 160 + 160 x / z, 110 - 160 y / z (the view's factors of the main
// menu's heading test).
// - Title: "PLAYER 1" (message 29 and the number in the title format) in font 13, white, centred
//   on the picture board at (0, 115, 200): 160, 18.
// - Prompt while no entry is under the cursor: "CHOOSE" (message 95), pulsing, centred on the
//   projection of (0, 130, 300), the first board's depth: 160, 40.67, truncated to 40.
// - The boards: 40 apart from the window's top 100 with the cursor's entry there (entry 0), the
//   drawn ones 0, 1, 3 (the port's one note; the status line is not drawn for a pak with a note
//   and room), 11 ("new note") and 12 ("delete": the port has a note); x -120 (the kind of every
//   synthetic board), depth 300: x 160 - 64 = 96, heights 100, 60, 20, -20, -60 at lines 56.67,
//   78, 99.33, 120.67 and 142. Their labels (group 21) are drawn in font 10 from x 96 - 45 = 51:
//   "NO PAK" pulsing (the cursor's), "PAK" white with the port's name "1" at the port marker's x
//   (160 at that depth: 245.33, less 25: 220), the note's name white (not under the cursor, held
//   by no other player) and narrower than the one-player limit of 98, so drawn as it is, "NEW
//   NOTE" and "DELETE" white.
// - The marker beside the cursor: "SETUP" (message 51), pulsing, at the marker's x 120 (224, less
//   45: 179) on the cursor's line.
// - The spare entry is never drawn: nothing where it would stand, under "delete" at height -100,
//   line 163.33.
// - Between the prompt and the cursor's line, in both lines' bands: the first decoration quad,
//   lines 42.8 to 52.4 (see the decorations' data), translucent blue.
TEST_F(FrontEndWalkTest, TheSaveListsTextsAndItsNotesNameStandWhereTheirBoardsProject) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    const pak_format::Bytes with_the_note = pak_with_the_games_note(kPlayerName);
    write_pak(with_the_note);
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
            {"title", line_at({{"PLAYER 1", font::centred("PLAYER 1", 160)}}, 18, white, shot), false, false},
            {"prompt", line_at({{"CHOOSE", font::centred("CHOOSE", 160)}}, 40, pulsing, shot), false, false},
            {"no pak note and the marker", line_at({{"NO PAK", 51}, {"SETUP", 179}}, 56, pulsing, shot), true, false},
            {"port", line_at({{"PAK", 51}, {"1", 220}}, 78, white, shot), true, true},
            {"the note's name", line_at({{kPlayerName, 51}}, 99, white, shot), true, false},
            {"new note", line_at({{"NEW NOTE", 51}}, 120, white, shot), true, false},
            {"delete", line_at({{"DELETE", 51}}, 142, white, shot), true, true},
            {"where the spare stands", line_at({}, 163, white, shot), false, false},
        };
    };
    // A busy machine may still be sliding the list in when the window is first read.
    const auto shows_all = [&expected_on](const std::filesystem::path& file) {
        const test_support::Screenshot shot = test_support::read_screenshot(file);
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
    const test_support::Screenshot shot = test_support::read_screenshot(scratch_ / "save_list.ppm");
    for (const Expected& e : expected_on(shot)) {
        bool shows = false;
        const test_support::TextLineCheck check = check_within_rounding(shot, e.line, e.x_whole, e.y_whole, &shows);
        EXPECT_TRUE(shows) << e.what << ": " << check.describe();
    }
    EXPECT_TRUE(read_pak() == with_the_note) << "listing the note changed the pak";
}

}  // namespace
}  // namespace save_list_screenshot
