// The title screen as the player sees it: the synthetic game's play run reaches the title, and
// screenshots of the program's window, taken from the X server while the title is up, show the
// synthetic font's glyphs of the title's name where the title screen places them, in its
// pulsing colour, on black across the name's band of lines. (The title's second line, below that
// band, is drawn in the colour table's black on the black fill: nothing of it can show.)
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/port/game_program_fixture.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;

constexpr int kTitleRunTimeLimitSeconds = 150;
constexpr const char* kTitleRunSeconds = "30";
constexpr int kTitleScreenshots = 4;

// "VELKOR ZENVAR" in the synthetic font (glyph width 3 + code % 5, one pixel of spacing, a space
// of 4, 'A' one pixel left after 'V'): 72 pixels wide, centred on x 160 from 124; one line of
// the block centred on y 185 with line height 11, from 180, eight rows. Inside the glyphs the
// pulse colour (full red, no blue); the band of eight lines around the name black away from them.
test_support::TextLine title_line() {
    test_support::TextLine line;
    line.glyphs = {{'V', 124, 127}, {'E', 129, 135}, {'L', 137, 140}, {'K', 142, 144},
                   {'O', 146, 152}, {'R', 154, 158}, {'Z', 164, 166}, {'E', 168, 174},
                   {'N', 176, 181}, {'V', 183, 186}, {'A', 187, 189}, {'R', 191, 195}};
    line.top = 180;
    line.bottom = 187;
    line.band = 8;
    line.text = [](const std::uint8_t* p) { return p[0] >= 250 && p[2] <= 5; };
    line.background = [](const std::uint8_t* p) { return (p[0] | p[1] | p[2]) == 0; };
    return line;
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
    const std::string script = std::string() +
                               "log=\"$1\"; shot=\"$2\"; shift 2\n"
                               "\"$@\" >\"$log\" 2>&1 &\n"
                               "pid=$!\n"
                               "until grep -q 'GUEST_GAME_MODE: 0x40000000 -> 0x00000004' \"$log\"; do\n"
                               "  kill -0 $pid 2>/dev/null || break; sleep 0.2; done\n"
                               "for i in 1 2 3 4; do sleep 1; " +
                               test_support::import_window_command("$shot$i.ppm") +
                               "; done\n"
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

    const test_support::TextLine line = title_line();
    std::array<test_support::TextLineCheck, kTitleScreenshots> checks;
    bool shown = false;
    for (int i = 0; i < kTitleScreenshots; ++i) {
        checks[i] = test_support::check_text_line(
            test_support::read_ppm(scratch_ / ("title" + std::to_string(i + 1) + ".ppm")), line);
        shown = shown || checks[i].shows(line);
    }
    if (!shown) {
        for (int i = 0; i < kTitleScreenshots; ++i)
            ADD_FAILURE() << "screenshot " << i + 1 << ": " << checks[i].describe();
    }
}

}  // namespace
