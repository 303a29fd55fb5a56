// From the game's sound start-up to the audio microcode: the start-up starts the engine with
// its audio thread and the retrace-callback thread (thread 9); every retrace the scheduler
// hands to thread 9 runs the audio frame routine, and each call submits one audio task that
// travels through the scheduler thread and osSpTaskStartGo to the runtime's "SP Task Thread"
// and a fake audio microcode. The command lists carry the output buffers in ring order.
// Retraces and audio-interface events are sent by the test itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "game/core_services/chunk_dma.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_banks.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_command_server.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_positional.h"
#include "game/core_services/sound_retrace_update.h"
#include "game/core_services/sound_sequences.h"
#include "game/flow/sound_start_up.h"
#include "game/main_loop/scheduler_task_services.h"
#include "game/main_loop/small_routines.h"
#include "game/race_support/trigger_check.h"
#include "game/sound/audio_frame.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_section_rows.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/c_library/string_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/memory/heap_compaction.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "game/system_services/sound_start/sound_channel_pool.h"
#include "game/vehicle_simulation/heap_management.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/start/game_start.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/renderer/idle_renderer_context.h"
#include "tests/support/synthetic_game/sound_bank_writer.h"
#include "tests/support/synthetic_game/sound_command_list.h"
#include "tests/support/synthetic_game/sound_game_data.h"

