// The game's audio tasks in play runs of the synthetic game, whose ROM carries the synthetic
// audio program where the game's is (text at physical 0x2A050, data at 0x2E210): every task
// the sound engine submits runs that program on the "SP Task Thread", and what it computes is
// what SDL's disk driver plays. In a ROM whose audio program never ends, the first audio task
// reaches the instruction bound and the run ends with the task thread's fatal exit instead of
// hanging.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/play/game_program_fixture.h"
#include "tests/play/scripted_player.h"
#include "tests/play/window_session.h"

namespace {

using test_support::GameProgramTest;
using test_support::ProgramRun;
using test_support::records_in_order;
using test_support::SyntheticVariant;

constexpr int kRunTimeLimitSeconds = test_support::kProgramRunBackstopSeconds;
// Long enough for the renderer's start on the software GPU, the boot and a few seconds of the
// engine's audio tasks, on a machine busy with the sanitizers. A run that plays ends earlier,
// once its capture is long enough.
constexpr const char* kPlayRunSeconds = "15";
// A second of the device's 48000 Hz stereo 16-bit frames: twice what the silence check asks for,
// so that the capture the test ends on is never short of it.
constexpr std::uintmax_t kCapturedBytes = 48000u * 2 * 2;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::int16_t> samples_in(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::uintmax_t size_of(const std::filesystem::path& file) {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(file, missing);
    return missing ? 0 : size;
}

class AudioProgramRunTest : public GameProgramTest {
protected:
    ProgramRun play(SyntheticVariant variant, std::vector<std::string> prefix = {}) {
        use_variant(variant);
        if (prefix.empty()) prefix = display_wrapper();
        return run({synthetic_rom().string(), profile(), "play"}, prefix, {{"VELKOR_RUN_SECONDS", kPlayRunSeconds}},
                   kRunTimeLimitSeconds);
    }
};

// The engine's tasks run through the program without a fault and their buffers reach the
// device. Nothing asks for a sound before the title's start press, which this run never makes,
// so what the program computes, and the device plays, is silence (audio_play_run_test.cpp hears
// the press). Once the stream has started and the device's capture holds a second of it, the
// test closes the window.
TEST_F(AudioProgramRunTest, APlayRunPlaysWhatTheProgramInTheRomComputes) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    const std::filesystem::path capture = scratch_ / "audio-device.raw";
    const test_support::WindowSession session(scratch_.path());
    // The step's drive watches the capture grow (about every 50 ms) and ends the run once it is
    // long enough; what it holds goes to an input file nothing reads.
    test_support::ScriptedStep until_captured;
    until_captured.record = "AUDIO_STREAM_STARTED: ";
    until_captured.drive = [&](const std::string&) -> std::optional<test_support::HeldControls> {
        if (size_of(capture) < kCapturedBytes) return test_support::HeldControls{};
        session.end();
        return std::nullopt;
    };
    test_support::ScriptedPlayer player(scratch_ / "stdout.txt", scratch_ / "unread-input.txt", {until_captured});
    ProgramRun result = play(SyntheticVariant::standard, session.prefix(display_wrapper()));
    player.stop();
    EXPECT_EQ(player.steps_taken(), 1u) << "the capture did not reach " << kCapturedBytes << " bytes\n"
                                        << result.standard_output;
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    // The stream starts once the game's audio thread has queued 60 ms of sound, which may be
    // before or after the game's own thread enters its main loop: each comes before the quit.
    for (const char* first : {"GUEST_MAIN_LOOP_ENTERED", "AUDIO_STREAM_STARTED: "}) {
        EXPECT_TRUE(records_in_order(result.standard_output,
                                     {first, "NATIVE_QUIT_REQUESTED", "NATIVE_RUNTIME_RETURNED: shutdown completed"}))
            << result.standard_output;
    }
    EXPECT_FALSE(has(result.standard_output, "NATIVE_BOUND_REACHED")) << result.standard_output;
    EXPECT_FALSE(has(result.standard_error, "Unhandled jump target")) << result.standard_error;
    EXPECT_FALSE(has(result.standard_error, "Failed to execute task type")) << result.standard_error;
    std::vector<std::int16_t> played = samples_in(capture);
    EXPECT_GT(played.size(), 48000u) << "more than half a second of stereo frames reached the device";
    for (std::size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
}

TEST_F(AudioProgramRunTest, AnAudioProgramThatNeverEndsEndsTheRunThroughTheTaskThreadsFatalExit) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    ProgramRun result = play(SyntheticVariant::endless_audio_program);
    ASSERT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
    EXPECT_TRUE(
        records_in_order(result.standard_error,
                         {"velkor_audio_rsp: 62500000 instructions ran without the program ending\n",
                          "Unhandled jump target 0x0010 in microcode velkor_audio_rsp, coming from "
                          "[NativeRsp/velkor_audio:",
                          "Register dump: r0  = 00000000 r1  = 00000000 ",
                          "               r8  = 00001234 r9  = 80001000 r10 = 013DE435 ",
                          "RSP ucode 2 exited unexpectedly. exit_reason: 3\n", "Failed to execute task type: 2\n"}))
        << result.standard_error;
    EXPECT_FALSE(has(result.standard_output, "NATIVE_RUNTIME_RETURNED")) << result.standard_output;
}

}  // namespace
