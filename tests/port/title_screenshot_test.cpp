// The title screen as the player sees it: the synthetic game's play run reaches the title, and
// screenshots of the program's window, taken from the X server while the title is up, show the
// synthetic font's glyphs of the title's name where the title screen places them, in its
// pulsing colour, on black across the name's band of lines. (The title's second line, below that
// band, is drawn in the colour table's black on the black fill: nothing of it can show.)
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/port/game_program_fixture.h"
#include "tests/support/pak_format.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;

constexpr int kTitleRunTimeLimitSeconds = 150;
constexpr const char* kTitleRunSeconds = "30";
constexpr int kTitleScreenshots = 4;

// The synthetic game's screen and the picture the video output makes of its 220 lines: 224
// lines (rounded to whole fours), fitted into the window by one scale and centred.
constexpr int kScreenWidth = 320;
constexpr int kPictureLines = 224;

// "VELKOR ZENVAR" in the synthetic font (glyph width 3 + code % 5, one pixel of spacing, a space
// of 4, 'A' one pixel left after 'V'): 72 pixels wide, centred on x 160 from 124; one line of
// the block centred on y 185 with line height 11, from 180, eight rows.
struct GuestRect {
    char glyph;
    int x0, x1;  // inclusive
};
constexpr GuestRect kTitleGlyphs[] = {{'V', 124, 127}, {'E', 129, 135}, {'L', 137, 140}, {'K', 142, 144},
                                      {'O', 146, 152}, {'R', 154, 158}, {'Z', 164, 166}, {'E', 168, 174},
                                      {'N', 176, 181}, {'V', 183, 186}, {'A', 187, 189}, {'R', 191, 195}};
constexpr int kTitleTop = 180;
constexpr int kTitleBottom = 187;
// The band of lines whose other pixels must be black: the name's rows and eight lines around.
constexpr int kBandTop = kTitleTop - 8;
constexpr int kBandBottom = kTitleBottom + 8;
// Window pixels this close to a glyph's edge are left out: the scaled edges depend on the
// output filter's rounding.
constexpr double kEdgeBand = 2.0;

// An RGB image read from a binary PPM file.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + x) * 3]; }
};

Screenshot read_ppm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    Screenshot shot;
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0) return {};
    shot.rgb.assign(std::size_t(shot.width) * std::size_t(shot.height) * 3, 0);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    if (!in) return {};
    return shot;
}

// How a screenshot differs from the title: pixels of a glyph's inside that are not the pulse
// colour (full red, no blue), and pixels of the name's band away from every glyph that are not
// black.
struct TitleCheck {
    int wrong_glyph_pixels = 0;
    int lit_background_pixels = 0;
    int glyphs_seen = 0;
    std::string first;
};

TitleCheck check_title(const Screenshot& shot) {
    TitleCheck check;
    if (shot.width == 0) {
        check.first = "no screenshot";
        check.wrong_glyph_pixels = 1;
        return check;
    }
    const double scale = double(shot.width) / kScreenWidth;
    const double top = (shot.height - kPictureLines * scale) / 2.0;
    // Where a window pixel's centre lies on the screen, and whether it is inside a glyph, near
    // an edge, or clear of every glyph.
    for (int y = 0; y < shot.height; ++y) {
        const double sy = (y + 0.5 - top) / scale;
        for (int x = 0; x < shot.width; ++x) {
            const double sx = (x + 0.5) / scale;
            bool inside = false;
            bool near = false;
            for (const GuestRect& g : kTitleGlyphs) {
                const double left = g.x0, right = g.x1 + 1.0, upper = kTitleTop, lower = kTitleBottom + 1.0;
                const double band = kEdgeBand / scale;
                if (sx >= left - band && sx < right + band && sy >= upper - band && sy < lower + band) near = true;
                if (sx >= left + band && sx < right - band && sy >= upper + band && sy < lower - band) inside = true;
            }
            const std::uint8_t* p = shot.at(x, y);
            const auto note = [&] {
                if (!check.first.empty()) return;
                std::ostringstream where;
                where << "window " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
                check.first = where.str();
            };
            if (inside && (p[0] < 250 || p[2] > 5)) {
                ++check.wrong_glyph_pixels;
                note();
            } else if (!inside && !near && sy >= kBandTop && sy < kBandBottom + 1 && (p[0] | p[1] | p[2]) != 0) {
                ++check.lit_background_pixels;
                note();
            }
        }
    }
    // Each glyph's centre pixel, as a count of glyphs shown.
    for (const GuestRect& g : kTitleGlyphs) {
        const int x = int(((g.x0 + g.x1 + 1) / 2.0) * scale);
        const int y = int(top + ((kTitleTop + kTitleBottom + 1) / 2.0) * scale);
        if (x < shot.width && y < shot.height && shot.at(x, y)[0] >= 250 && shot.at(x, y)[2] <= 5) ++check.glyphs_seen;
    }
    return check;
}