namespace sound_test {
namespace {

using runtime::GuestCall;
using runtime::mem_u16;
using runtime::mem_u32;

constexpr std::uint32_t kSc = game::g_scheduler.address;
constexpr std::uint32_t kSchedulerCreate = game::routine::sched_create;
constexpr std::uint32_t kSchedulerStack = game::kSchedulerStackTop;
// The runner keeps its records and stacks from 0x80200000 up: the game heap ends below.
constexpr std::uint32_t kThreadTestRam = 0x200000u;

// The bytes of the default heap's blocks in use, walked from its first block.
std::uint32_t heap_bytes_in_use(const std::uint8_t* rdram) {
    namespace hb = game::heap_block;
    std::uint32_t used = 0;
    std::uint32_t block = mem_u32(rdram, game::g_default_heap.address + game::heap_record::kFirstBlock);
    for (int steps = 0; block != 0 && steps < 100000; ++steps) {
        if (runtime::mem_u8(rdram, block + hb::kUsed) != 0) used += mem_u32(rdram, block + hb::kSize);
        block = mem_u32(rdram, block + hb::kNext);
    }
    return used;
}

// The game's start-up formats the heap before it starts the sound system.
void init_heap(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(50).u32(10).call(game::heap_init);
}

// What the game's start-up does before its first sound: the scheduler, the heap, then the sound
// system as the front end starts it.
void start_scheduler_heap_and_sound(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(kSc).u32(kSchedulerStack).s32(12).u32(0).u32(1).call(kSchedulerCreate);
    init_heap(rdram, ctx);
    GuestCall(rdram, ctx)
        .u32(32)
        .u32(16)
        .u32(16)
        .u32(5)
        .u32(64)
        .f32(1.0f)
        .f32(200.0f)
        .u32(0)
        .call(game::routine::sound_system_start);
}

// The fields of a voice entry that the play-to-voice test looks at.
struct VoiceEntry {
    std::array<std::uint32_t, 4> gain_start;
    std::array<std::uint32_t, 4> gain_step;
    std::uint16_t fraction, pitch;
    std::uint32_t main_address;
    std::uint16_t main_bytes, main_samples;
    std::uint32_t loop_address;
    std::uint16_t segment_end;
};

VoiceEntry read_voice_entry(const std::uint8_t* rdram, std::uint32_t e) {
    using V = game::SoundVoiceEntry;
    VoiceEntry v{};
    for (std::uint32_t k = 0; k < 4; ++k) {
        v.gain_start[k] = mem_u32(rdram, e + V::kGainStart + 4 * k);
        v.gain_step[k] = mem_u32(rdram, e + V::kGainStep + 4 * k);
    }
    v.fraction = mem_u16(rdram, e + V::kFraction);
    v.pitch = mem_u16(rdram, e + V::kPitch);
    v.main_address = mem_u32(rdram, e + V::kMainPieces + game::SoundPieceGroup::kFirstAddress);
    v.main_bytes = mem_u16(rdram, e + V::kMainPieces + game::SoundPieceGroup::kFirstLength);
    v.main_samples = mem_u16(rdram, e + V::kMainSamples);
    v.loop_address = mem_u32(rdram, e + V::kLoopPieces + game::SoundPieceGroup::kFirstAddress);
    v.segment_end = mem_u16(rdram, e + V::kMainEnd);
    return v;
}

// One audio task as the fake microcode saw it.
struct AudioTask {
    std::uint32_t type;
    std::uint32_t list;
    std::vector<std::uint32_t> outputs;  // the output buffer of each block
    std::vector<VoiceEntry> entries;     // every entry of every block, in order
};

struct World {
    std::mutex mutex;
    std::vector<AudioTask> tasks;
};
World* g_world = nullptr;

bool run_audio_task(std::uint8_t* rdram, std::uint32_t task) {
    AudioTask seen{mem_u32(rdram, task), mem_u32(rdram, task + game::SoundTask::kDataPointer), {}, {}};
    const std::uint32_t count = mem_u32(rdram, task + game::SoundTask::kDataSize);
    for (std::uint32_t b = 0; b < count; ++b) {
        const std::uint32_t record = seen.list + game::SoundBlockRecord::kSize * b;
        const std::uint32_t entries = mem_u16(rdram, record + game::SoundBlockRecord::kEntryCount);
        const std::uint32_t last = entries == 0 ? 0 : entries - 1;
        for (std::uint32_t k = 0; k < entries; ++k) {
            seen.entries.push_back(
                read_voice_entry(rdram, record + game::SoundBlockRecord::kEntries + game::SoundVoiceEntry::kSize * k));
        }
        seen.outputs.push_back(mem_u32(rdram, record + game::SoundBlockRecord::kEntries +
                                                  game::SoundVoiceEntry::kSize * last +
                                                  game::SoundVoiceEntry::kOutput));
    }
    std::lock_guard lock(g_world->mutex);
    g_world->tasks.push_back(std::move(seen));
    return true;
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
    for (runtime::GuestFunctionRows rows : game::sound_boot_segment_row_lists()) GuestMachine::register_rows(rows);
    for (runtime::GuestFunctionRows rows : {game::memory_routine_rows(),
                                            game::string_routine_rows(),
                                            game::sound_start_up_rows(),
                                            game::game_sound_start_rows(),
                                            game::scheduler_task_service_rows(),
                                            game::guest_list_rows(),
                                            game::heap_rows(),
                                            game::heap_management_rows(),
                                            game::chunk_dma_rows(),
                                            game::service_thread_rows(),
                                            game::resource_slot_rows(),
                                            game::sound_layer_rows(),
                                            game::sound_control_rows(),
                                            game::sound_command_server_rows(),
                                            game::sound_bank_rows(),
                                            game::sound_channel_rows(),
                                            game::sound_retrace_update_rows(),
                                            game::sound_positional_rows(),
                                            game::sound_sequence_rows(),
                                            game::trigger_check_rows(),
                                            game::heap_compaction_rows(),
                                            game::game_string_rows(),
                                            game::small_routine_rows(),
                                            game::small_routine_section0_rows()}) {
        GuestMachine::register_rows(rows);
    }
    runtime::register_function(game::os::kAiSetNextBuffer, guestos::osAiSetNextBuffer);
    runtime::register_function(game::os::kPiStartDma, guestos::osPiStartDma);
    runtime::register_function(game::routine::mem_clear, game::mem_clear);
}

class SoundEndToEnd : public ::testing::Test {
protected:
    SoundEndToEnd() {
        g_world = &world_;
        guestos::reset_external_messages();
        register_rows();
        test_support::write_sound_game_data(runner_.rdram());
        runtime::write_u32(runner_.rdram(), runtime::kBootMemorySizeWord, kThreadTestRam);
        guestos::OsServices& services = guestos::os_services();
        services.set_vi_mode = ignore_mode;
        services.swap_vi_buffer = ignore_swap;
        services.set_vi_black = ignore_black;
        services.set_vi_special_features = ignore_features;
        services.set_vi_event = ignore_vi_event;
        services.get_current_framebuffer = no_framebuffer;
        services.get_next_framebuffer = no_framebuffer;
        // No graphics task is sent; the runtime's graphics thread still needs a renderer.
        guestos::renderer::set_renderer_callbacks({test_support::create_idle_renderer_context, nullptr});
        guestos::set_rsp_callbacks({nullptr, run_audio_task});
        guestos::start_event_threads(runner_.rdram(), runtime::WindowHandle::none());
        // No cartridge here: the start-up finds none of its sound resources.
        resource_load_ = std::make_unique<test_support::FakeGuestFunction>(game::routine::resource_load);
        // The game reset and the game-side channels are not what these runs look at.
        for (std::uint32_t routine : {game::routine::game_state_reset, game::routine::sound_channels_init,
                                      game::routine::sound_channels_release}) {
            system_services_.push_back(std::make_unique<test_support::FakeGuestFunction>(routine));
        }
        resource_load_->returns({0xFFFFFFFFu});
        // The frame routine, with a note of the thread that runs it.
        frame_routine_ = std::make_unique<test_support::FakeGuestFunction>(game::routine::sound_frame_routine);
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
    std::unique_ptr<test_support::FakeGuestFunction> resource_load_;
    std::vector<std::unique_ptr<test_support::FakeGuestFunction>> system_services_;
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
    std::uint32_t heap_in_use = 0;
    const std::uint32_t game_thread =
        runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            start_scheduler_heap_and_sound(rdram, ctx);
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
            heap_in_use = heap_bytes_in_use(rdram);
            runner_.finish_and_park(rdram);
        });
    ASSERT_TRUE(runner_.run({game_thread}, std::chrono::seconds(30)));

