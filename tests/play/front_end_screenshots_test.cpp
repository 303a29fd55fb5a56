// The front-end screens as the player sees them: screenshots of the program's window, read back
// from the X server while the play walk is on a screen, show the texts the screens place through
// their 3D scene where the synthetic layout and the views' projection put them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;

// The main menu's heading, "MAIN MENU" (message 39) in font 13, centred on the projection of the
// title sign's place, the menu's fixed part 11 at (0, 115, 200). The view's camera is at the
// origin with the identity orientation; the one view of 320 x 220 has a horizontal angle of 90
// degrees, so its x factor is 0.5 / tan(45 degrees) = 0.5, and a vertical angle whose half has
// the tangent 220 / 320, so its y factor is 0.5 * 320 / 220. The sign projects to x = 160 + 320 *
// 0.5 * 0 / 200 = 160 and y = 110 - 220 * (0.5 * 320 / 220) * 115 / 200 = 18. Centred on 160;
// centred vertically on 18 with the font's line height 11 the rows are 13 to 20. White (colour 1)
// on black: the menu's other texts stand lower, by the signs from line 60 on.
test_support::TextLine main_menu_heading() {
    namespace font = test_support::synthetic_font_text;
    const std::string heading = "MAIN MENU";
    test_support::TextLine line =
        font::line_of(font::glyphs_from(heading, font::centred(heading, 160)), 18 - font::kHalfLine, 4);
    line.text = font::white;
    line.background = font::black;
    return line;
}

// The walk from the title to the main menu, a look at the window once the menu has set itself
// up, then on to the records screen (down, A) and back (B), which ends the run.
TEST_F(FrontEndWalkTest, TheMainMenusHeadingStandsWhereItsSignProjects) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    namespace raw = test_support::raw_button;
    const std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                           press_once_on(kToMainMenu, raw::kDown), press(raw::kA),
                                                           press_once_on(kToRecords, raw::kB)};
    const test_support::TextLine heading = main_menu_heading();
    const auto shows = [&heading](const std::filesystem::path& file) {
        return test_support::check_text_line(test_support::read_screenshot(file), heading).shows(heading);
    };
    walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{1, "main_menu.ppm"}}, kRecordsToMainMenu, shows);
    const test_support::TextLineCheck check =
        test_support::check_text_line(test_support::read_screenshot(scratch_ / "main_menu.ppm"), heading);
    EXPECT_TRUE(check.shows(heading)) << check.describe();
}

}  // namespace
