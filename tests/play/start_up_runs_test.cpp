// The game's own start-up on the synthetic game and on bad images of it, each run a child
// process with a time limit. The synthetic game walks the start-up modes to the title on the
// game's real front-end screens and draws frame after frame there, the title timing out into
// the demonstration's stand-in and coming back; without a Controller Pak with room it stops at
// the pak space notice; a damaged overlay stream ends the run at the boot check; a start that
// asks for the overlay entry before any overlay is loaded ends it at the function lookup; equal
// start mode words keep the run drawing in its first mode until the test ends it; frames for a
// microcode the renderer does not know end the run at the boot check. No run may hang, and none
// may reach a routine that has no translated body.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/play/game_program_fixture.h"
#include "tests/play/scripted_player.h"
#include "tests/play/watched_run.h"
#include "tests/play/window_screenshot.h"
#include "tests/play/window_session.h"
#include "tests/support/formats/pak_format.h"

namespace {

using test_support::GameProgramTest;
using test_support::mode_changes;
using test_support::ProgramRun;
using test_support::records_in_order;
using test_support::SyntheticVariant;

constexpr int kRunTimeLimitSeconds = test_support::kProgramRunBackstopSeconds;
// A bound no run here should reach: each ends on its own or when the test closes its window.
// The longest, the walk to the title and back, takes about 40 s from the renderer being ready
// (3 s of start-up screen, the title's 5 s and the stand-in's 30 s, all in guest time); the
// bound leaves room for a machine busy with the sanitizers, where a bound reached fails the run.
constexpr const char* kPlayRunSeconds = "60";
// How long a run that stays on one screen is watched there before the test ends it: many frames
// of it even on a machine busy with the sanitizers.
constexpr unsigned kWatchedMs = 5000;
// How long the title is watched once it is back from mode 0x8 before the test ends the run: a
// few frames of it even on a busy machine (the frames go on through the scheduler meanwhile).
constexpr unsigned kBackOnTheTitleWatchedMs = 1500;

class StartUpRunTest : public GameProgramTest {
protected:
    // With `blank_pak`, port 0 has a blank Controller Pak (room for a note of the game). Run
    // behind `prefix` (the display wrapper when empty), with `more` in its environment.
    ProgramRun play(SyntheticVariant variant, bool blank_pak = true, std::vector<std::string> prefix = {},
                    std::vector<std::pair<std::string, std::string>> more = {}) {
        use_variant(variant);
        std::vector<std::pair<std::string, std::string>> environment = {{"VELKOR_RUN_SECONDS", kPlayRunSeconds},
                                                                        {"VELKOR_VERBOSE_TRACE", "1"}};
        environment.insert(environment.end(), more.begin(), more.end());
        if (blank_pak) {
            const std::filesystem::path pak = scratch_ / "controller.mpk";
            const std::vector<std::uint8_t> bytes = test_support::pak_format::PakWriter().bytes();
            std::ofstream(pak, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            environment.emplace_back("VELKOR_CONTROLLER_PAK", pak.string());
        }
        if (prefix.empty()) prefix = display_wrapper();
        return run({synthetic_rom().string(), profile(), "play"}, prefix, environment, kRunTimeLimitSeconds);
    }

    // As play, ended by the test kWatchedMs after `record` has appeared: a run that would stay on
    // one screen until its time is over need not wait for it.
    ProgramRun play_until_watched(SyntheticVariant variant, bool blank_pak, const std::string& record) {
        const std::filesystem::path input = scratch_ / "input.txt";
        std::ofstream(input) << "0 0 0 0 0\n";
        return test_support::run_until_watched(
            scratch_, display_wrapper(), {record}, kWatchedMs, [&](std::vector<std::string> prefix) {
                return play(variant, blank_pak, std::move(prefix), {{"VELKOR_NATIVE_INPUT", input.string()}});
            });
    }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string after(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    return at == std::string::npos ? std::string() : text.substr(at + part.size());
}

// No routine without a translated body was reached, the validation layer found nothing, and
// every display list the renderer ran was whole.
void expect_no_untranslated_body_or_validation_message(const ProgramRun& result) {
    const std::string all = result.standard_output + result.standard_error;
    EXPECT_FALSE(has(all, "has no translated body")) << all;
    EXPECT_FALSE(has(all, "Validation")) << all;
    EXPECT_FALSE(has(result.standard_error, "Display list 0x")) << result.standard_error;
}

// Start-up mode, start-up screen, pak space check (a blank pak has room: it passes at once),
// title: every change is traced once; the title times out after its 5 s into mode 0x8, whose
// stand-in goes straight back to the title, and its frames go through the scheduler, the
// graphics thread and the video interface until the test closes the window, a short watch after
// the title came back.
TEST_F(StartUpRunTest, ThePlayRunWalksTheStartUpModesToTheTitleAndDrawsOn) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::string title = "GUEST_GAME_MODE: 0x40000000 -> 0x00000004 frame=";
    const std::filesystem::path input = scratch_ / "input.txt";
    std::ofstream(input) << "0 0 0 0 0\n";
    const test_support::WindowSession session(scratch_.path());
    // Nothing is pressed: each step only waits for its record after the one before.
    std::vector<test_support::ScriptedStep> steps = {
        {title, 0, 0, 0, {}},
        {"GUEST_GAME_MODE: 0x00000004 -> 0x00000008", 0, 0, 0, {}},
        {"GUEST_GAME_MODE: 0x00000008 -> 0x00000004", 0, 0, kBackOnTheTitleWatchedMs, [&session] { session.end(); }}};
    test_support::ScriptedPlayer player(scratch_ / "stdout.txt", input, std::move(steps));
    ProgramRun result = play(SyntheticVariant::standard, true, session.prefix(display_wrapper()),
                             {{"VELKOR_NATIVE_INPUT", input.string()}});
    player.stop();
    EXPECT_EQ(player.steps_taken(), 3u) << "still waiting for \"" << player.waiting_for() << "\"\n"
                                        << result.standard_output;
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(records_in_order(result.standard_output,
                                 {"GUEST_MAIN_LOOP_ENTERED", "GUEST_GAME_MODE: 0x00000000 -> 0x00000001 frame=1\n",
                                  "GUEST_GAME_MODE: 0x00000001 -> 0x00000002 frame=2\n",
                                  "GUEST_GAME_MODE: 0x00000002 -> 0x40000000 frame=", title, "NATIVE_QUIT_REQUESTED",
                                  "NATIVE_RUNTIME_RETURNED: shutdown completed"}))
        << result.standard_output;
    EXPECT_FALSE(has(result.standard_output, "NATIVE_BOUND_REACHED")) << result.standard_output;
    const std::string on_the_title = after(result.standard_output, title);
    const std::vector<std::string> later = mode_changes(on_the_title);
    EXPECT_GE(later.size(), 2u) << "the title times out and comes back: " << on_the_title;
    for (std::size_t i = 0; i < later.size(); ++i) {
        EXPECT_EQ(later[i], i % 2 == 0 ? "0x00000004 -> 0x00000008" : "0x00000008 -> 0x00000004") << on_the_title;
    }
    EXPECT_TRUE(has(result.standard_output, "Guest VI swap: framebuffer=")) << result.standard_output;
    EXPECT_TRUE(records_in_order(on_the_title, {"Guest startup mode handler returned.",
                                                "NATIVE_GFX_TASK: count=", "Guest startup mode handler returned."}))
        << on_the_title;
    expect_no_untranslated_body_or_validation_message(result);
}

// The frame number of the first record of `text` that starts with `record`, -1 without one.
long frame_of(const std::string& text, const std::string& record) {
    const std::size_t at = text.find(record + " frame=");
    return at == std::string::npos ? -1 : std::stol(text.substr(at + record.size() + 7));
}

// The title times out into the timed demo; once the demo's race runs, a press of A (one of the
// buttons that end it) ends the demo long before its own 30 s and the title comes back, its name
// in the window where the title screen places it. The run ends there at the test's request.
TEST_F(StartUpRunTest, APressOnceTheDemoRaceRunsEndsTheDemoAndTheTitleComesBack) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    const std::string to_demo = "GUEST_GAME_MODE: 0x00000004 -> 0x00000008";
    const std::string back = "GUEST_GAME_MODE: 0x00000008 -> 0x00000004";
    const std::filesystem::path input = scratch_ / "input.txt";
    std::ofstream(input) << "0 0 0 0 0\n";
    const test_support::WindowSession session(scratch_.path());
    constexpr int kShots = 4;
    // The demo's race is set up in its first frames (its world is ready at once): a second on, it
    // runs. Back on the title, the window is read a few times (the title's first frames may not
    // be on it yet), then the run ends.
    std::vector<test_support::ScriptedStep> steps = {
        {to_demo, test_support::raw_button::kA, 250, 1000, {}},
        {back, 0, 0, 500, [&] {
             for (int i = 0; i < kShots; ++i) {
                 session.step_screenshot(scratch_ / ("title" + std::to_string(i) + ".ppm"));
                 test_support::let_the_run_go_on(400);
             }
             session.end();
         }}};
    test_support::ScriptedPlayer player(scratch_ / "stdout.txt", input, std::move(steps));
    const ProgramRun result = play(SyntheticVariant::standard, true, session.prefix(display_wrapper()),
                                   {{"VELKOR_NATIVE_INPUT", input.string()}});
    player.stop();
    EXPECT_EQ(player.steps_taken(), 2u) << "still waiting for \"" << player.waiting_for() << "\"\n"
                                        << result.standard_output;
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_FALSE(has(result.standard_output, "NATIVE_BOUND_REACHED")) << result.standard_output;
    const std::vector<std::string> modes = mode_changes(result.standard_output);
    const std::vector<std::string> expected = {"0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002",
                                               "0x00000002 -> 0x40000000", "0x40000000 -> 0x00000004",
                                               "0x00000004 -> 0x00000008", "0x00000008 -> 0x00000004"};
    EXPECT_EQ(modes, expected) << result.standard_output;
    // The press, not the demo's timer, ended it: far fewer frames than 30 s of them.
    const long demo_frames = frame_of(result.standard_output, back) - frame_of(result.standard_output, to_demo);
    EXPECT_GT(demo_frames, 0) << result.standard_output;
    EXPECT_LT(demo_frames, 600) << result.standard_output;
    expect_no_untranslated_body_or_validation_message(result);