    EXPECT_GT(heap_in_use, 0u) << "the engine's buffers come from the game heap";
    EXPECT_EQ(installed, game::routine::sound_frame_routine)
        << "the engine installed its frame routine as the callback";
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

// The start-up's configurations: the front-end set, the same set again, the race set.
TEST_F(SoundEndToEnd, TheSameConfigurationChangesNothingAndAnotherRestartsTheEngineWithoutAThread) {
    struct Start {
        std::uint32_t byte_a, voices, byte_b, emitters, nodes;
    };
    constexpr Start kFrontEnd{32, 16, 16, 5, 64};
    constexpr Start kRace{8, 8, 0, 0, 0};
    auto start = [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Start& s) {
        GuestCall(rdram, ctx)
            .u32(s.byte_a)
            .u32(s.voices)
            .u32(s.byte_b)
            .u32(s.emitters)
            .u32(s.nodes)
            .f32(1.0f)
            .f32(200.0f)
            .u32(0)
            .call(game::routine::sound_system_start);
    };
    // The engine starts, with the sixth argument noted.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> engine_starts;  // (entry, sixth argument)
    test_support::FakeGuestFunction with_thread(game::routine::sound_engine_start_with_thread);
    with_thread.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        engine_starts.emplace_back(game::routine::sound_engine_start_with_thread, runtime::arg_u32(rdram, ctx, 5));
        game::sound_engine_start_with_thread(rdram, ctx);
    });
    test_support::FakeGuestFunction without_thread(game::routine::sound_engine_start_without_thread);
    without_thread.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        engine_starts.emplace_back(game::routine::sound_engine_start_without_thread, runtime::arg_u32(rdram, ctx, 5));
        game::sound_engine_start_without_thread(rdram, ctx);
    });

    struct Seen {
        std::uint32_t instances, shift, mask, emitter_block, node_block, heap;
    };
    std::vector<Seen> seen;
    std::uint32_t audio_thread_after_restart = 0;
    std::uint32_t banks_disabled = 0;
    bool pumping = true;
    const std::uint32_t pump = runner_.create_thread(21, 4, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The video and audio interfaces: a retrace and an audio event whenever the game
        // thread waits.
        while (pumping) {
            guestos::post_ai_message();
            send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedRetrace);
            game::sound_wait_step(rdram, ctx);
        }
        runner_.park(rdram);
    });
    const std::uint32_t game_thread =
        runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            GuestCall(rdram, ctx).u32(kSc).u32(kSchedulerStack).s32(12).u32(0).u32(1).call(kSchedulerCreate);
            // The heap's start-up also creates the heap lock: the restart frees the pools under it.
            init_heap(rdram, ctx);
            guestos::start_guest_thread(rdram, pump);
            auto note = [&] {
                seen.push_back({mem_u32(rdram, game::g_sound_instance_count.address),
                                mem_u32(rdram, game::g_sound_handle_shift.address),
                                mem_u32(rdram, game::g_sound_handle_mask.address),
                                mem_u32(rdram, game::g_sound_listeners.address),
                                mem_u32(rdram, game::g_sound_emitters.address), heap_bytes_in_use(rdram)});
            };
            start(rdram, ctx, kFrontEnd);
            note();
            start(rdram, ctx, kFrontEnd);
            note();
            const std::uint64_t audio_thread =
                guestos::thread_context_handle(rdram, game::g_sound_audio_thread.address);
            start(rdram, ctx, kRace);
            note();
            audio_thread_after_restart =
                guestos::thread_context_handle(rdram, game::g_sound_audio_thread.address) == audio_thread ? 1 : 0;
            banks_disabled = runtime::mem_u8(rdram, game::g_sound_disabled.address);
            pumping = false;
            runner_.finish_and_park(rdram);
        });
    ASSERT_TRUE(runner_.run({game_thread}, std::chrono::seconds(30)));
    ASSERT_EQ(seen.size(), 3u);
    // The front-end set: 16 voices and 64 nodes make 80 instance records.
    EXPECT_EQ(seen[0].instances, 80u);
    EXPECT_EQ(seen[0].shift, 7u);
    EXPECT_EQ(seen[0].mask, 127u);
    EXPECT_NE(seen[0].emitter_block, 0u);
    EXPECT_NE(seen[0].node_block, 0u);
    EXPECT_EQ(seen[1].heap, seen[0].heap) << "the same configuration allocates nothing";
    EXPECT_EQ(seen[1].instances, 80u);
    // The race set: 8 voices make 16 instance records and no pools.
    EXPECT_EQ(seen[2].instances, 16u);
    EXPECT_EQ(seen[2].shift, 4u);
    EXPECT_EQ(seen[2].mask, 15u);
    EXPECT_EQ(seen[2].emitter_block, 0u);
    EXPECT_EQ(seen[2].node_block, 0u);
    EXPECT_EQ(engine_starts, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                                 {game::routine::sound_engine_start_with_thread, 0x10000u},
                                 {game::routine::sound_engine_start_without_thread, 0x80000u}}))
        << "one start with the thread; the restart without, banks disabled";
    EXPECT_EQ(banks_disabled, 1u);
    EXPECT_EQ(audio_thread_after_restart, 1u) << "the audio thread of the first start keeps running";
    EXPECT_EQ(mem_u32(runner_.rdram(), game::g_sound_voice_limit.address), 8u);
    EXPECT_EQ(runtime::mem_u8(runner_.rdram(), game::g_sound_voice_count.address), 8u);
}

