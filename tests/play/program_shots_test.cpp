// The window's pictures a lockstep run writes itself: asked for the frame a held run shows, the
// program writes it as a PNG, the same file in every run of the same walk (the frames are computed
// alike, whatever the machine's load), and the same pixels the X server gives for the window.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/play/game_program_fixture.h"
#include "tests/play/scripted_player.h"
#include "tests/play/window_screenshot.h"
#include "tests/play/window_session.h"
#include "tests/support/formats/pak_format.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;

constexpr int kShotRunTimeLimitSeconds = test_support::kProgramRunBackstopSeconds;
constexpr const char* kShotRunSeconds = "30";
const std::string kTitleComesUp = "GUEST_GAME_MODE: 0x40000000 -> 0x00000004";
// Held a second into the title, whose name shows by then.
constexpr unsigned kIntoTheTitleMs = 1000;

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The retrace of the program's record of the shot written to `file`, or -1 without one.
long shot_retrace(const std::string& output, const std::filesystem::path& file) {
    const std::string record = "LOCKSTEP_SHOT: retrace=";
    for (std::size_t at = output.find(record); at != std::string::npos; at = output.find(record, at + 1)) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        if (line.ends_with(" file=" + file.string())) return std::stol(line.substr(record.size()));
    }
    return -1;
}

class ProgramShotTest : public GameProgramTest {
protected:
    struct Look {
        bool shot_written = false;
        bool screenshot_taken = false;
        ProgramRun run;
    };

    // A lockstep run to the title, held kIntoTheTitleMs into it: the program writes the window's
    // picture to `shot`, and the X server's is read into `screenshot`; then the run ends.
    Look look_at_the_title(const std::string& name, const std::filesystem::path& shot,
                           const std::filesystem::path& screenshot) {
        const std::filesystem::path pak = scratch_ / (name + ".mpk");
        const std::vector<std::uint8_t> bytes = test_support::pak_format::PakWriter().bytes();
        std::ofstream(pak, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::filesystem::path input = scratch_ / (name + "-input.txt");
        std::ofstream(input) << "0 0 0 0 0\n";
        const test_support::WindowSession session(scratch_.path());
        Look look;
        std::vector<test_support::ScriptedStep> steps = {{kTitleComesUp, 0, 0, kIntoTheTitleMs, [&] {
                                                              look.shot_written =
                                                                  test_support::shoot_the_held_frame(shot);
                                                              look.screenshot_taken = session.screenshot(screenshot);
                                                              session.end();
                                                          }}};
        const std::filesystem::path output = scratch_ / "stdout.txt";  // where the run's output goes
        std::filesystem::remove(output);                               // not the run before's
        test_support::ScriptedPlayer player(output, input, std::move(steps));
        look.run = run({synthetic_rom().string(), (scratch_ / (name + "-profile")).string(), "play"},
                       session.prefix(display_wrapper()),
                       {{"VELKOR_RUN_SECONDS", kShotRunSeconds},
                        {"VELKOR_CONTROLLER_PAK", pak.string()},
                        {"VELKOR_NATIVE_INPUT", input.string()},
                        {"VELKOR_LOCKSTEP", "1"}},
                       kShotRunTimeLimitSeconds);
        player.stop();
        EXPECT_EQ(player.steps_taken(), 1u) << "still waiting for \"" << player.waiting_for() << "\"\n"
                                            << look.run.standard_output;
        EXPECT_FALSE(look.run.timed_out) << look.run.standard_output << look.run.standard_error;
        EXPECT_EQ(look.run.exit_status, 0) << look.run.standard_output << look.run.standard_error;
        return look;
    }
};

// Two runs held at the same point of the title: each program writes its picture of the frame it
// holds at, which is the one retrace in both, the same bytes in both files, the title's name where
// the title screen places it, and pixel for pixel what the X server shows in the window then.
TEST_F(ProgramShotTest, TwoLockstepRunsWriteTheSamePictureOfTheSameRetrace) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    std::array<long, 2> retraces{};
    std::array<std::string, 2> pictures;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "run" + std::to_string(i);
        const std::filesystem::path shot = scratch_ / (name + ".png");
        const std::filesystem::path screenshot = scratch_ / (name + ".ppm");
        const Look look = look_at_the_title(name, shot, screenshot);
        ASSERT_TRUE(look.shot_written) << look.run.standard_output;
        retraces[i] = shot_retrace(look.run.standard_output, shot);
        EXPECT_GT(retraces[i], 0) << look.run.standard_output;
        pictures[i] = file_bytes(shot);
        EXPECT_FALSE(std::filesystem::exists(shot.string() + ".part"));

        const test_support::Screenshot written = test_support::read_png(shot);
        ASSERT_GT(written.width, 0) << "the program's PNG does not read";
        const test_support::TextLine line = test_support::title_name_line();
        const test_support::TextLineCheck check = test_support::check_text_line(written, line);
        EXPECT_TRUE(check.shows(line)) << check.describe();
        ASSERT_TRUE(look.screenshot_taken);
        const test_support::Screenshot shown = test_support::read_ppm(screenshot);
        EXPECT_EQ(shown.width, written.width);
        EXPECT_EQ(shown.height, written.height);
        EXPECT_TRUE(shown.rgb == written.rgb) << "the program's picture is not what the X server shows";
    }
    EXPECT_EQ(retraces[0], retraces[1]);
    EXPECT_FALSE(pictures[0].empty());
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the two runs wrote different pictures of retrace " << retraces[0];
}

}  // namespace