    const test_support::TextLine line = test_support::title_name_line();
    bool shown = false;
    std::string seen;
    for (int i = 0; i < kShots; ++i) {
        const test_support::TextLineCheck check = test_support::check_text_line(
            test_support::read_screenshot(scratch_ / ("title" + std::to_string(i) + ".ppm")), line);
        shown = shown || check.shows(line);
        seen += "\nscreenshot " + std::to_string(i + 1) + ": " + check.describe();
    }
    EXPECT_TRUE(shown) << seen;
}

// Without a Controller Pak the space check finds no pak with room while the keyboard's port
// answers: its notice stays up, waiting for the player's choice, until the test ends the run.
// The notice's list is long enough for the renderer's time check (every 256 commands against a
// frame's time), which a frame on a busy machine can miss: that record is the only one allowed.
TEST_F(StartUpRunTest, WithoutAControllerPakThePlayRunStopsAtThePakSpaceNotice) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    ProgramRun result =
        play_until_watched(SyntheticVariant::standard, false, "GUEST_GAME_MODE: 0x00000002 -> 0x40000000");
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_EQ(
        mode_changes(result.standard_output),
        (std::vector<std::string>{"0x00000000 -> 0x00000001", "0x00000001 -> 0x00000002", "0x00000002 -> 0x40000000"}))
        << result.standard_output;
    const std::string all = result.standard_output + result.standard_error;
    EXPECT_FALSE(has(all, "has no translated body")) << all;
    EXPECT_FALSE(has(all, "Validation")) << all;
    std::istringstream lines(result.standard_error);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Display list 0x", 0) != 0) continue;
        EXPECT_TRUE(has(line, "the list does not end")) << line;
    }
}