// A sound played by number on a game thread, through the whole game: the start-up registers
// the resident sound data (a bank that defines the sound, handed over as the start-up's
// three resources) and builds the game's channels; sound_play posts to the command server
// (thread 10), whose retrace update gives the sound a channel, whose start plays it in the
// engine; the audio frames on thread 9 run its script, which starts the sample, and the
// voice reaches the audio tasks as a voice entry.
//
// The sound: script 40 starts sample 9 and waits for good; the definition asks for priority
// group 10, four copies at most, volume 100, pan 64, note 60. Sample 9 is 4000 16-bit samples
// in RAM, looped whole, recorded at 11025 Hz for note 57.
class SoundPlayToVoice : public SoundEndToEnd {
protected:
    static constexpr std::uint16_t kSound = 37;
    static constexpr std::uint16_t kScript = 40;
    static constexpr std::uint16_t kSample = 9;
    static constexpr std::uint32_t kSampleCount = 4000;
    static constexpr std::uint8_t kRootNote = 57;
    static constexpr std::uint32_t kSampleRate = 11025;
    static constexpr std::uint8_t kVolume = 100;

    SoundPlayToVoice() {
        // The game's channels are what the play goes through here.
        test_support::GuestMachine::register_rows(game::sound_channel_pool_rows());
        test_support::SoundBankSpec bank{
            static_cast<std::uint16_t>(test_support::SoundGameValues::kStartGroups[0]), {}, {}, {}};
        bank.scripts.push_back(
            {kScript, {test_support::script::sample_start(kSample), test_support::script::wait_ticks(0xFFFF)}});
        test_support::SoundSampleSpec sample{kSample, test_support::ramp_samples(kSampleCount)};
        sample.root_note = kRootNote;
        sample.rate = kSampleRate;
        sample.loop_length = kSampleCount;
        bank.samples.push_back(sample);
        test_support::SoundDefinitionSpec sound{kSound, kScript};
        sound.group = 10;
        sound.same_limit = 4;
        sound.volume = kVolume;
        bank.definitions.push_back(sound);

        constexpr std::uint32_t kRoom = 0x3000;
        test_support::GuestImage image(runner_.allocate(kRoom));
        // The start-up hands the engine the game's sample base, a cartridge offset; the
        // sample records count from it, so samples placed in RAM are read in place.
        const std::uint32_t sample_base = 0xB0000000u | game::kSoundGroupParam;
        layout_ = test_support::write_sound_bank(image, bank, sample_base);
        if (image.bytes().size() > kRoom) throw std::logic_error("The bank does not fit its room.");
        image.write_to(runner_.rdram());
        // Resources 6, 7 and 8 land in slots 0, 1 and 2: the group chain, the directory and
        // the sample table, each as long as the rest of the bank's image (the size the engine
        // is told bounds the sample table's walk).
        const std::uint32_t pieces[] = {layout_.chain, layout_.directory, layout_.sample_table};
        const std::uint32_t image_end = image.base() + static_cast<std::uint32_t>(image.bytes().size());
        for (std::uint32_t slot = 0; slot < 3; ++slot) {
            const std::uint32_t record = game::g_resource_slots.address + 20 * slot;
            runtime::write_u32(runner_.rdram(), record + 12, pieces[slot]);
            runtime::write_u8(runner_.rdram(), record + 6, static_cast<std::uint8_t>(6 + slot));
            runtime::write_u32(runner_.rdram(), game::kResourceSizes + 4 * (6 + slot), image_end - pieces[slot]);
        }
        resource_load_->returns({0, 1, 2});
    }

