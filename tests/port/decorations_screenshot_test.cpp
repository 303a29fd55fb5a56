// The decorations most front-end screens share, read back from the program's window on the main
// menu: the two corner marks of the plain screens where their templates put them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/port/front_end_walk.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"
#include "tests/support/synthetic_decorations.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace decorations = test_support::decorations;

// The walk from the title to the main menu, a look at the window once the menu has set itself
// up, then on to the records screen (down, A) and back (B), which ends the run. The main menu is
// a plain screen (no mode bit 0x80): its marks are the image "I" (8 x 8 texels, every one lit)
// at its own size, at (16, 200) and (296, 200) from the group's origin (0, 0), so each covers
// columns x to x + 7 and lines 200 to 207. They are drawn in the sprites' colour, which pulses
// (its red stays high); nothing else of the menu lies within three lines of them.
TEST_F(FrontEndWalkTest, TheMainMenuShowsTheCornerMarksOfItsDecorations) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    namespace raw = test_support::raw_button;
    const std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                           press_once_on(kToMainMenu, raw::kDown), press(raw::kA),
                                                           press_once_on(kToRecords, raw::kB)};
    test_support::TextLine marks;
    for (const decorations::Mark& mark : decorations::kPlainMarks) marks.glyphs.push_back({'I', mark.x, mark.x + 7});
    marks.top = 200;
    marks.bottom = 207;
    marks.band = 3;
    marks.text = [](const std::uint8_t* p) { return p[0] >= 0xC0; };
    marks.background = [](const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; };
    const auto shows = [&marks](const std::filesystem::path& file) {
        return test_support::check_text_line(test_support::read_ppm(file), marks).shows(marks);
    };
    walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{1, "main_menu.ppm"}}, kRecordsToMainMenu, shows);
    const test_support::TextLineCheck check =
        test_support::check_text_line(test_support::read_ppm(scratch_ / "main_menu.ppm"), marks);
    EXPECT_TRUE(check.shows(marks)) << check.describe();
}

}  // namespace
