// The game program booting the synthetic game through the real guest path, one run per stage
// word. The shallow stages each stop at their diagnostic point: the boot entry, the idle thread
// and the PI-manager call; the game-init thread and its four queues; the scheduler, the guest's
// own inflation of the main section from the ROM, its verification and registration; the render
// thread's queue and its first retrace. Each must reach its stop point, print the stop's records
// in order and end with the stop's code. The deeper stages run frames until their window is
// closed and shut down with 0; a "play" run ends when its bounded run time is over, and shuts
// down the same way. No run may fail a boot check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/play/game_program_fixture.h"
#include "tests/play/watched_run.h"
#include "tests/support/guest_harness/blocking_fifo.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;
using test_support::records_in_order;

constexpr int kRunTimeLimitSeconds = test_support::kProgramRunBackstopSeconds;
// The bound of the runs that end on their time. It counts from the renderer being ready (its
// start on the software GPU, seconds under the sanitizers, comes before it), and the main loop's
// first records and first frame come within half a second of that under the sanitizers on two
// processors kept busy beside the run. But a run beside the whole suite once took more than 3 s
// to reach the main loop, so the bound leaves far more room than that.
constexpr const char* kBoundSeconds = "8";
// How long a run that the test ends by closing its window is watched after its second frame:
// frames go on through the stage meanwhile.
constexpr unsigned kWatchedMs = 1500;

struct StageRun {
    const char* name;
    std::vector<std::string> stage_word;  // empty: no stage word
    int exit_status;
    std::vector<std::string> records;  // lines of standard output, in this order
    // For a run the test ends by closing its window: the record that says the run has made its
    // second frame. The stages that trace the swaps print the first two (the second ends
    // " count=2"). A time after the stage's last record would not do: under the sanitizers the
    // first frames of a run alone came at about two a second.
    std::string second_frame = " count=2\n";
};

constexpr const char* kRetraceReceived =
    "GUEST_RENDER_RETRACE_RECEIVED: initialized render thread received a real runtime VI event through the guest "
    "scheduler.";
constexpr const char* kBootDiagnostic = "Starting integrated runtime boot diagnostic. Audio playback is not installed.";
constexpr const char* kShutDown = "NATIVE_RUNTIME_RETURNED: shutdown completed";
// How every run past the stop points ends, whatever asked it to: guest threads joined before
// guest memory is released, then the program's own shutdown records.
const std::vector<std::string> kShutDownRecords = {
    "NATIVE_GUEST_THREADS_JOINED: all guest host threads ended before RDRAM release", "NATIVE_VI_TOTAL: ", kShutDown};
constexpr const char* kQuitRequested = "NATIVE_QUIT_REQUESTED";
constexpr const char* kBoundReached = "NATIVE_BOUND_REACHED: requesting runtime shutdown";

const StageRun kStageRuns[] = {
    {"no stage word stops at the PI-manager call",
     {},
     44,
     {"GUEST_BOOT_ENTERED: executing the recompiled ROM entrypoint.",
      "GUEST_IDLE_THREAD_ENTERED: actual runtime thread dispatched and executed guest instructions.",
      "Diagnostic stop at the PI-manager call before further guest threads or devices are started."}},
    {"game-init stops after the four start-up queues",
     {"game-init"},
     45,
     {"GUEST_BOOT_ENTERED: executing the recompiled ROM entrypoint.",
      "Guest PI-manager call returned through the runtime implementation.",
      "Creating real guest thread 6: entry=0x80002238 stack=0x80030AB0 priority=4",
      "Verified startup queue 4: address=0x8002ECC0 capacity=8",
      "GUEST_GAME_INIT_ENTERED: real thread 6 executed guest initialization and created four verified queues.",
      "Diagnostic stop before scheduler creation, code decompression, and further guest startup."}},
    {"decompress inflates and verifies the main section",
     {"decompress"},
     46,
     {"GUEST_GAME_INIT_ENTERED: real thread 6 executed guest initialization and created four verified queues.",
      "Creating real guest thread 4: entry=0x8000063C stack=0x800344E0 priority=12", "Guest ROM DMA: offset=0x00B0CB10",
      "GUEST_CODE_DECOMPRESSED: native guest decompressor output matches all 647072 verified bytes; game BSS cleared.",
      "NATIVE_PHASE: game_code_verified ns=",
      "Game section function dispatch registered. Diagnostic stop before calling decompressed game code."}},
    {"game-code runs loaded code up to the render thread's queue",
     {"game-code"},
     47,
     {"GUEST_CODE_DECOMPRESSED: native guest decompressor output matches all 647072 verified bytes; game BSS cleared.",
      "Game section dispatch registered; continuing into loaded guest code.",
      "Creating real guest thread 8: entry=0x800AC75C stack=0x80030150 priority=3",
      "Creating real guest thread 5: entry=0x800E7808 stack=0x800326D0 priority=7",
      "GUEST_GAME_CODE_EXECUTED: real thread 5 dispatched loaded code at 0x800E7808 and created its verified queue.",
      "Diagnostic stop before the render thread continues initialization or submits graphics tasks."}},
    {"render-loop receives the first retrace through the scheduler",
     {"render-loop"},
     48,
     {"GUEST_GAME_CODE_EXECUTED: real thread 5 dispatched loaded code at 0x800E7808 and created its verified queue.",
      kRetraceReceived, "Diagnostic stop before processing the retrace. No game frame or audio playback verified."}},
};

