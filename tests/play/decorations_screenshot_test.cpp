// The decorations most front-end screens share, read back from the program's window on the main
// menu: the two corner marks of the plain screens where their templates put them, and the first
// of the four quads where the view's projection puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/synthetic_game/synthetic_decorations.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace decorations = test_support::decorations;

struct ScreenPoint {
    double x, y;
};

// The window's pixel at the centre of the screen's pixel (x, y).
const std::uint8_t* screen_pixel(const test_support::Screenshot& shot, ScreenPoint p) {
    const test_support::PictureMapping picture(shot);
    return shot.at(picture.window_x(p.x + 0.5), picture.window_y(p.y + 0.5));
}

bool near(const std::uint8_t* p, const std::uint8_t* colour) {
    constexpr int kTolerance = 3;
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - colour[c]) > kTolerance) return false;
    return true;
}

bool black(const std::uint8_t* p) { return p[0] < 0x10 && p[1] < 0x10 && p[2] < 0x10; }

// The first quad, worked out by hand in the decorations' data: columns 64 to 256, lines 42.8 to
// 52.4, its colour over black. The menu draws a line of text over its middle (from column 125 to
// 171), so its inside is looked at beside it, a pixel clear of the text and of the quad's border
// (the window's scaling blends neighbouring pixels): lines 44 to 50, columns 66 to 118 and 178 to
// 253. Two pixels outside its border on every side the screen is black: columns 61 and 258, lines
// 40 and 54. The other three quads' colours are transparent (the words after the first colour
// are zero on the front end): the centres of the two side bands (columns 64 to 76.8 and 243.2 to
// 256, lines 62 to 158) and of the bottom band (lines 167.6 to 177.2) show black.
std::vector<std::string> quad_faults(const test_support::Screenshot& shot) {
    std::vector<std::string> faults;
    const auto expect = [&](ScreenPoint p, bool (*ok)(const std::uint8_t*, const std::uint8_t*), const char* what) {
        const std::uint8_t* pixel = screen_pixel(shot, p);
        if (ok(pixel, decorations::kFirstQuadOverBlack)) return;
        std::ostringstream fault;
        fault << what << " at " << p.x << "," << p.y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
              << int(pixel[2]);
        faults.push_back(fault.str());
    };
    const auto inside = [](const std::uint8_t* p, const std::uint8_t* colour) { return near(p, colour); };
    const auto outside = [](const std::uint8_t* p, const std::uint8_t*) { return black(p); };
    for (int y = 44; y <= 50; ++y) {
        for (int x = 66; x <= 118; ++x) expect({double(x), double(y)}, inside, "inside the first quad");
        for (int x = 178; x <= 253; ++x) expect({double(x), double(y)}, inside, "inside the first quad");
        for (int x : {61, 258}) expect({double(x), double(y)}, outside, "beside the first quad");
    }
    for (int x : {70, 100, 200, 250}) {
        for (int y : {40, 54}) expect({double(x), double(y)}, outside, "above or below the first quad");
    }
    for (ScreenPoint p : {ScreenPoint{70, 110}, ScreenPoint{249, 110}, ScreenPoint{100, 172}, ScreenPoint{250, 172}})
        expect(p, outside, "on a transparent quad");
    return faults;
}

// The walk from the title to the main menu, a look at the window once the menu has set itself
// up, then on to the records screen (down, A) and back (B), which ends the run. The main menu is
// a plain screen (no mode bit 0x80): its marks are the image "I" (8 x 8 texels, every one lit)
// at its own size, at (16, 200) and (296, 200) from the group's origin (0, 0), so each covers
// columns x to x + 7 and lines 200 to 207. They are drawn in the sprites' colour, which pulses
// (its red stays high); nothing else of the menu lies within three lines of them. The first quad
// shows as worked out above.
TEST_F(FrontEndWalkTest, TheMainMenuShowsTheCornerMarksAndTheFirstQuadOfItsDecorations) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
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
        return test_support::check_text_line(test_support::read_screenshot(file), marks).shows(marks);
    };
    walk(
        steps, [](const pak_format::Bytes&) { return true; }, {{1, "main_menu.ppm"}}, kRecordsToMainMenu, shows);
    const test_support::Screenshot shot = test_support::read_screenshot(scratch_ / "main_menu.ppm");
    const test_support::TextLineCheck check = test_support::check_text_line(shot, marks);
    EXPECT_TRUE(check.shows(marks)) << check.describe();
    ASSERT_GT(shot.width, 0) << "no screenshot of the main menu";
    const std::vector<std::string> faults = quad_faults(shot);
    EXPECT_TRUE(faults.empty()) << faults.size() << " pixels wrong; the first: " << faults.front();
}

}  // namespace