struct BadStart {
    const char* name;
    SyntheticVariant variant;
    const char* record;  // in standard output or standard error
};

const BadStart kBadStarts[] = {
    {"a damaged overlay stream fails the boot check", SyntheticVariant::corrupt_overlay_stream,
     "Boot check failed: guest overlay differs from verified image"},
    {"the overlay entry asked for before any overlay is loaded", SyntheticVariant::overlay_entry_requested,
     "Failed to find function at 0x8038A400"},
};

TEST_F(StartUpRunTest, ABadStartEndsWithItsRecordAndExitOne) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    for (const BadStart& start : kBadStarts) {
        SCOPED_TRACE(start.name);
        ProgramRun result = play(start.variant);
        ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
        EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
        EXPECT_TRUE(has(result.standard_output, "GUEST_MAIN_LOOP_ENTERED")) << result.standard_output;
        EXPECT_TRUE(has(result.standard_output + result.standard_error, start.record))
            << result.standard_output << result.standard_error;
        EXPECT_FALSE(has(result.standard_output, "GUEST_GAME_MODE: ")) << result.standard_output;
        expect_no_untranslated_body_or_validation_message(result);
    }
}

// Frames for a microcode the renderer does not support: the first graphics task ends the run as
// a failed boot check, one record and exit code 1 (never an abort).
TEST_F(StartUpRunTest, AnUnsupportedMicrocodeFailsTheBootCheck) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    ProgramRun result = play(SyntheticVariant::unknown_microcode);
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
    EXPECT_TRUE(records_in_order(result.standard_error, {"Boot check failed: Unsupported graphics microcode\n"}))
        << result.standard_error;
    EXPECT_FALSE(has(result.standard_error, "terminate called")) << result.standard_error;
    EXPECT_FALSE(has(result.standard_output, "NATIVE_PHASE: task_1_end")) << result.standard_output;
}

// With both mode words equal nothing requests a change: the main loop stays in the unchanged
// mode's path, hands frame after frame over and prints no mode change until the test ends the
// run, seconds after the first frame was shown.
TEST_F(StartUpRunTest, EqualStartModeWordsChangeNoModeAndDrawOnUntilTheEnd) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    ProgramRun result = play_until_watched(SyntheticVariant::equal_mode_words, true, "Guest VI swap: framebuffer=");
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(
        records_in_order(result.standard_output, {"GUEST_MAIN_LOOP_ENTERED", "Guest startup mode handler returned.",
                                                  "Guest VI swap: framebuffer=", "Guest startup mode handler returned.",
                                                  "NATIVE_RUNTIME_RETURNED: shutdown completed"}))
        << result.standard_output;
    EXPECT_FALSE(has(result.standard_output, "GUEST_GAME_MODE: ")) << result.standard_output;
    expect_no_untranslated_body_or_validation_message(result);
}

}  // namespace