// The playing stages as "play" runs them (that run has a test of its own below); "menu-test" and
// "track-test" differ from it only in presses that nothing sets off.
const std::vector<std::string> kPlayingRecords = {
    "SDL controller backend and configured keyboard port connected: Enter=Start, Z=A, X=B, Space=Z trigger, "
    "arrows=stick, Q/E=L/R, I/J/K/L=C up/left/down/right. Controller Pak absent.",
    "Starting integrated runtime with keyboard input and SDL audio output.",
    "AUDIO_DEVICE_READY: 48000 Hz guest to 48000 Hz host stereo, 256-frame device buffer, output disk.",
    "GUEST_MAIN_LOOP_ENTERED", kShutDown};

// Without input callbacks no controller answers, so these stages build the missing-controller
// line every frame.
const StageRun kStagesWithoutInput[] = {
    {"graphics-task processes the retraces and hands frames to the renderer",
     {"graphics-task"},
     0,
     {kBootDiagnostic, kRetraceReceived, "NATIVE_PHASE: task_1_start ns=", "NATIVE_PHASE: task_1_end ns=", kShutDown},
     // This stage traces the first two graphics tasks, not the swaps.
     "NATIVE_PHASE: task_2_end ns="},
    {"framebuffer runs the main loop in a visible window",
     {"framebuffer"},
     0,
     {kBootDiagnostic, "GUEST_MAIN_LOOP_ENTERED", "Guest VI swap: framebuffer=", kShutDown}},
};

const StageRun kPlayingStages[] = {
    {"startup-run plays with input and audio", {"startup-run"}, 0, kPlayingRecords},
    {"menu-test plays as startup-run does", {"menu-test"}, 0, kPlayingRecords},
    {"track-test plays as startup-run does", {"track-test"}, 0, kPlayingRecords},
};

