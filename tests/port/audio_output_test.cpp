// Audio output played for real through SDL's disk driver, which writes everything the device
// plays (silence included) to a file in the test's scratch folder. The file shows what a
// listener would hear: nothing before the prefill, the guest's buffers converted and in order,
// silence only where the queue ran dry. The process exits (52, 54) run as death tests.
#include "port/audio_output.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/symbols/boot_segment_globals.h"
#include "port/diagnostic_stages.h"
#include "runtime/os/external_messages.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/backstop_wait.h"

namespace {

using velkor::audio_output_state;
using velkor::AudioOutputState;

constexpr std::uint32_t kRate = 22050;
constexpr std::size_t kFramesPer20Ms = 441;
constexpr std::uint32_t kAiQueue = 0x80100000u;
constexpr std::uint32_t kAiMessage = game::g_sound_ai_event_msg.address;

class AudioOutput : public ::testing::Test {
protected:
    AudioOutput() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", device_file().c_str(), 1);
        unsetenv("VELKOR_AUDIO_CAPTURE");
        unsetenv("VELKOR_AUDIO_CAPTURE_SECONDS");
        unsetenv("VELKOR_AUDIO_DMA_TIMING");
        unsetenv("VELKOR_WINDOWS_AUDIO");
        velkor::set_stage_levels(*velkor::parse_stage_word("startup-run"));
        velkor::configure_audio_modes_from_environment();
        guestos::reset_external_messages();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) ADD_FAILURE() << SDL_GetError();
    }
    ~AudioOutput() override {
        velkor::reset_audio_output();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        guestos::reset_external_messages();
        velkor::set_stage_levels({});
    }

    std::string device_file() const { return (scratch_ / "device.raw").string(); }

    // A guest buffer of `frames` stereo frames in host memory, as the runtime hands it over:
    // host halfword i holds the guest's sample i ^ 1. No sample is 0, so played data and
    // silence can be told apart.
    static std::vector<std::int16_t> guest_buffer(std::size_t frames, int seed) {
        std::vector<std::int16_t> host(2 * frames);
        for (std::size_t i = 0; i < host.size(); ++i)
            host[i] = static_cast<std::int16_t>(1 + (seed * 977 + i * 31) % 20000);
        return host;
    }
    // What the device must receive for `host`: every pair of halfwords swapped.
    static std::vector<std::int16_t> converted(const std::vector<std::int16_t>& host) {
        std::vector<std::int16_t> out(host.size());
        for (std::size_t i = 0; i < host.size(); ++i) out[i] = host[i ^ 1];
        return out;
    }

    static void queue(const std::vector<std::int16_t>& host) { velkor::queue_audio_samples(host.data(), host.size()); }
    // The guest's audio-interface event, as the set-event-message hook records it.
    static void register_ai_event() {
        std::lock_guard lock(audio_output_state().mutex);
        audio_output_state().ai_queue = kAiQueue;
        audio_output_state().ai_message = kAiMessage;
    }

    static std::uint32_t queued_now() {
        AudioOutputState& state = audio_output_state();
        std::lock_guard lock(state.mutex);
        return state.device != 0 ? SDL_GetQueuedAudioSize(state.device) : 0;
    }
    static bool stream_started() {
        std::lock_guard lock(audio_output_state().mutex);
        return audio_output_state().stream_started;
    }
    static void wait_until_played() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queued_now() != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a few device buffers of silence
    }

    // Closes the device and reads everything it played.
    std::vector<std::int16_t> played() {
        velkor::reset_audio_output();
        std::ifstream file(device_file(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    test_support::ScratchFolder scratch_;
};

// The played stream split into its runs of sound (silence between them dropped).
std::vector<std::vector<std::int16_t>> sound_runs(const std::vector<std::int16_t>& samples) {
    std::vector<std::vector<std::int16_t>> runs;
    bool in_run = false;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        bool silent = samples[i] == 0 && samples[i + 1] == 0;
        if (silent) {
            in_run = false;
            continue;
        }
        if (!in_run) runs.emplace_back();
        in_run = true;
        runs.back().push_back(samples[i]);
        runs.back().push_back(samples[i + 1]);
    }
    return runs;
}

std::vector<std::int16_t> joined(std::initializer_list<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(AudioOutput, NothingPlaysBeforeThe60MsPrefillThenTheBuffersPlayConvertedAndInOrder) {
    ::testing::internal::CaptureStdout();
    velkor::set_audio_frequency(kRate);
    std::vector<std::int16_t> a = guest_buffer(kFramesPer20Ms, 1), b = guest_buffer(kFramesPer20Ms, 2),
                              c = guest_buffer(kFramesPer20Ms, 3), d = guest_buffer(kFramesPer20Ms, 4);
    queue(a);
    EXPECT_FALSE(stream_started());
    // Had the device started now, the queue would run dry during this wait and leave a gap.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    queue(b);
    EXPECT_FALSE(stream_started()) << "40 ms queued";
    queue(c);
    EXPECT_TRUE(stream_started()) << "60 ms queued: 22050 * 240 / 1000 = 5292 bytes";
    queue(d);
    wait_until_played();
    std::string out = ::testing::internal::GetCapturedStdout();

    std::vector<std::vector<std::int16_t>> runs = sound_runs(played());
    ASSERT_EQ(runs.size(), 1u) << "silence only before and after";
    EXPECT_EQ(runs[0], joined({converted(a), converted(b), converted(c), converted(d)}));
    EXPECT_NE(out.find("AUDIO_DEVICE_READY: 22050 Hz guest to 22050 Hz host stereo, 256-frame device buffer, output "
                       "disk.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("AUDIO_STREAM_STARTED: 60 ms host-paced prefill; independent completion worker.\n"),
              std::string::npos);
}

TEST_F(AudioOutput, SilenceComesOnlyWhereTheQueueRanDry) {
    velkor::set_audio_frequency(kRate);
    std::vector<std::int16_t> first = guest_buffer(3 * kFramesPer20Ms, 5), second = guest_buffer(2 * kFramesPer20Ms, 6);
    queue(first);
    wait_until_played();
    queue(second);
    wait_until_played();
    {
        std::lock_guard lock(audio_output_state().mutex);
        EXPECT_EQ(audio_output_state().empty_arrivals_total, 1u) << "the second buffer found the queue empty";
    }
    std::vector<std::vector<std::int16_t>> runs = sound_runs(played());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], converted(first));
    EXPECT_EQ(runs[1], converted(second));
}

TEST_F(AudioOutput, WithoutCompletionModeTheDevicePlaysAtOnceAndThePumpPostsNothing) {
    setenv("VELKOR_AUDIO_DMA_TIMING", "0", 1);
    velkor::configure_audio_modes_from_environment();
    velkor::set_audio_frequency(kRate);
    EXPECT_TRUE(stream_started());
    register_ai_event();
    std::vector<std::int16_t> one = guest_buffer(kFramesPer20Ms, 7);
    queue(one);
    wait_until_played();
    velkor::pump_audio_output();
    EXPECT_EQ(guestos::pending_external_message_count(), 0u);

    std::vector<std::int16_t> samples = played();
    std::size_t leading = 0;
    while (leading < samples.size() && samples[leading] == 0) ++leading;
    EXPECT_LT(leading, 2u * 2 * 256) << "at most a device buffer or two of silence before the sound";
    std::vector<std::vector<std::int16_t>> runs = sound_runs(samples);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], converted(one));
}