    std::uint32_t sample_data() const { return layout_.sample_data.at(kSample); }

    test_support::SoundBankLayout layout_;
};

// The values below are worked from the engine's rules with the test game's data:
// - pitch: the note-to-rate conversion of note 60 for a sample of note 57 at 11025 Hz, at the
//   22050 Hz output: 4096 x 11025 x 2^(3/12) / 22050, truncated (the table holds 2^(n/12) as
//   floats); no bend, glide or pitch scale (controllers 128/129 and 132/133 at their centre).
// - gain: level 100 through fader slot 31 (both levels 127 after the start-up's fade), master
//   22 (a sound with its own row) at 127, then controller 7 (127, from the channel's volume
//   1.0): ((127 x (0x640000 >> 7)) >> 7) = 50800; x 127 = 6451600; (>> 7) x 127 = 6401181;
//   (16256 >> 7) x (6401181 >> 7) = 6351143.
// - pan: the channel's pan 0.0 becomes controller 10 = trunc(127 x 0.5) = 63, one step left
//   of the centre: 0x400000 + (63 - 64) << 16 = 0x3F0000. Both sends are 0.
// - the four gains: the volume curve (i / 128) at 6351143, times the balance curve (0,
//   1/sqrt 2, 1) at the complement of a zero effect balance (0x7F0000); gain 0 takes the
//   balance at 0x800000 - pan, gain 1 at the pan; the effect and auxiliary gains are 0.
// - the first block reads from the sample's start: need = ((pitch x 192 + 0xFFF) >> 12) + 6
//   samples, 2 x ((need + 3) & ~3) bytes, no loop segment, no boundary in the block.
struct ExpectedVoice {
    std::uint16_t pitch;
    std::uint32_t gain0, gain1;
    std::uint16_t need;
};

ExpectedVoice expected_voice() {
    ExpectedVoice e{};
    const float up3 = static_cast<float>(std::pow(2.0, 3.0 / 12.0));
    e.pitch = static_cast<std::uint16_t>(4096.0f * (11025.0f * up3) / 22050.0f);
    const std::uint32_t g = 6351143;
    const auto volume_curve = test_support::sound_volume_curve;
    const auto balance_curve = test_support::sound_balance_curve;
    const float overall = test_support::SoundGameValues::kOverallGain;
    const float level = volume_curve(g) * balance_curve(0x7F0000);
    const std::uint32_t pan = 0x3F0000;
    e.gain1 = static_cast<std::uint32_t>(static_cast<std::int32_t>(overall * level * balance_curve(pan))) << 16;
    e.gain0 = static_cast<std::uint32_t>(static_cast<std::int32_t>(overall * level * balance_curve(0x800000 - pan)))
              << 16;
    e.need = static_cast<std::uint16_t>(((e.pitch * 192u + 0xFFFu) >> 12) + 6u);
    return e;
}

