// The game's audio path end to end, through the real runtime: a guest thread sets the output
// rate, registers the audio-interface event, starts an audio task on a command list laid out
// as the game's sound driver lays it out, waits for the SP event and hands the rendered
// buffers to the audio interface. The "SP Task Thread" runs the audio microcode, which executes
// the audio program that guest memory holds (here the tests' synthetic one), the port's audio
// output plays the buffers through SDL's disk driver, and the port's pump sends the
// audio-interface messages back. The file the device wrote holds the mix the program computes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "NativeRsp/rsp_task.h"
#include "game/symbols/boot_segment_globals.h"
#include "port/audio_output.h"
#include "port/diagnostic_stages.h"
#include "port/guest_hooks/guest_hooks.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/service_threads.h"
#include "runtime/os/external_messages.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/renderer/idle_renderer_context.h"
#include "tests/support/synthetic_game/sound_command_list.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"

namespace {

using runtime::GuestCall;
using test_support::SoundVoiceEntry;

constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kBlocks = 8;  // 8 x 192 frames: past the 60 ms prefill
constexpr std::uint32_t kEventSp = 4;
constexpr std::uint32_t kEventAi = 6;
constexpr std::uint32_t kSpMessage = 0x5301;
constexpr std::uint32_t kAiMessage = game::g_sound_ai_event_msg.address;

// The voice's sample: every value between 100 and 16000 in size, so that left (gain 0x7FFF)
// and right (gain 0x4000) are never silent. The program scales each by its gain and then by
// the output volume (0x7FFF on both sides), each with VMULF.
std::int16_t sample_value(std::uint32_t i) {
    int magnitude = 100 + static_cast<int>((i * 2654435761u) % 15900);
    return static_cast<std::int16_t>(i % 3 == 0 ? -magnitude : magnitude);
}
std::int16_t vmulf(std::int64_t a, std::int64_t b) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>((a * b * 2 + 0x8000) >> 16, -32768, 32767));
}

class AudioEndToEnd : public ::testing::Test {
protected:
    AudioEndToEnd() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (scratch_ / "device.raw").c_str(), 1);
        unsetenv("VELKOR_AUDIO_DMA_TIMING");
        unsetenv("VELKOR_WINDOWS_AUDIO");
        unsetenv("VELKOR_AUDIO_CAPTURE");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) ADD_FAILURE() << SDL_GetError();
        velkor::set_stage_levels(*velkor::parse_stage_word("play"));
        velkor::configure_audio_modes_from_environment();
        runtime::clear_exit_flag();
        guestos::reset_external_messages();

        // The runtime's callbacks as the game program installs them.
        runtime::RuntimeConfiguration configuration;
        configuration.rsp_microcode_selector = rsp::get_rsp_microcode_callback();
        configuration.rsp = rsp::native_rsp_callbacks();
        configuration.audio = {velkor::queue_audio_samples, velkor::get_audio_frames_remaining,
                               velkor::set_audio_frequency};
        configuration.renderer.create_render_context = test_support::create_idle_renderer_context;
        guestos::install_service_callbacks(configuration);
        guestos::start_event_threads(runner_.rdram(), runtime::WindowHandle::none());
        pump_ = std::make_unique<velkor::AudioPumpThread>();
    }
    ~AudioEndToEnd() override {
        pump_.reset();
        runner_.shutdown();
        guestos::join_event_threads();
        guestos::install_service_callbacks({});
        velkor::reset_audio_output();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        guestos::reset_external_messages();
        velkor::set_stage_levels({});
    }

    std::uint8_t* rdram() { return runner_.rdram(); }

    // The sample, its blocks in a command list, their output buffers and the task record.
    void write_sound_data() {
        sample_ = runner_.allocate(2 * (kBlocks * 192 + 64));
        for (std::uint32_t i = 0; i < kBlocks * 192 + 64; ++i) {
            runtime::write_u16(rdram(), sample_ + 2 * i, static_cast<std::uint16_t>(sample_value(i)));
        }
        state_ = runner_.allocate(664);
        runtime::write_u32(rdram(), state_ + 256, 0x7FFF);  // the output volumes
        runtime::write_u32(rdram(), state_ + 260, 0x7FFF);
        list_ = runner_.allocate(kBlocks * test_support::kSoundBlockRecordBytes);
        buffers_ = runner_.allocate(kBlocks * 768);
        task_ = runner_.allocate(64);
        for (std::uint32_t b = 0; b < kBlocks; ++b) {
            SoundVoiceEntry voice =
                test_support::pcm_entry_in_ram(sample_, 192 * b, test_support::sound_block_need(0x1000));
            voice.gain_start = {0x7FFF0000, 0x40000000, 0, 0};
            voice.output = buffers_ + 768 * b;
            test_support::write_sound_block(rdram(), list_ + b * test_support::kSoundBlockRecordBytes,
                                            {0, 0, state_, 0}, {voice});
        }
        test_support::write_sound_task(rdram(), task_, list_, kBlocks);
        test_support::write_audio_program(rdram(), test_support::synthetic_audio_program());
    }

    std::vector<std::int16_t> expected_stereo() const {
        std::vector<std::int16_t> out;
        for (std::uint32_t i = 0; i < kBlocks * 192; ++i) {
            std::int16_t x = sample_value(i);
            out.push_back(vmulf(vmulf(x, 0x7FFF), 0x7FFF));
            out.push_back(vmulf(vmulf(x, 0x4000), 0x7FFF));
        }
        return out;
    }

    // Everything the device played, once the queue has run dry.
    std::vector<std::int16_t> played() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (velkor::get_audio_frames_remaining() != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        velkor::reset_audio_output();
        std::string bytes = scratch_.read("device.raw");
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    test_support::ScratchFolder scratch_;
    test_support::GuestThreadRunner runner_;
    std::unique_ptr<velkor::AudioPumpThread> pump_;
    std::uint32_t sample_ = 0, state_ = 0, list_ = 0, buffers_ = 0, task_ = 0;
};