std::string last_line(const std::string& output) {
    std::string text = output;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// The swap count of the closing NATIVE_VI_TOTAL record, -1 without one.
long vi_total(const std::string& output) {
    const std::string record = "\nNATIVE_VI_TOTAL: ";
    const std::size_t at = output.find(record);
    return at == std::string::npos ? -1 : std::stol(output.substr(at + record.size()));
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BootStageRunTest : public GameProgramTest {
protected:
    // Runs `stage` (with `environment`) and checks its exit code, its records in order, that
    // the last of them is the last line, and that no boot check failed.
    void expect_stage_run(const StageRun& stage, std::vector<std::pair<std::string, std::string>> environment = {}) {
        SCOPED_TRACE(stage.name);
        std::vector<std::string> arguments{synthetic_rom().string(), profile()};
        arguments.insert(arguments.end(), stage.stage_word.begin(), stage.stage_word.end());
        ProgramRun result = run(arguments, display_wrapper(), std::move(environment), kRunTimeLimitSeconds);
        ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
        EXPECT_EQ(result.exit_status, stage.exit_status) << result.standard_output << result.standard_error;
        EXPECT_TRUE(records_in_order(result.standard_output, stage.records)) << result.standard_output;
        EXPECT_EQ(last_line(result.standard_output), stage.records.back());
        EXPECT_EQ(result.standard_error.find("Boot check failed"), std::string::npos) << result.standard_error;
    }

    // Runs `stage` in a window that the test closes kWatchedMs after the stage's last record
    // before the shutdown one and its second frame after that, and checks what expect_stage_run does: its records in order (the
    // shutdown ones after the window's close), exit code and last line, no failed boot check.
    // The run has no time bound: only the close ends it, and the game's frames went on until then.
    void expect_stage_run_until_its_window_closes(const StageRun& stage) {
        SCOPED_TRACE(stage.name);
        ASSERT_GE(stage.records.size(), 2u);
        const std::string& last_record = stage.records[stage.records.size() - 2];
        std::vector<std::string> arguments{synthetic_rom().string(), profile()};
        arguments.insert(arguments.end(), stage.stage_word.begin(), stage.stage_word.end());
        ProgramRun result =
            test_support::run_until_watched(scratch_, display_wrapper(), {last_record, stage.second_frame}, kWatchedMs,
                                            [&](std::vector<std::string> prefix) {
                                                return run(arguments, std::move(prefix), {}, kRunTimeLimitSeconds);
                                            });
        ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
        EXPECT_EQ(result.exit_status, stage.exit_status) << result.standard_output << result.standard_error;
        std::vector<std::string> records(stage.records.begin(), stage.records.end() - 1);
        records.push_back(kQuitRequested);
        records.insert(records.end(), kShutDownRecords.begin(), kShutDownRecords.end());
        EXPECT_TRUE(records_in_order(result.standard_output, records)) << result.standard_output;
        EXPECT_FALSE(has(result.standard_output, kBoundReached)) << result.standard_output;
        EXPECT_EQ(last_line(result.standard_output), stage.records.back());
        EXPECT_GT(vi_total(result.standard_output), 1) << "frames went on after the first\n" << result.standard_output;
        EXPECT_EQ(result.standard_error.find("Boot check failed"), std::string::npos) << result.standard_error;
    }
};

TEST_F(BootStageRunTest, EachStageStopsAtItsDiagnosticPoint) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    for (const StageRun& stage : kStageRuns) expect_stage_run(stage);
}

TEST_F(BootStageRunTest, EachDeeperStageRunsFramesUntilItsWindowClosesAndShutsDown) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    for (const StageRun& stage : kStagesWithoutInput) expect_stage_run_until_its_window_closes(stage);
    for (const StageRun& stage : kPlayingStages) expect_stage_run_until_its_window_closes(stage);
}

// Texts the missing-controller line formats point outside guest RAM once their bank is bound:
// they print as empty texts, and the stages that build the line run on as with the standard game.
TEST_F(BootStageRunTest, TextPointersOutsideGuestRamReadAsEmptyTexts) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    use_variant(test_support::SyntheticVariant::stray_text_pointers);
    for (const StageRun& stage : kStagesWithoutInput) expect_stage_run_until_its_window_closes(stage);
}

// A "play" run goes past every stop point into the main loop and, when its bounded run time is
// over, shuts down in order: guest threads joined before guest memory is released, then the
// program's own shutdown records and exit code 0.
TEST_F(BootStageRunTest, APlayRunReachesTheMainLoopAndShutsDownCleanly) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, display_wrapper(),
                            {{"VELKOR_RUN_SECONDS", kBoundSeconds}}, kRunTimeLimitSeconds);
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(records_in_order(result.standard_output, {"GUEST_CODE_DECOMPRESSED: native guest decompressor output "
                                                          "matches all 647072 verified bytes; game BSS cleared.",
                                                          "GUEST_MAIN_LOOP_ENTERED"}))
        << result.standard_output;
    EXPECT_TRUE(records_in_order(
        result.standard_output,
        {"AUDIO_DEVICE_READY: 48000 Hz guest to 48000 Hz host stereo, 256-frame device buffer, output disk."}))
        << result.standard_output;
    std::vector<std::string> ending = {"GUEST_MAIN_LOOP_ENTERED", kBoundReached};
    ending.insert(ending.end(), kShutDownRecords.begin(), kShutDownRecords.end());
    EXPECT_TRUE(records_in_order(result.standard_output, ending)) << result.standard_output;
    EXPECT_FALSE(has(result.standard_output, kQuitRequested)) << result.standard_output;
    EXPECT_EQ(last_line(result.standard_output), kShutDown);
    EXPECT_EQ(result.standard_error.find("Boot check failed"), std::string::npos) << result.standard_error;
    // The real renderer came up and went down, and the validation layer found nothing.
    EXPECT_TRUE(
        records_in_order(result.standard_output, {"NATIVE_GRAPHICS_WARMUP: ", "RUNTIME_RENDERER_READY: ",
                                                  "NATIVE_LANTERN_SHUTDOWN_BEGIN", "NATIVE_LANTERN_SHUTDOWN_END"}))
        << result.standard_output;
    EXPECT_EQ(result.standard_output.find("Validation"), std::string::npos) << result.standard_output;
    EXPECT_EQ(result.standard_error.find("Validation"), std::string::npos) << result.standard_error;
}