class TitleScreenshotTest : public GameProgramTest {};

// The run starts with a blank Controller Pak (the pak space check passes at once); a shell
// beside the program waits for the title's mode change in its output, then takes one
// screenshot of the window a second for four seconds, while the title (five seconds of guest
// time) is up. One of them must show the whole title.
TEST_F(TitleScreenshotTest, TheTitlesNameShowsInTheProgramsWindow) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    const std::filesystem::path pak = scratch_ / "controller.mpk";
    const std::vector<std::uint8_t> bytes = test_support::pak_format::PakWriter().bytes();
    std::ofstream(pak, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string script =
        "log=\"$1\"; shot=\"$2\"; shift 2\n"
        "\"$@\" >\"$log\" 2>&1 &\n"
        "pid=$!\n"
        "until grep -q 'GUEST_GAME_MODE: 0x40000000 -> 0x00000004' \"$log\"; do\n"
        "  kill -0 $pid 2>/dev/null || break; sleep 0.2; done\n"
        "for i in 1 2 3 4; do sleep 1; '" VELKOR_IMPORT
        "' -window 'Velkor Zenvar Original' -depth 8 "
        "ppm:\"$shot$i.ppm\"; done\n"
        "wait $pid; status=$?; cat \"$log\"; exit $status\n";
    std::vector<std::string> prefix = display_wrapper();
    prefix.insert(prefix.end(),
                  {"sh", "-c", script, "title", (scratch_ / "run.log").string(), (scratch_ / "title").string()});
    const ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, prefix,
                                  {{"VELKOR_RUN_SECONDS", kTitleRunSeconds},
                                   {"VELKOR_VERBOSE_TRACE", "1"},
                                   {"VELKOR_CONTROLLER_PAK", pak.string()}},
                                  kTitleRunTimeLimitSeconds);
    ASSERT_FALSE(result.timed_out) << result.standard_output;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    EXPECT_TRUE(test_support::records_in_order(
        result.standard_output,
        {"Guest VI black: 1", "Guest VI black: 0", "GUEST_GAME_MODE: 0x40000000 -> 0x00000004 frame="}))
        << result.standard_output;
    EXPECT_EQ(result.standard_output.find("Validation"), std::string::npos) << result.standard_output;

    std::array<TitleCheck, kTitleScreenshots> checks;
    bool shown = false;
    for (int i = 0; i < kTitleScreenshots; ++i) {
        checks[i] = check_title(read_ppm(scratch_ / ("title" + std::to_string(i + 1) + ".ppm")));
        shown = shown || (checks[i].wrong_glyph_pixels == 0 && checks[i].lit_background_pixels == 0 &&
                          checks[i].glyphs_seen == int(std::size(kTitleGlyphs)));
    }
    if (!shown) {
        for (int i = 0; i < kTitleScreenshots; ++i) {
            ADD_FAILURE() << "screenshot " << i + 1 << ": " << checks[i].glyphs_seen << " glyphs seen, "
                          << checks[i].wrong_glyph_pixels << " glyph pixels not in the text colour, "
                          << checks[i].lit_background_pixels << " lit pixels away from the glyphs; first "
                          << checks[i].first;
        }
    }
}

}  // namespace
