// From the game's sound start-up to the audio microcode: the start-up starts the engine with
// its audio thread and the retrace-callback thread (thread 9); every retrace the scheduler
// hands to thread 9 runs the audio frame routine, and each call submits one audio task that
// travels through the scheduler thread and osSpTaskStartGo to the runtime's "SP Task Thread"
// and a fake audio microcode. The command lists carry the output buffers in ring order.
// Retraces and audio-interface events are sent by the test itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "game/flow/sound_start_up.h"
#include "game/main_loop/scheduler_task_services.h"
#include "game/sound/sound_address_map.h"
#include "game/sound/sound_rows.h"
#include "game/sound/sound_services.h"
#include "game/stand_ins/stand_ins.h"
#include "game/system/memory_routines.h"
#include "game/system/os_call_addresses.h"
#include "game/system/scheduler.h"
#include "game/system/string_routines.h"
#include "game/system_services/game_sound_start.h"
#include "runtime/core/src/guest_calling_convention.h"
#include "runtime/guestos/src/external_messages.h"
#include "runtime/guestos/src/graphics_threads.h"
#include "runtime/guestos/src/os_entries.h"
#include "runtime/guestos/src/os_services.h"
#include "runtime/guestos/src/renderer_context.h"
#include "runtime/guestos/src/thread_records.h"
#include "runtime/guestos/src/thread_scheduler.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_machine.h"
#include "tests/support/guest_thread_runner.h"
#include "tests/support/sound_game_data.h"

