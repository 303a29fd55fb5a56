/*
 * Runs a program behind a window session and hands the awaited record and watched time to a
 * scripted player, whose single step ends the session. The run's result is returned even if that
 * step was never taken, which is reported as a test failure.
 */
#include "tests/port/watched_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "tests/port/scripted_player.h"
#include "tests/port/window_session.h"

namespace test_support {

ProgramRun run_until_watched(const ScratchFolder& scratch, const std::vector<std::string>& display_wrapper,
                             const std::string& record, unsigned watched_ms,
                             const std::function<ProgramRun(std::vector<std::string> prefix)>& run_behind) {
    const std::filesystem::path output = scratch / "stdout.txt";
    // Removes earlier output, so the player cannot find the record in it.
    std::filesystem::remove(output);
    const WindowSession session(scratch.path());
    std::vector<ScriptedStep> steps = {{record, 0, 0, watched_ms, [&session] { session.end(); }}};
    ScriptedPlayer player(output, scratch / "input.txt", std::move(steps));
    ProgramRun result = run_behind(session.prefix(display_wrapper));
    player.stop();
    EXPECT_EQ(player.steps_taken(), 1u) << "still waiting for \"" << record << "\"\n" << result.standard_output;
    return result;
}

}  // namespace test_support
