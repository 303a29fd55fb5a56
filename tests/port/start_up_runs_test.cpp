// The game's own start-up on bad images of the synthetic game, each run a child process with a
// time limit: equal start mode words keep the run in its first mode until its time is over.
// No run may hang, and none may reach a routine that has no translated body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/port/game_program_fixture.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;
using test_support::SyntheticVariant;

// Far longer than any of these runs takes; only a hang reaches it.
constexpr int kRunTimeLimitSeconds = 120;
// The bound of the runs that end on time: the renderer's start on the software GPU comes first.
constexpr const char* kPlayRunSeconds = "15";

class StartUpRunTest : public GameProgramTest {
protected:
    ProgramRun play(SyntheticVariant variant) {
        use_variant(variant);
        return run({synthetic_rom().string(), profile(), "play"}, display_wrapper(),
                   {{"VELKOR_RUN_SECONDS", kPlayRunSeconds}, {"VELKOR_VERBOSE_TRACE", "1"}}, kRunTimeLimitSeconds);
    }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// With both mode words equal nothing requests a change: the main loop stays in the unchanged
// mode's path, prints no mode change, and the run ends on time.
TEST_F(StartUpRunTest, EqualStartModeWordsChangeNoModeAndEndOnTime) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
    ProgramRun result = play(SyntheticVariant::equal_mode_words);
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(has(result.standard_output, "GUEST_MAIN_LOOP_ENTERED")) << result.standard_output;
    EXPECT_TRUE(has(result.standard_output, "Guest startup mode handler entered.")) << result.standard_output;
    EXPECT_FALSE(has(result.standard_output, "GUEST_GAME_MODE: ")) << result.standard_output;
    EXPECT_TRUE(has(result.standard_output, "NATIVE_RUNTIME_RETURNED: shutdown completed")) << result.standard_output;
    EXPECT_FALSE(has(result.standard_output + result.standard_error, "has no translated body"));
}

}  // namespace