std::uint32_t receive(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue) {
    runtime::GuestStackFrame slot(ctx, 8);
    GuestCall(rdram, ctx).u32(queue).u32(slot.address()).s32(1).call(guestos::osRecvMesg);
    return runtime::mem_u32(rdram, slot.address());
}

TEST_F(AudioEndToEnd, AnAudioTaskRendersThroughTheMicrocodeAndPlaysWithItsAiMessages) {
    write_sound_data();
    const std::uint32_t sp_queue = runner_.create_queue(4);
    const std::uint32_t ai_queue = runner_.create_queue(kBlocks);
    std::uint32_t granted_rate = 0;
    std::vector<std::uint32_t> sp_messages, ai_messages;

    const std::uint32_t game = runner_.create_thread(10, 10, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        granted_rate = GuestCall(rdram, ctx).u32(kRate).call(guestos::osAiSetFrequency);
        GuestCall(rdram, ctx).u32(kEventSp).u32(sp_queue).u32(kSpMessage).call(guestos::osSetEventMesg);
        GuestCall(rdram, ctx).u32(kEventAi).u32(ai_queue).u32(kAiMessage).call(velkor::guest_set_event_message);
        GuestCall(rdram, ctx).u32(task_).call(guestos::osSpTaskStartGo);
        sp_messages.push_back(receive(rdram, ctx, sp_queue));
        for (std::uint32_t b = 0; b < kBlocks; ++b) {
            GuestCall(rdram, ctx).u32(buffers_ + 768 * b).u32(768).call(guestos::osAiSetNextBuffer);
        }
        for (std::uint32_t b = 0; b < kBlocks; ++b) ai_messages.push_back(receive(rdram, ctx, ai_queue));
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({game}, std::chrono::seconds(20)));

    EXPECT_EQ(granted_rate, kRate);
    EXPECT_EQ(sp_messages, std::vector<std::uint32_t>{kSpMessage});
    EXPECT_EQ(ai_messages, std::vector<std::uint32_t>(kBlocks, kAiMessage));

    // The device played silence until the prefill, then the eight buffers without a gap.
    std::vector<std::int16_t> samples = played();
    std::size_t start = 0;
    while (start < samples.size() && samples[start] == 0) ++start;
    std::vector<std::int16_t> want = expected_stereo();
    ASSERT_GE(samples.size(), start + want.size());
    std::vector<std::int16_t> sound(samples.begin() + static_cast<std::ptrdiff_t>(start),
                                    samples.begin() + static_cast<std::ptrdiff_t>(start + want.size()));
    EXPECT_EQ(sound, want);
    for (std::size_t i = start + want.size(); i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;
}

}  // namespace