TEST_F(AudioOutput, TheModesFollowTheEnvironment) {
    struct Case {
        const char* dma_timing;  // null: unset
        const char* windows;
        bool completion;
        bool windows_mode;
    };
    const Case cases[] = {{nullptr, nullptr, true, false}, {"0", nullptr, false, false}, {"00", nullptr, true, false},
                          {"1", nullptr, true, false},     {"0", "1", true, true},       {nullptr, "yes", true, false}};
    for (const Case& c : cases) {
        c.dma_timing ? setenv("VELKOR_AUDIO_DMA_TIMING", c.dma_timing, 1) : unsetenv("VELKOR_AUDIO_DMA_TIMING");
        c.windows ? setenv("VELKOR_WINDOWS_AUDIO", c.windows, 1) : unsetenv("VELKOR_WINDOWS_AUDIO");
        velkor::configure_audio_modes_from_environment();
        std::lock_guard lock(audio_output_state().mutex);
        EXPECT_EQ(audio_output_state().completion_mode, c.completion);
        EXPECT_EQ(audio_output_state().windows_audio_mode, c.windows_mode);
    }
}

TEST_F(AudioOutput, EachAiMessageWaitsUntilPlayIsWithin60MsOfItsBuffersEnd) {
    test_support::GuestMachine machine;
    event_test::make_guest_queue(machine.rdram(), kAiQueue, 16);
    velkor::set_audio_frequency(kRate);
    register_ai_event();
    constexpr std::size_t kBuffers = 8;
    for (std::size_t i = 0; i < kBuffers; ++i) queue(guest_buffer(kFramesPer20Ms, static_cast<int>(i)));

    const std::uint64_t buffer_bytes = kFramesPer20Ms * 4;
    const std::uint64_t margin = kRate * 240 / 1000;
    std::size_t posted = 0;
    bool first_step = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (posted < kBuffers && std::chrono::steady_clock::now() < deadline) {
        velkor::pump_audio_output();
        posted = guestos::pending_external_message_count();
        // The play position now is at least what it was during the step.
        std::uint64_t played = kBuffers * buffer_bytes - queued_now();
        std::size_t due = 0;
        while (due < kBuffers && (due + 1) * buffer_bytes <= played + margin) ++due;
        ASSERT_LE(posted, due) << "a message before its buffer was within 60 ms of playing out";
        if (first_step) {
            EXPECT_GE(posted, 3u) << "the first three buffers end within the first 60 ms";
            EXPECT_LT(posted, kBuffers);
            first_step = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(event_test::take_delivered_messages(machine.rdram(), kAiQueue),
              std::vector<std::uint32_t>(kBuffers, kAiMessage))
        << "one message per buffer, each once";
    velkor::pump_audio_output();
    EXPECT_EQ(guestos::pending_external_message_count(), 0u);
}

// The guest's audio thread as the game runs it: one 192-frame buffer at the start and one more
// for every audio-interface message, with the pump on its own thread. SDL's disk driver takes a
// 256-frame device buffer every 11 ms (its 11.6 ms rounded down), 5.5 % faster than 22050 Hz;
// what the guest renders must still follow the host's clock at the rate it asked for. At every
// second of five it may be ahead of the clock since the start by no more than the 60 ms rendered
// before playback starts, the 60 ms rendered ahead of the play position, a buffer and a pump
// step: 130 ms (the disk driver's pace alone would put it 275 ms ahead after five seconds). It
// may fall behind as far as a starved device thread on a busy machine lets it, but it goes on:
// it comes to have rendered half of the five seconds (a device thread that stopped taking
// buffers would never let it; how soon depends on the machine, so the wait has only a backstop).
TEST_F(AudioOutput, TheGuestRendersAtItsRateByTheHostsClockWhateverPaceTheDeviceKeeps) {
    constexpr std::size_t kBufferFrames = 192;
    constexpr double kMostAheadSeconds = 0.130;
    constexpr double kLeastShareAtTheEnd = 0.5;
    const auto start = std::chrono::steady_clock::now();
    velkor::set_audio_frequency(kRate);
    register_ai_event();
    const std::vector<std::int16_t> buffer = guest_buffer(kBufferFrames, 1);
    std::size_t rendered = 0;
    // One buffer per message posted so far, the first before any.
    auto serve_messages = [&] {
        while (rendered < 1 + guestos::pending_external_message_count()) {
            queue(buffer);
            ++rendered;
        }
    };
    velkor::AudioPumpThread pump;
    for (int second = 1; second <= 5; ++second) {
        while (std::chrono::steady_clock::now() < start + std::chrono::seconds(second)) {
            serve_messages();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        serve_messages();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rendered_seconds = static_cast<double>(rendered * kBufferFrames) / kRate;
        EXPECT_LE(rendered_seconds, elapsed + kMostAheadSeconds) << "after " << elapsed << " s";
    }
    EXPECT_TRUE(test_support::wait_until(
        [&] {
            serve_messages();
            return static_cast<double>(rendered * kBufferFrames) / kRate >= 5.0 * kLeastShareAtTheEnd;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(1)))
        << "the device stopped taking buffers: " << static_cast<double>(rendered * kBufferFrames) / kRate
        << " s rendered";
    pump.request_stop_and_join();
}

TEST_F(AudioOutput, TheCaptureFileHoldsTheConvertedStreamUpToItsLength) {
    setenv("VELKOR_AUDIO_CAPTURE", (scratch_ / "capture.raw").c_str(), 1);
    setenv("VELKOR_AUDIO_CAPTURE_SECONDS", "1", 1);
    velkor::set_audio_frequency(kRate);
    std::vector<std::int16_t> expected;
    for (int i = 0; i < 3; ++i) {
        std::vector<std::int16_t> buffer = guest_buffer(kRate / 2, 10 + i);  // half a second each
        queue(buffer);
        std::vector<std::int16_t> c = converted(buffer);
        expected.insert(expected.end(), c.begin(), c.end());
    }
    expected.resize(kRate * 2);  // 22050 frames * 4 bytes: one second
    std::string bytes = scratch_.read("capture.raw");
    ASSERT_EQ(bytes.size(), kRate * 4u);
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0);
}

TEST(AudioCaptureSeconds, DefaultLowerAndUpperBound) {
    EXPECT_EQ(velkor::audio_capture_seconds(nullptr), 30u);
    EXPECT_EQ(velkor::audio_capture_seconds("0"), 1u);
    EXPECT_EQ(velkor::audio_capture_seconds("-12"), 1u);
    EXPECT_EQ(velkor::audio_capture_seconds("7"), 7u);
    EXPECT_EQ(velkor::audio_capture_seconds("1800"), 1800u);
    EXPECT_EQ(velkor::audio_capture_seconds("5000"), 1800u);
}

TEST_F(AudioOutput, FramesRemainingAreTheQueuedFramesAtTheGuestRate) {
    velkor::set_audio_frequency(48000);
    std::vector<std::int16_t> buffer = guest_buffer(250, 1);  // 1000 bytes, held by the prefill
    queue(buffer);
    EXPECT_EQ(velkor::get_audio_frames_remaining(), 250u);
}

TEST_F(AudioOutput, ABufferOfNoSamplesQueuesNothingAndAwaitsNoCompletion) {
    velkor::set_audio_frequency(kRate);
    std::int16_t none[2] = {1, 2};
    velkor::queue_audio_samples(none, 0);
    std::lock_guard lock(audio_output_state().mutex);
    EXPECT_TRUE(audio_output_state().pending_completions.empty());
    EXPECT_EQ(audio_output_state().bytes_queued_total, 0u);
    EXPECT_EQ(SDL_GetQueuedAudioSize(audio_output_state().device), 0u);
}

TEST_F(AudioOutput, AfterASecondTheTimingAndClippingRecordsArePrinted) {
    velkor::set_audio_frequency(kRate);
    std::vector<std::int16_t> buffer = guest_buffer(kFramesPer20Ms, 1);
    buffer[0] = 0x7FFF;
    buffer[5] = -0x8000;
    ::testing::internal::CaptureStdout();
    queue(buffer);
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    queue(guest_buffer(kFramesPer20Ms, 2));
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("AUDIO_TIMING: "), std::string::npos) << out;
    EXPECT_NE(out.find(" stereo frames/sec produced, 22050 Hz requested, "), std::string::npos) << out;
    EXPECT_NE(out.find("AUDIO_SOURCE_CLIPPING: interval=2 total=2 samples=1764\n"), std::string::npos) << out;
}

TEST_F(AudioOutput, WindowsAudioModeRaisesItsSentence) {
    setenv("VELKOR_WINDOWS_AUDIO", "1", 1);
    velkor::configure_audio_modes_from_environment();
    const std::string sentence = "WSL audio helper unavailable in native Windows; use SDL audio";
    try {
        velkor::set_audio_frequency(kRate);
        ADD_FAILURE() << "the device opened";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), sentence);
    }
    std::vector<std::int16_t> buffer = guest_buffer(10, 1);
    EXPECT_THROW(queue(buffer), std::runtime_error);
    EXPECT_EQ(velkor::get_audio_frames_remaining(), 0u);
}

