// The Controller Pak screen as a player reaches it: Start held from power-on takes the start-up
// straight to it, and screenshots of the program's window read back from the X server show its
// port list and a port's note list where the screen places them; a note deleted there is gone
// from the pak file, and leaving the screen goes on through the start-up's picture to the title.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/play/decoration_background.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"

// A namespace of its own: the program tests are compiled together.
namespace pak_screen_test {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace save_format = test_support::save_format;
namespace raw = test_support::raw_button;
using test_support::Screenshot;
using test_support::TextLine;
using test_support::synthetic_font_text::centred;
using test_support::synthetic_font_text::glyphs_from;
using test_support::synthetic_font_text::line_of;

// The screen's record once it is set up, on the port page with port 1 (number 0) under the cursor.
const std::string kOnThePortPage = "GUEST_PAK_SCREEN: page 0 port 0 slot ";
// The raw L and Z buttons, behind the game's buttons 0x80 and 0x100: together they delete.
constexpr unsigned kRawL = 0x0020;
constexpr unsigned kRawZ = 0x2000;

bool white(const std::uint8_t* p) { return p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0; }
// The port under the cursor pulses between the synthetic pulse colours, yellow and red.
bool pulsing(const std::uint8_t* p) { return p[0] >= 0xE0 && p[2] < 0x40; }
// Colour 12 of the synthetic colour table: A0 E0 E0.
bool pale_cyan(const std::uint8_t* p) { return p[0] >= 0x90 && p[0] <= 0xB0 && p[1] >= 0xD0 && p[2] >= 0xD0; }

// Lines above and below a text that must be clear: the closest texts are four lines apart, and
// the scaled window blends a text's last line into the one after it.
constexpr int kBand = 3;

struct Expected {
    std::string what;
    TextLine line;
};

Expected line_from(const std::string& what, std::vector<test_support::GlyphColumns> glyphs, int top, int band,
                   bool (*colour)(const std::uint8_t*)) {
    TextLine line = line_of(std::move(glyphs), top, band);
    line.text = colour;
    return {what, line};
}

Expected centred_line(const std::string& what, const std::string& text, int top, bool (*colour)(const std::uint8_t*),
                      int band = kBand) {
    return line_from(what, glyphs_from(text, centred(text, 160)), top, band, colour);
}

// The port page on an empty pak in port 1, the only controller plugged in, worked by hand. Every
// text is centred on x 160 with its top at the y it is drawn at (the text state's vertical
// alignment is by the top); the synthetic font is the same for every font number.
// - The title "CONTROLLER PAK" (message 157) in colour 12 at y 10.
// - Port p's line "PORT p+1" (message 123 in the port line's "%s %d") at y 64 + 36 p and its
//   status line 12 lower; the port under the cursor is drawn a line higher (y - 1) and pulses,
//   the others are white.
// - Port 1's status: a controller, a pak, neither unusable nor a rumble pak, no profile open on
//   it, 16 free notes and 123 free pages against the 9 a note needs: "READY" (158). The other
//   ports have no controller: "NO CONTROLLER" (165).
std::vector<Expected> the_port_page() {
    std::vector<Expected> expected = {centred_line("title", "CONTROLLER PAK", 10, pale_cyan)};
    for (int port = 0; port < 4; ++port) {
        const bool chosen = port == 0;
        const int y = 64 + 36 * port - (chosen ? 1 : 0);
        const auto colour = chosen ? pulsing : white;
        const std::string name = "PORT " + std::to_string(port + 1);
        expected.push_back(centred_line(name, name, y, colour));
        expected.push_back(centred_line(name + "'s status", chosen ? "READY" : "NO CONTROLLER", y + 12, colour));
    }
    return expected;
}

// The line as the shot shows it: the header's band crosses the screen's first decoration quad.
TextLine on(const Screenshot& shot, TextLine line) {
    line.background = test_support::black_or_first_decoration(shot);
    return line;
}

bool shows_all(const Screenshot& shot, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const TextLine line = on(shot, e.line);
        if (!test_support::check_text_line(shot, line).shows(line)) return false;
    }
    return true;
}

void expect_all(const Screenshot& shot, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const TextLine line = on(shot, e.line);
        const test_support::TextLineCheck check = test_support::check_text_line(shot, line);
        EXPECT_TRUE(check.shows(line)) << e.what << ": " << check.describe();
    }
}

class PakScreenTest : public FrontEndWalkTest {
protected:
    bool can_look() const { return !display_wrapper().empty() && !std::string(VELKOR_IMPORT).empty(); }
};

