// The decorations most front-end screens share, read back from the program's window on the main
// menu: the first scrolling quad where the synthetic layout and the view's projection put it, in
// its translucent colour, the other three quads transparent (their colour words are the race's
// flags, zero on the front end), and the two corner marks of the plain screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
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

using PixelTest = std::function<bool(const std::uint8_t*)>;

// A rectangle of the game's screen, edges included (screen pixels).
struct ScreenArea {
    int x0, y0, x1, y1;
};

// The window pixels whose place on the screen lies inside `area` and that are not `wanted`: how
// many, and the first one; empty when there are none.
std::string pixels_not_in(const test_support::Screenshot& shot, const ScreenArea& area, const PixelTest& wanted) {
    const test_support::PictureMapping picture(shot);
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < shot.height; ++y) {
        const double sy = picture.screen_y(y);
        if (sy < area.y0 || sy >= area.y1 + 1) continue;
        for (int x = 0; x < shot.width; ++x) {
            const double sx = picture.screen_x(x);
            if (sx < area.x0 || sx >= area.x1 + 1) continue;
            const std::uint8_t* p = shot.at(x, y);
            if (wanted(p)) continue;
            if (wrong++ == 0)
                first << "window " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
    return wrong == 0 ? std::string() : std::to_string(wrong) + " pixels, first " + first.str();
}

bool dark_pixel(const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; }

// The first quad's colour, 0x2040A0 with alpha 0x80, over the black screen: half of each channel,
// (0x10, 0x20, 0x50).
bool in_first_quad_colour(const std::uint8_t* p) {
    const auto near = [](int value, int expected) { return std::abs(value - expected) <= 6; };
    return near(p[0], 0x10) && near(p[1], 0x20) && near(p[2], 0x50);
}

// The walk from the title to the main menu, a look at the window once the menu has set itself
// up, then on to the records screen (down, A) and back (B), which ends the run.
//
// One view: the quads are made at depth 1025 in the view's own space; the view's camera sits at
// the origin with the identity orientation, its horizontal angle is 90 degrees (x factor 0.5) and
// its vertical angle's half has the tangent 220 / 320 (y factor 0.5 x 320 / 220), so a point
// (x, y) per unit of depth lands at (160 + 160 x, 110 - 160 y). The first quad (x -0.6 to 0.6,
// y 0.36 to 0.42) covers x 64 to 256 and y 42.8 to 52.4: its whole rows 44 to 51 are checked
// away from its edges, and from the menu text drawn over its middle (x 120 to 176), with black
// rows above and below it (the menu's texts start at line 56). The side quads (x 0.52 to 0.6,
// y -0.3 to 0.3: x 243.2 to 256, y 62 to 158, and mirrored; checked from line 66, below the
// menu's marks) and the bottom one (y 167.6 to 177.2) are transparent: black.
//
// The main menu is a plain screen (no mode bit 0x80): its corner marks are the image "I" (8 x 8
// texels, every one lit) at its own size, at (16, 200) and (296, 200) from the group's origin
// (0, 0), so each covers columns x to x + 7 and lines 200 to 207. They are drawn in the sprites'
// colour, which pulses (its red stays high); nothing else of the menu lies within three lines.
TEST_F(FrontEndWalkTest, TheMainMenuShowsTheFirstDecorationQuadAndTheCornerMarks) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    namespace raw = test_support::raw_button;
    const std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                           press_once_on(kToMainMenu, raw::kDown), press(raw::kA),
                                                           press_once_on(kToRecords, raw::kB)};
    walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{1, "main_menu.ppm"}}, kRecordsToMainMenu);
    const test_support::Screenshot shot = test_support::read_ppm(scratch_ / "main_menu.ppm");
    ASSERT_GT(shot.width, 0) << "no screenshot";

    for (const ScreenArea& inside : {ScreenArea{66, 44, 118, 51}, ScreenArea{178, 44, 254, 51}})
        EXPECT_EQ(pixels_not_in(shot, inside, in_first_quad_colour), "") << "inside the first quad";
    for (const ScreenArea& outside :
         {ScreenArea{66, 39, 254, 41}, ScreenArea{66, 54, 118, 55}, ScreenArea{178, 54, 254, 55}})
        EXPECT_EQ(pixels_not_in(shot, outside, dark_pixel), "") << "above and below the first quad";
    for (const ScreenArea& transparent :
         {ScreenArea{245, 66, 254, 156}, ScreenArea{66, 66, 75, 156}, ScreenArea{66, 169, 254, 176}})
        EXPECT_EQ(pixels_not_in(shot, transparent, dark_pixel), "") << "the quads whose colour words are zero";

    test_support::TextLine marks;
    for (const decorations::Mark& mark : decorations::kPlainMarks) marks.glyphs.push_back({'I', mark.x, mark.x + 7});
    marks.top = 200;
    marks.bottom = 207;
    marks.band = 3;
    marks.text = [](const std::uint8_t* p) { return p[0] >= 0xC0; };
    marks.background = dark_pixel;
    const test_support::TextLineCheck check = test_support::check_text_line(shot, marks);
    EXPECT_TRUE(check.shows(marks)) << "the corner marks: " << check.describe();
}

}  // namespace