namespace sound_test {
namespace {

using runtime::GuestCall;
using runtime::mem_u16;
using runtime::mem_u32;

constexpr std::uint32_t kSc = game::g_scheduler.address;
constexpr std::uint32_t kSchedulerCreate = 0x80000450u;
constexpr std::uint32_t kSchedulerStack = 0x800344E0u;
// The bump heap of the core-services stand-in keeps its next free address here.
constexpr std::uint32_t kHeapNextFree = 0x8017A64Cu;
constexpr std::uint32_t kRunnerArena = 0x80200000u;

// One audio task as the fake microcode saw it.
struct AudioTask {
    std::uint32_t type;
    std::uint32_t list;
    std::vector<std::uint32_t> outputs;  // the output buffer of each block
};

struct World {
    std::mutex mutex;
    std::vector<AudioTask> tasks;
};
World* g_world = nullptr;

bool run_audio_task(std::uint8_t* rdram, std::uint32_t task) {
    AudioTask seen{mem_u32(rdram, task), mem_u32(rdram, task + game::SoundTask::kDataPointer), {}};
    const std::uint32_t count = mem_u32(rdram, task + game::SoundTask::kDataSize);
    for (std::uint32_t b = 0; b < count; ++b) {
        const std::uint32_t record = seen.list + game::SoundBlockRecord::kSize * b;
        const std::uint32_t entries = mem_u16(rdram, record + game::SoundBlockRecord::kEntryCount);
        const std::uint32_t last = entries == 0 ? 0 : entries - 1;
        seen.outputs.push_back(mem_u32(rdram, record + game::SoundBlockRecord::kEntries +
                                                  game::SoundVoiceEntry::kSize * last +
                                                  game::SoundVoiceEntry::kOutput));
    }
    std::lock_guard lock(g_world->mutex);
    g_world->tasks.push_back(std::move(seen));
    return true;
}

// No graphics task is sent; the runtime's graphics thread still needs a renderer.
class NoRenderer final : public guestos::renderer::RendererContext {
public:
    bool is_ready() override { return true; }
    int setup_result() override { return 0; }
    guestos::renderer::GraphicsApi graphics_api() override { return guestos::renderer::GraphicsApi::Vulkan; }
    bool apply_config(const guestos::renderer::GraphicsConfig&, const guestos::renderer::GraphicsConfig&) override {
        return true;
    }
    void enable_early_present() override {}
    void submit_display_list(const guestos::OSTask&) override {}
    void submit_placeholder_frame(std::uint32_t) override {}
    void update_screen() override {}
    void shut_down() override {}
    int display_refresh_rate() override { return 60; }
    float resolution_scale() override { return 1.0f; }
};

std::unique_ptr<guestos::renderer::RendererContext> create_renderer(std::uint8_t*, const runtime::WindowHandle&, bool) {
    return std::make_unique<NoRenderer>();
}

void ignore_mode(const std::uint8_t*, std::uint32_t) {}
void ignore_swap(std::uint32_t) {}
void ignore_black(bool) {}
void ignore_features(const std::uint8_t*, std::uint32_t) {}
void ignore_vi_event(std::uint32_t, std::uint32_t, std::uint32_t) {}
std::uint32_t no_framebuffer() { return 0; }

void register_rows() {
    using test_support::GuestMachine;
    system_layer_test::register_system_layer_rows();
    system_layer_test::register_console_os_entries();
    for (game::GuestFunctionRows rows : {game::memory_routine_rows(),
                                         game::string_routine_rows(),
                                         game::sound_lock_rows(),
                                         game::sound_driver_rows(),
                                         game::audio_frame_rows(),
                                         game::sample_fetch_rows(),
                                         game::synth_voice_rows(),
                                         game::delay_effect_rows(),
                                         game::parameter_conversion_rows(),
                                         game::engine_reset_rows(),
                                         game::stream_voice_rows(),
                                         game::sound_group_rows(),
                                         game::sound_registry_rows(),
                                         game::sequence_player_rows(),
                                         game::sequence_tick_rows(),
                                         game::player_control_rows(),
                                         game::stream_decoder_rows(),
                                         game::stream_player_rows(),
                                         game::sound_start_up_rows(),
                                         game::game_sound_start_rows(),
                                         game::scheduler_task_service_rows(),
                                         game::sound_engine_stand_in_rows(),
                                         game::core_services_stand_in_rows(),
                                         game::system_services_stand_in_rows(),
                                         game::main_loop_stand_in_rows(),
                                         game::main_loop_section0_stand_in_rows()}) {
        GuestMachine::register_rows(rows);
    }
    runtime::register_function(game::os::kAiSetNextBuffer, guestos::osAiSetNextBuffer);
    runtime::register_function(game::os::kPiStartDma, guestos::osPiStartDma);
    runtime::register_function(game::os::kMemoryClear, game::mem_clear);
}

class SoundEndToEnd : public ::testing::Test {
protected:
    SoundEndToEnd() {
        g_world = &world_;
        guestos::reset_external_messages();
        register_rows();
        test_support::write_sound_game_data(runner_.rdram());
        guestos::OsServices& services = guestos::os_services();
        services.set_vi_mode = ignore_mode;
        services.swap_vi_buffer = ignore_swap;
        services.set_vi_black = ignore_black;
        services.set_vi_special_features = ignore_features;
        services.set_vi_event = ignore_vi_event;
        services.get_current_framebuffer = no_framebuffer;
        services.get_next_framebuffer = no_framebuffer;
        guestos::renderer::set_renderer_callbacks({create_renderer, nullptr});
        guestos::set_rsp_callbacks({nullptr, run_audio_task});
        guestos::start_event_threads(runner_.rdram(), runtime::WindowHandle::none());
        // The frame routine, with a note of the thread that runs it.
        frame_routine_ = std::make_unique<test_support::FakeGuestFunction>(game::kSoundFrameRoutine);
        frame_routine_->on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            frame_threads_.push_back(guestos::thread_id(rdram, guestos::get_current_guest_thread()));
            game::sound_frame_routine(rdram, ctx);
        });
    }
    ~SoundEndToEnd() override {
        runner_.shutdown();
        guestos::join_event_threads();
        guestos::set_rsp_callbacks({});
        guestos::renderer::set_renderer_callbacks({});
        guestos::os_services() = guestos::default_os_services();
        guestos::reset_external_messages();
        g_world = nullptr;
    }

    std::size_t task_count() {
        std::lock_guard lock(world_.mutex);
        return world_.tasks.size();
    }