TEST_F(SoundPlayToVoice, ASoundPlayedOnAGameThreadBecomesAVoiceEntryOfALaterAudioTask) {
    constexpr int kMostRetraces = 60;
    constexpr int kRetracesAfterTheVoice = 4;
    std::uint32_t handle = 0xFFFFFFFFu;
    std::uint32_t playing = 0;
    int retraces = 0;
    auto voice_seen = [&] {
        std::lock_guard lock(world_.mutex);
        for (const AudioTask& task : world_.tasks) {
            for (const VoiceEntry& e : task.entries) {
                if (e.main_address == sample_data()) return true;
            }
        }
        return false;
    };
    const std::uint32_t game_thread =
        runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            start_scheduler_heap_and_sound(rdram, ctx);
            handle = GuestCall(rdram, ctx).u32(kSound).u32(0).u32(0).u32(0).call(game::sound_play);
            int after = -1;
            for (retraces = 0; retraces < kMostRetraces && after < kRetracesAfterTheVoice; ++retraces) {
                if (retraces > 0) guestos::post_ai_message();
                send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedRetrace);
                // The frame routine's first two calls bring no task; each later one brings one.
                const std::size_t expected = retraces < 2 ? 0 : static_cast<std::size_t>(retraces - 1);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (task_count() < expected && std::chrono::steady_clock::now() < deadline) {
                    game::sound_wait_step(rdram, ctx);
                    std::this_thread::yield();
                }
                for (int i = 0; i < 4; ++i) game::sound_wait_step(rdram, ctx);
                if (after >= 0 || voice_seen()) ++after;
            }
            playing = GuestCall(rdram, ctx).u32(handle).call(game::sound_is_playing);
            runner_.finish_and_park(rdram);
        });
    ASSERT_TRUE(runner_.run({game_thread}, std::chrono::seconds(60)));
    ASSERT_NE(handle, 0xFFFFFFFFu) << "sound_play gave a handle";
    EXPECT_EQ(playing, 1u) << "the sound still plays";

    std::lock_guard lock(world_.mutex);
    std::vector<VoiceEntry> voice;
    for (const AudioTask& task : world_.tasks) {
        for (const VoiceEntry& e : task.entries) {
            if (e.main_address >= sample_data() && e.main_address < sample_data() + 2 * kSampleCount)
                voice.push_back(e);
        }
    }
    ASSERT_GT(voice.size(), 3u) << "the voice reached the audio tasks within " << retraces << " retraces";
    const ExpectedVoice expected = expected_voice();
    const VoiceEntry& first = voice.front();
    EXPECT_EQ(first.main_address, sample_data()) << "the first block reads from the sample's start, in place";
    EXPECT_EQ(first.fraction, 0u);
    EXPECT_EQ(first.main_samples, expected.need);
    EXPECT_EQ(first.main_bytes, 2u * ((expected.need + 3u) & ~3u));
    EXPECT_EQ(first.loop_address, 0u) << "the block does not reach the loop end";
    EXPECT_EQ(first.segment_end, test_support::kNoSegmentEnd);
    for (std::size_t k = 0; k < voice.size(); ++k) {
        SCOPED_TRACE("voice entry " + std::to_string(k));
        EXPECT_EQ(voice[k].pitch, expected.pitch);
    }
    // Once the controllers the channel sets have reached the voice, the gains hold still.
    const VoiceEntry& settled = voice.back();
    EXPECT_EQ(settled.gain_start, (std::array<std::uint32_t, 4>{expected.gain0, expected.gain1, 0, 0}));
    EXPECT_EQ(settled.gain_step, (std::array<std::uint32_t, 4>{0, 0, 0, 0}));
}

// The start-up's small routines on a machine without threads.
class StartUpRoutines : public ::testing::Test {
protected:
    StartUpRoutines() {
        register_rows();
        test_support::write_sound_game_data(rdram());
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    test_support::GuestMachine machine_;
};

TEST_F(StartUpRoutines, HighestBitIndex) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{80, 6}, {16, 4},           {1, 0},
                                                             {0, 0},  {0x80000000u, 31}, {3, 1}};
    for (const auto& [word, index] : cases) {
        EXPECT_EQ(machine_.call().u32(word).call(game::highest_bit_index), index) << word;
    }
}

