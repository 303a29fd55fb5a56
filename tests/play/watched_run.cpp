/*
 * Has a scripted player follow the run's output record by record and end the window session after
 * the last, while the run goes on inside that session.
 */
#include "tests/play/watched_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "tests/play/scripted_player.h"
#include "tests/play/window_session.h"

namespace test_support {

ProgramRun run_until_watched(const ScratchFolder& scratch, const std::vector<std::string>& display_wrapper,
                             const std::vector<std::string>& records, unsigned watched_ms,
                             const std::function<ProgramRun(std::vector<std::string> prefix)>& run_behind) {
    const std::filesystem::path output = scratch / "stdout.txt";
    std::filesystem::remove(output);
    const WindowSession session(scratch.path());
    std::vector<ScriptedStep> steps;
    for (const std::string& record : records) {
        ScriptedStep& step = steps.emplace_back();
        step.record = record;
    }
    steps.back().settle_ms = watched_ms;
    steps.back().action = [&session] { session.end(); };
    // Declared after the session, so it is destroyed first and its last step's reference to the
    // session stays valid.
    ScriptedPlayer player(output, scratch / "input.txt", std::move(steps));
    ProgramRun result = run_behind(session.prefix(display_wrapper));
    player.stop();
    // A failed expectation here does not return early, so the caller still gets the run's result.
    EXPECT_EQ(player.steps_taken(), records.size()) << "still waiting for \"" << player.waiting_for() << "\"\n"
                                                    << result.standard_output;
    return result;
}

}  // namespace test_support