// Start held from power-on: the start-up takes the Controller Pak screen in its first frame (no
// picture, so no mode 0x40000000 first); the screen opens on its port page. B leaves it before
// the start-up was ever left, so the start-up comes back, shows its picture for its 3 seconds and
// goes on to the title as on any first power-on.
TEST_F(PakScreenTest, StartHeldAtPowerOnOpensThePortPageAndLeavingGoesOnToTheTitle) {
    if (!can_look()) GTEST_SKIP() << "no virtual display or import was found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    hold_from_power_on(raw::kStart);
    const std::vector<Expected> expected = the_port_page();
    std::vector<test_support::ScriptedStep> steps = {
        {kOnThePortPage, 0, 0, kScreenSettleMs, {}},  // lets Start go
        press(raw::kB),
    };
    const test_support::ProgramRun result = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{0, "port_page.ppm"}}, kToTitle,
        [&expected](const std::filesystem::path& file) {
            return shows_all(test_support::read_screenshot(file), expected);
        });
    EXPECT_EQ(
        test_support::mode_changes(result.standard_output),
        (std::vector<std::string>{"0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x04000000",
                                  "0x04000000 -> 0x00000002", "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004"}))
        << result.standard_output;
    expect_all(test_support::read_screenshot(scratch_ / "port_page.ppm"), expected);
}

// The game's profile note "VELKORZVABK", extension "P", with whole default save data: 2064
// bytes, so 9 pages, which leaves 123 - 9 = 114 of the pak's pages free.
pak_format::Bytes a_pak_with_the_games_note() {
    pak_format::Note note;
    note.game_code = kGameCode;
    note.company = kCompany;
    note.extension = pak_format::pak_text<4>("P");
    note.name = pak_format::pak_text<16>(kNoteName);
    save_format::SaveImage save = save_format::SaveImage::defaults({}, 1);
    save.seal_all();
    note.data.assign(save.bytes().begin(), save.bytes().end());
    pak_format::PakWriter pak;
    if (pak.add_note(note) != 0) ADD_FAILURE() << "the note is not in slot 0";
    return pak.bytes();
}

std::vector<test_support::GlyphColumns> glyphs_of(std::initializer_list<std::pair<std::string, int>> texts) {
    std::vector<test_support::GlyphColumns> glyphs;
    for (const auto& [text, left] : texts) {
        for (const test_support::GlyphColumns& g : glyphs_from(text, left)) glyphs.push_back(g);
    }
    return glyphs;
}

// The note list of port 1 with the cursor on slot 0, worked by hand. Texts are drawn with their
// top at the y given, centred ones on their x less half their width.
// - With the game's note under the cursor: the header, group 47's two strings joined by a blank,
//   "GAME NOTE PAK", white, centred on 160 at y 45; below it, at 55, the note's name joined to its
//   extension by ".": "VELKORZVABK.P", white; and at 65, with the column headings "NOTE" (84,
//   from x 35) and "PAGES" (87, centred on 255), the footer "A ERASES" (83), all white. Without a
//   note under the cursor none of the three is drawn, and only the headings stand at 65.
// - Rows 0 to 7 of the window (slots 0 to 7) from y 80, 12 apart: the slot's number centred on
//   23, its note's name from 35 ("EMPTY", 149, for a slot without a note) and its size in pages
//   centred on 255 (0 without a note); the cursor's row pulses, the others are white.
// - At 182, white: the free pages in "%d", then "pages" (86; " NOTE", 85, for one page) and
//   " FREE" (92): "114pages FREE" with the note, "123pages FREE" once it is deleted.
// - At 192, white: "%s %s %d %s %s" of "A game note takes" (88), "" (90), the 9 pages a note
//   needs, "pages" and "NEEDED" (155): "A game note takes  9 pages NEEDED".
std::vector<Expected> the_note_list(bool with_the_note) {
    std::vector<Expected> expected = {centred_line("title", "CONTROLLER PAK", 10, pale_cyan)};
    const std::string name = kNoteName + ".P";
    // The header, the name and the headings are two lines apart.
    if (with_the_note) {
        expected.push_back(centred_line("header", "GAME NOTE PAK", 45, white, 1));
        expected.push_back(centred_line("the chosen note's name", name, 55, white, 1));
        expected.push_back(line_from(
            "headings and footer",
            glyphs_of({{"NOTE", 35}, {"A ERASES", centred("A ERASES", 160)}, {"PAGES", centred("PAGES", 255)}}), 65, 1,
            white));
    } else {
        expected.push_back(line_from("no header", {}, 45, 1, white));
        expected.push_back(line_from("no chosen name", {}, 55, 1, white));
        expected.push_back(
            line_from("headings", glyphs_of({{"NOTE", 35}, {"PAGES", centred("PAGES", 255)}}), 65, 1, white));
    }
    for (int row = 0; row < 8; ++row) {
        const bool note = with_the_note && row == 0;
        const std::string number = std::to_string(row + 1);
        const std::string pages = note ? "9" : "0";
        expected.push_back(line_from(
            "row " + std::to_string(row),
            glyphs_of({{number, centred(number, 23)}, {note ? name : "EMPTY", 35}, {pages, centred(pages, 255)}}),
            80 + 12 * row, kBand, row == 0 ? pulsing : white));
    }
    // The two footers are two lines apart.
    expected.push_back(centred_line("free pages", with_the_note ? "114pages FREE" : "123pages FREE", 182, white, 1));
    Expected needed = centred_line("pages needed", "A game note takes  9 pages NEEDED", 192, white, 1);
    // The screen's decorations put a mark in each lower corner, from line 200 down.
    needed.line.unchecked = {{'#', 16, 23}, {'#', 296, 303}};
    expected.push_back(needed);
    return expected;
}