// A scripted-input file that nothing writes (a FIFO) is refused with one record; the run
// still ends by itself and shuts down, instead of hanging in the reader for ever.
TEST_F(BootStageRunTest, AScriptedInputFifoNeitherBlocksNorHoldsUpShutdown) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    test_support::BlockingFifo fifo(scratch_ / "input.fifo");
    ProgramRun result =
        run({synthetic_rom().string(), profile(), "play"}, display_wrapper(),
            {{"VELKOR_RUN_SECONDS", "2"}, {"VELKOR_NATIVE_INPUT", fifo.path().string()}}, kRunTimeLimitSeconds);
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_TRUE(records_in_order(result.standard_output, {"NATIVE_INPUT_REFUSED: " + fifo.path().string() +
                                                              " is not a regular file; scripted input ignores it",
                                                          "NATIVE_RUNTIME_RETURNED: shutdown completed"}))
        << result.standard_output;
}

// The private Windows audio output does not exist here: a playing run in that mode announces
// it, and the runtime's first rate change (48000 Hz at its start) raises the sentence that ends
// the run.
TEST_F(BootStageRunTest, APlayRunInWindowsAudioModeEndsWithTheSentence) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, display_wrapper(),
                            {{"VELKOR_WINDOWS_AUDIO", "1"}, {"VELKOR_RUN_SECONDS", "2"}}, kRunTimeLimitSeconds);
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
    EXPECT_TRUE(records_in_order(result.standard_output,
                                 {"Starting integrated runtime with keyboard input and private Windows audio output."}))
        << result.standard_output;
    EXPECT_NE(result.standard_error.find("WSL audio helper unavailable in native Windows; use SDL audio\n"),
              std::string::npos)
        << result.standard_error;
}

// The input system reads VELKOR_INPUT_CONFIG at start-up: a malformed file is reported line by
// line, the run goes on with the default controls, and the player's file stays as it was.
TEST_F(BootStageRunTest, AMalformedInputConfigurationIsReportedAndLeftAsItWas) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::string text = "velkor-input 1\nkeyboard-port 7\nbogus directive\n";
    std::filesystem::path config = scratch_.write("input.cfg", text);
    ProgramRun result =
        run({synthetic_rom().string(), profile(), "play"}, display_wrapper(),
            {{"VELKOR_RUN_SECONDS", kBoundSeconds}, {"VELKOR_INPUT_CONFIG", config.string()}}, kRunTimeLimitSeconds);
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    EXPECT_NE(result.standard_error.find("[input] VELKOR_INPUT_CONFIG rejected, using defaults: line 2: keyboard-port "
                                         "needs 0-3 or none\n[input] VELKOR_INPUT_CONFIG rejected, using defaults: "
                                         "line 3: unknown directive 'bogus'\n"),
              std::string::npos)
        << result.standard_error;
    EXPECT_TRUE(records_in_order(result.standard_output,
                                 {"GUEST_MAIN_LOOP_ENTERED", "NATIVE_RUNTIME_RETURNED: shutdown completed"}))
        << result.standard_output;
    EXPECT_EQ(scratch_.read("input.cfg"), text);
}

}  // namespace
