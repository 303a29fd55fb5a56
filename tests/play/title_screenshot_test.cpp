// The title screen as the player sees it: the synthetic game's play run reaches the title, and
// screenshots of the program's window, taken from the X server while the title is up, show the
// synthetic font's glyphs of the title's name where the title screen places them, in its
// pulsing colour, on black across the name's band of lines. (The title's second line, below that
// band, is drawn in the colour table's black on the black fill: nothing of it can show.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/play/game_program_fixture.h"
#include "tests/play/scripted_player.h"
#include "tests/play/window_screenshot.h"
#include "tests/play/window_session.h"
#include "tests/support/formats/pak_format.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;

constexpr int kTitleRunTimeLimitSeconds = test_support::kProgramRunBackstopSeconds;
constexpr const char* kTitleRunSeconds = "30";
constexpr int kTitleScreenshots = 4;

class TitleScreenshotTest : public GameProgramTest {};

// The run starts with a blank Controller Pak (the pak space check passes at once); once the
// title's mode change is in the program's output, the test takes a screenshot of the window a
// second, while the title (five seconds of guest time) is up, until one shows the whole title or
// four have been taken, and then ends the run.
TEST_F(TitleScreenshotTest, TheTitlesNameShowsInTheProgramsWindow) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    const std::filesystem::path pak = scratch_ / "controller.mpk";
    const std::vector<std::uint8_t> bytes = test_support::pak_format::PakWriter().bytes();
    std::ofstream(pak, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::filesystem::path input = scratch_ / "input.txt";
    std::ofstream(input) << "0 0 0 0 0\n";
    const test_support::WindowSession session(scratch_.path());
    const test_support::TextLine line = test_support::title_name_line();
    // Written by the player's thread, read once it has been joined.
    std::vector<test_support::TextLineCheck> checks;
    bool shown = false;
    std::vector<test_support::ScriptedStep> steps = {
        {"GUEST_GAME_MODE: 0x40000000 -> 0x00000004", 0, 0, 0, [&] {
             for (int i = 1; i <= kTitleScreenshots && !shown; ++i) {
                 std::this_thread::sleep_for(std::chrono::seconds(1));
                 const std::filesystem::path file = scratch_ / ("title" + std::to_string(i) + ".ppm");
                 session.screenshot(file);
                 checks.push_back(test_support::check_text_line(test_support::read_ppm(file), line));
                 shown = checks.back().shows(line);
             }
             session.end();
         }}};
    test_support::ScriptedPlayer player(scratch_ / "stdout.txt", input, std::move(steps));
    const ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, session.prefix(display_wrapper()),
                                  {{"VELKOR_RUN_SECONDS", kTitleRunSeconds},
                                   {"VELKOR_VERBOSE_TRACE", "1"},
                                   {"VELKOR_CONTROLLER_PAK", pak.string()},
                                   {"VELKOR_NATIVE_INPUT", input.string()}},
                                  kTitleRunTimeLimitSeconds);
    player.stop();
    EXPECT_EQ(player.steps_taken(), 1u) << result.standard_output;
    ASSERT_FALSE(result.timed_out) << result.standard_output;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    EXPECT_TRUE(test_support::records_in_order(
        result.standard_output,
        {"Guest VI black: 1", "Guest VI black: 0", "GUEST_GAME_MODE: 0x40000000 -> 0x00000004 frame="}))
        << result.standard_output;
    EXPECT_EQ(result.standard_output.find("Validation"), std::string::npos) << result.standard_output;

    if (!shown) {
        for (std::size_t i = 0; i < checks.size(); ++i)
            ADD_FAILURE() << "screenshot " << i + 1 << ": " << checks[i].describe();
    }
    EXPECT_TRUE(shown) << checks.size() << " screenshots";
}

}  // namespace