using AudioOutputDeathTest = AudioOutput;

TEST_F(AudioOutputDeathTest, ADeviceThatCannotOpenEndsTheProcessWith52) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("SDL_DISKAUDIOFILE", (scratch_ / "no-such-folder" / "device.raw").c_str(), 1);
    EXPECT_EXIT(velkor::set_audio_frequency(kRate), ::testing::ExitedWithCode(52),
                "Audio device failed: [^\n]*no-such-folder");
}

TEST_F(AudioOutputDeathTest, MoreThan500MsQueuedInAPlayRunEndsTheProcessWith54) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto overfill = [] {
        velkor::set_stage_levels(*velkor::parse_stage_word("play"));
        velkor::set_audio_frequency(kRate);
        std::vector<std::int16_t> buffer = guest_buffer(kRate / 10, 1);  // 100 ms
        for (int i = 0; i < 6; ++i) queue(buffer);
        std::fputs("still running\n", stderr);
    };
    EXPECT_EXIT(overfill(), ::testing::ExitedWithCode(54),
                "AUDIO_OUTPUT_STALLED: more than 500 ms queued; host playback is not keeping up.\n");
    // Outside the stall-checked stages the same load is fine.
    velkor::set_audio_frequency(kRate);
    std::vector<std::int16_t> buffer = guest_buffer(kRate / 10, 1);
    for (int i = 0; i < 6; ++i) queue(buffer);
    EXPECT_GT(queued_now(), kRate * 2u);
}

}  // namespace