// Waits (for a bounded time) until the pak file holds no note: the game writes the deletion
// block by block.
void wait_until_empty(const std::filesystem::path& pak) {
    test_support::go_on_until(
        [&pak] {
            std::ifstream in(pak, std::ios::binary);
            const pak_format::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const pak_format::PakContents contents = pak_format::read_pak(bytes);
            return contents.problems.empty() && contents.notes.empty();
        },
        20000);
}

std::string on_the_pak_screen(int page, int slot, int answer) {
    return "GUEST_PAK_SCREEN: page " + std::to_string(page) + " port 0 slot " + std::to_string(slot) + " answer " +
           std::to_string(answer) + " message 0 frame=";
}

// A pak holding the game's note: A on port 1 opens its note list, which lists the note with its
// size; L and Z together ask about deleting it, right moves the answer to yes and A deletes it:
// the list then shows the slot empty and the pages freed, and the pak file holds no note and has
// every data page free. B twice leaves through the port page to the start-up and the
// title.
TEST_F(PakScreenTest, TheNoteListShowsTheGamesNoteWithItsSizeAndDeletingItRemovesItFromThePak) {
    if (!can_look()) GTEST_SKIP() << "no virtual display or import was found when the build was configured";
    write_pak(a_pak_with_the_games_note());
    hold_from_power_on(raw::kStart);
    const std::vector<Expected> before = the_note_list(true);
    const std::vector<Expected> after = the_note_list(false);
    const test_support::ScriptedStep on_the_list = {
        on_the_pak_screen(1, 0, 0), kRawL | kRawZ, kHoldMs, kScreenSettleMs, {}};
    const test_support::ScriptedStep asked = {on_the_pak_screen(2, 0, 0), raw::kRight, kHoldMs, kGapMs, {}};
    const test_support::ScriptedStep yes = {on_the_pak_screen(2, 0, 1), raw::kA, kHoldMs, kGapMs, {}};
    const test_support::ScriptedStep deleted = {on_the_pak_screen(1, 0, 1), raw::kB, kHoldMs, kScreenSettleMs,
                                                [this] { wait_until_empty(pak()); }};
    const test_support::ScriptedStep ports = {on_the_pak_screen(0, 0, 1), raw::kB, kHoldMs, kGapMs, {}};
    std::vector<test_support::ScriptedStep> steps = {
        {kOnThePortPage, raw::kA, kHoldMs, kScreenSettleMs, {}}, on_the_list, asked, yes, deleted, ports};
    const std::map<std::size_t, std::string> screenshots = {{1, "with_the_note.ppm"}, {4, "without_it.ppm"}};
    const test_support::ProgramRun result = walk(
        steps, [](const pak_format::Bytes&) { return true; }, screenshots, kToTitle,
        [&](const std::filesystem::path& file) {
            return shows_all(test_support::read_screenshot(file),
                             file.filename() == "with_the_note.ppm" ? before : after);
        });
    EXPECT_TRUE(test_support::records_in_order(
        result.standard_output, {on_the_pak_screen(1, 0, 0), on_the_pak_screen(2, 0, 0), on_the_pak_screen(2, 0, 1),
                                 on_the_pak_screen(1, 0, 1), kToTitle}))
        << result.standard_output;
    expect_all(test_support::read_screenshot(scratch_ / "with_the_note.ppm"), before);
    expect_all(test_support::read_screenshot(scratch_ / "without_it.ppm"), after);
    const pak_format::PakContents left = pak_format::read_pak(read_pak());
    EXPECT_TRUE(left.problems.empty()) << left.problems.front();
    EXPECT_TRUE(left.notes.empty()) << left.notes.size() << " notes left";
    EXPECT_EQ(left.free_pages, 123u);
}

}  // namespace
}  // namespace pak_screen_test
