// The Controller Pak screen as a player reaches it: Start held from power-on takes the start-up
// straight to it, a screenshot of the program's window read back from the X server shows its
// port list where the screen places it, and leaving it goes on through the start-up's picture to
// the title.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/port/synthetic_font_text.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"

// A namespace of its own: the program tests are compiled together.
namespace pak_screen_test {
namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
using test_support::Screenshot;
using test_support::TextLine;
using test_support::synthetic_font_text::centred;
using test_support::synthetic_font_text::glyphs_from;
using test_support::synthetic_font_text::line_of;

// The screen's record once it is set up, on the port page with port 1 (number 0) under the cursor.
const std::string kOnThePortPage = "GUEST_PAK_SCREEN: page 0 port 0 slot ";
const std::string kToPakScreen = "GUEST_GAME_MODE: 0x00000002 -> 0x04000000";

bool white(const std::uint8_t* p) { return p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0; }
bool black(const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; }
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

Expected centred_line(const std::string& what, const std::string& text, int top, bool (*colour)(const std::uint8_t*)) {
    TextLine line = line_of(glyphs_from(text, centred(text, 160)), top, kBand);
    line.text = colour;
    line.background = black;
    return {what, line};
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

bool shows_all(const Screenshot& shot, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        if (!test_support::check_text_line(shot, e.line).shows(e.line)) return false;
    }
    return true;
}

void expect_all(const Screenshot& shot, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const test_support::TextLineCheck check = test_support::check_text_line(shot, e.line);
        EXPECT_TRUE(check.shows(e.line)) << e.what << ": " << check.describe();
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
    if (!can_look()) GTEST_SKIP() << "xvfb-run or import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    hold_from_power_on(raw::kStart);
    const std::vector<Expected> expected = the_port_page();
    std::vector<test_support::ScriptedStep> steps = {
        {kOnThePortPage, 0, 0, kScreenSettleMs, {}},  // lets Start go
        press(raw::kB),
    };
    const test_support::ProgramRun result = walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{0, "port_page.ppm"}}, kToTitle,
        [&expected](const std::filesystem::path& file) { return shows_all(test_support::read_ppm(file), expected); });
    EXPECT_EQ(
        test_support::mode_changes(result.standard_output),
        (std::vector<std::string>{"0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x04000000",
                                  "0x04000000 -> 0x00000002", "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004"}))
        << result.standard_output;
    expect_all(test_support::read_ppm(scratch_ / "port_page.ppm"), expected);
}

}  // namespace
}  // namespace pak_screen_test