TEST_F(StartUpRoutines, LevelsAreHeldToZeroToOneAndFadeTimesToZeroUp) {
    const std::uint32_t buffer = 0x80300000u;
    game::sound_create_queue(rdram(), &machine_.ctx(), game::g_sound_lock.address, game::g_sound_lock_message.address,
                             1);
    game::sound_send(rdram(), &machine_.ctx(), game::g_sound_lock.address, 0, false);
    game::sound_create_queue(rdram(), &machine_.ctx(), game::g_sound_cmd_queue.address, buffer, 8);
    struct Case {
        float level, time;
        float held_level, held_time;
    };
    for (const Case& c :
         {Case{1.5f, -2.0f, 1.0f, 0.0f}, Case{-0.5f, 3.0f, 0.0f, 3.0f}, Case{0.25f, 0.5f, 0.25f, 0.5f}}) {
        machine_.call().f32(c.level).f32(c.time).call(game::sound_level_post);
        const std::uint32_t out = 0x80310000u;
        ASSERT_EQ(guestos::receive_message(rdram(), game::g_sound_cmd_queue.address, out, guestos::kMessageNoBlock), 0);
        const std::uint32_t node = mem_u32(rdram(), out);
        EXPECT_EQ(runtime::mem_u8(rdram(), node + game::kSoundCommandNumber), 10u);
        EXPECT_EQ(runtime::mem_f32(rdram(), node + game::kSoundCommandArgument), c.held_level);
        EXPECT_EQ(runtime::mem_f32(rdram(), node + game::kSoundCommandSecond), c.held_time);
        EXPECT_EQ(runtime::mem_u8(rdram(), node + game::kSoundCommandFlagA), 1u);
        EXPECT_EQ(runtime::mem_u8(rdram(), node + game::kSoundCommandFlagB), 0u);
    }
}

TEST_F(StartUpRoutines, EmitterVectorsOfNoEmitterTakeNoLock) {
    // No lock exists: a take would block for good.
    machine_.call()
        .s32(-1)
        .u32(0x80300000u)
        .u32(0x80300000u)
        .u32(0x80300000u)
        .u32(0x80300000u)
        .call(game::emitter_vectors_set);
    SUCCEED();
}

// A node word or vector address outside guest memory is taken as no emitter: no lock, no write
// (such a word once sent the copy far outside guest memory).
TEST_F(StartUpRoutines, EmitterVectorsOutsideGuestMemoryTakeNoLockAndWriteNothing) {
    for (const auto& [node, vector] : {std::pair{0xFFFF801Au, 0x80300000u}, std::pair{0x807FFFF0u, 0x80300000u},
                                       std::pair{0x80300100u, 0x00001000u}}) {
        runtime::fill_guest(rdram(), 0x80300100u, 0x5A, 0x40);
        machine_.call()
            .u32(node)
            .u32(vector)
            .u32(0x80300000u)
            .u32(0x80300000u)
            .u32(0x80300000u)
            .call(game::emitter_vectors_set);
        for (std::uint32_t i = 0; i < 0x40; ++i) ASSERT_EQ(runtime::mem_u8(rdram(), 0x80300100u + i), 0x5Au);
    }
}

TEST_F(StartUpRoutines, CartridgeAddressesAndAnEmptyChunkRequest) {
    EXPECT_EQ(machine_.call().u32(0x00123456u).call(game::rom_cart_address), 0xB0123456u);
    EXPECT_EQ(machine_.call().u32(0x90123456u).call(game::rom_cart_address), 0xB0123456u);
    EXPECT_EQ(machine_.call().u32(0xB0ABCDEFu).call(game::rom_cart_address), 0xB0ABCDEFu);
    runtime::fill_guest(rdram(), game::g_chunk_dma_request.address, 0x5A, 16);
    EXPECT_EQ(machine_.call().u32(0x80300000u).u32(0).u32(0x80310000u).call(game::chunk_dma_request_start), 1u);
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_chunk_dma_request.address + i), 0x5Au) << "untouched";
    }
}

TEST_F(StartUpRoutines, TheRetraceCallbackIsInstalledAndRemoved) {
    EXPECT_EQ(machine_.call().u32(game::routine::sound_frame_routine).call(game::retrace_callback_install), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_retrace_callback.address), game::routine::sound_frame_routine);
    machine_.call().u32(game::routine::sound_frame_routine).call(game::retrace_callback_remove);
    EXPECT_EQ(mem_u32(rdram(), game::g_retrace_callback.address), 0u);
}

}  // namespace
}  // namespace sound_test