    World world_;
    test_support::GuestThreadRunner runner_;
    std::unique_ptr<test_support::FakeGuestFunction> frame_routine_;
    std::vector<std::int32_t> frame_threads_;
};

void send(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t message) {
    GuestCall(rdram, ctx).u32(queue).u32(message).s32(guestos::kMessageBlock).call(game::os::kSendMesg);
}

TEST_F(SoundEndToEnd, EachRetraceRunsTheFrameRoutineOnThreadNineAndOneAudioTaskReachesTheMicrocode) {
    constexpr int kRetraces = 12;
    std::vector<std::size_t> tasks_after_retrace;
    std::uint32_t installed = 0;
    std::uint32_t ring_count = 0;
    std::vector<std::uint32_t> ring;
    std::uint32_t heap_end = 0;
    const std::uint32_t game_thread =
        runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            GuestCall(rdram, ctx).u32(kSc).u32(kSchedulerStack).s32(12).u32(0).u32(1).call(kSchedulerCreate);
            GuestCall(rdram, ctx)
                .u32(32)
                .u32(16)
                .u32(16)
                .u32(5)
                .u32(64)
                .f32(1.0f)
                .f32(200.0f)
                .u32(0)
                .call(game::kSoundSystemStart);
            installed = mem_u32(rdram, game::g_retrace_callback.address);
            ring_count = mem_u16(rdram, game::g_sound_out_count.address);
            for (std::uint32_t i = 0; i < ring_count; ++i) {
                ring.push_back(mem_u32(rdram, game::g_sound_out_buffers.address + 4 * i));
            }
            for (int r = 0; r < kRetraces; ++r) {
                if (r > 0) guestos::post_ai_message();
                send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedRetrace);
                // Each call submits the list of the call before: the first call only notes the
                // ring's position and the second renders the first block, so the first task
                // comes with the third retrace.
                const std::size_t expected = r < 2 ? 0 : static_cast<std::size_t>(r - 1);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (task_count() < expected && std::chrono::steady_clock::now() < deadline) {
                    game::sound_wait_step(rdram, ctx);
                    std::this_thread::yield();
                }
                for (int i = 0; i < 4; ++i) game::sound_wait_step(rdram, ctx);
                tasks_after_retrace.push_back(task_count());
            }
            heap_end = mem_u32(rdram, kHeapNextFree);
            runner_.finish_and_park(rdram);
        });
    ASSERT_TRUE(runner_.run({game_thread}, std::chrono::seconds(30)));

    EXPECT_LT(heap_end, kRunnerArena) << "the stand-in heap stays below the test's arena";
    EXPECT_EQ(installed, game::kSoundFrameRoutine) << "the engine installed its frame routine as the callback";
    EXPECT_EQ(frame_threads_, std::vector<std::int32_t>(kRetraces, 9)) << "thread 9 runs it once per retrace";
    ASSERT_EQ(ring_count, 8u) << "22050 Hz: half of the 16-buffer ring";
    std::vector<std::size_t> expected_counts;
    for (int r = 0; r < kRetraces; ++r) expected_counts.push_back(r < 2 ? 0 : static_cast<std::size_t>(r - 1));
    EXPECT_EQ(tasks_after_retrace, expected_counts) << "one audio task per retrace from the third on";

    std::lock_guard lock(world_.mutex);
    std::vector<std::uint32_t> outputs;
    for (const AudioTask& task : world_.tasks) {
        EXPECT_EQ(task.type, game::kSoundTaskType);
        outputs.insert(outputs.end(), task.outputs.begin(), task.outputs.end());
    }
    // One block per task, from the buffer before the one queued first (the one playing when
    // the frame routine first ran) on, in ring order.
    ASSERT_EQ(outputs.size(), world_.tasks.size());
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        EXPECT_EQ(outputs[k], ring[(ring.size() - 1 + k) % ring.size()]) << "block " << k << " in ring order";
    }
}

}  // namespace
}  // namespace sound_test
