// The game program's play run on the synthetic game with the options overlay switched on and
// its settings window open from the start, under the virtual display: the overlay is installed
// on the renderer, draws, sends the options' graphics requests to the host loop and is removed
// at shutdown without a validation message. The run's options file is damaged: it is reported,
// kept as it is, and the run goes on with defaults. Its cheat settings reach guest memory once.
// The test closes the window once all of that has been seen.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/play/game_program_fixture.h"
#include "tests/play/scripted_player.h"
#include "tests/play/window_session.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;
using test_support::records_in_order;

TEST_F(GameProgramTest, APlayRunWithTheOverlayDrawsItAndRemovesItAtTheEnd) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::filesystem::path options = scratch_.write("options.json", "{ \"schema\": 5, \"uiScale\": \"big\" }");
    std::string cheats = "cheat-preferences=2\nshow-cheat-menu=1\n";
    for (int row = 0; row < 21; ++row) cheats += "cheat-" + std::to_string(row) + (row == 13 ? "=1\n" : "=0\n");
    const std::filesystem::path cheat_file = scratch_.write("cheats.cfg", cheats);
    const test_support::WindowSession session(scratch_.path());
    // The overlay's first draw and the cheat settings' application come from different threads,
    // in either order: the step's drive looks (about every 50 ms) until the output holds every
    // record the checks need, and the step after it closes the window after a short watch, with
    // frames and the overlay's drawing going on meanwhile. What they hold goes to a file nothing
    // reads.
    test_support::ScriptedStep until_seen;
    until_seen.record = "PORT_IMGUI_READY: ";
    until_seen.drive = [](const std::string& output) -> std::optional<test_support::HeldControls> {
        for (const char* record :
             {"PORT_GRAPHICS_REQUEST_APPLIED\n", "PORT_IMGUI_DRAW: vertices=", "CHEAT_SETTINGS_DIRECT_APPLIED: "})
            if (output.find(record) == std::string::npos) return test_support::HeldControls{};
        return std::nullopt;
    };
    test_support::ScriptedPlayer player(scratch_ / "stdout.txt", scratch_ / "unread-input.txt",
                                        {until_seen, {"", 0, 0, 1500, [&session] { session.end(); }}});
    ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, session.prefix(display_wrapper()),
                            {{"VELKOR_RUN_SECONDS", "12"},
                             {"VELKOR_PORT_IMGUI", "1"},
                             {"VELKOR_OPTIONS_OPEN", "1"},
                             {"VELKOR_OPTIONS_CONFIG", options.string()},
                             {"VELKOR_CHEAT_CONFIG", cheat_file.string()}},
                            150);
    player.stop();
    EXPECT_EQ(player.steps_taken(), 2u) << "the run ended before the test closed its window\n"
                                        << result.standard_output;
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(records_in_order(
        result.standard_output,
        {"PORT_IMGUI_READY: F1 settings; Lantern renderer retained\n", "PORT_GRAPHICS_REQUEST_APPLIED\n",
         "PORT_IMGUI_DRAW: vertices=", "NATIVE_QUIT_REQUESTED", "NATIVE_LANTERN_SHUTDOWN_BEGIN",
         "NATIVE_LANTERN_SHUTDOWN_END", "NATIVE_RUNTIME_RETURNED: shutdown completed"}))
        << result.standard_output;
    EXPECT_EQ(result.standard_output.find("NATIVE_BOUND_REACHED"), std::string::npos) << result.standard_output;
    EXPECT_NE(
        result.standard_output.find(
            "CHEAT_SETTINGS_DIRECT_APPLIED: revision=1 menu=1 selected=1; title/game thread; no input playback\n"),
        std::string::npos)
        << result.standard_output;
    EXPECT_EQ(result.standard_error.rfind("Options file " + options.string() + " was not read (", 0), 0u)
        << result.standard_error;
    EXPECT_EQ(scratch_.read("options.json"), "{ \"schema\": 5, \"uiScale\": \"big\" }");
    const std::string all = result.standard_output + result.standard_error;
    EXPECT_EQ(all.find("Validation"), std::string::npos) << all;
    EXPECT_EQ(all.find("has no translated body"), std::string::npos) << all;
}

}  // namespace
