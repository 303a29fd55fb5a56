// The engine on real guest threads: the audio thread's output ring, the audio-interface
// event that moves it on, the halt, the quit, the shutdown that waits for the frame routine
// run by another thread, and the restart without a thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "game/sound/audio_frame.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_services.h"
#include "game/sound/stream_player.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using runtime::GuestCall;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;

// Above the thread runner's arena and stacks.
constexpr std::uint32_t kThreadedEngineArena = 0x80700000u;
// The engine's arena spans 0xF0000 bytes from 0x80700000. Both the fixture and the ring test hand
// these same two bounds to their rig.
constexpr std::uint32_t kThreadedEngineArenaEnd = 0x807F0000u;
// Bit 20 of the start flags. It selects the ring of 24 buffers in place of 16, before any halving
// for a low rate.
constexpr std::uint32_t kLongRing = 1u << 20;

// Passes six words in order: rate, voices, three zeros, flags. The tests call it inside a guest
// thread's body, with that thread's own context.
void start_with_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rate, std::uint32_t voices,
                       std::uint32_t flags) {
    GuestCall(rdram, ctx)
        .u32(rate)
        .u32(voices)
        .u32(0)
        .u32(0)
        .u32(0)
        .u32(flags)
        .call(game::routine::sound_engine_start_with_thread);
}

std::uint8_t queued_index(const std::uint8_t* rdram) { return mem_u8(rdram, game::g_sound_out_index.address); }

// One audio-interface event, and the waits until the audio thread has taken it.
void audio_event(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The index is read before the event is posted, since the audio thread may move it as soon as
    // the message arrives. A changed index is the only sign that the event was taken. If it never
    // changes, as with a halted driver, the loop gives up after 1000 steps without reporting a
    // failure.
    const std::uint8_t before = queued_index(rdram);
    guestos::post_ai_message();
    for (int step = 0; step < 1000 && queued_index(rdram) == before; ++step) game::sound_wait_step(rdram, ctx);
}

// Records the first argument of each next-buffer call in queued_, so a test can compare the order
// of queued buffers with the ring's addresses. The rig is prepared on the runner's memory, which
// is why runner_ is declared, and so constructed, before rig_.
class AudioThread : public ::testing::Test {
protected:
    AudioThread() : rig_(kThreadedEngineArena, kThreadedEngineArenaEnd) {
        guestos::reset_external_messages();
        rig_.prepare(rdram());
        next_buffer_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            queued_.push_back(runtime::arg_u32(rdram, ctx, 0));
        });
    }
    // The runner is shut down in the destructor's body, while every member still exists: the
    // fake's callback writes to queued_ through this, and queued_ is the first member destroyed.
    // Messages are reset after that, so none is left over for the next test.
    ~AudioThread() override {
        runner_.shutdown();
        guestos::reset_external_messages();
    }

    std::uint8_t* rdram() { return runner_.rdram(); }
    // Reads the guest's pointer table at four bytes per entry, so out_buffer(2) is the word at
    // offset 8. It gives a guest address, not the buffer's contents.
    std::uint32_t out_buffer(std::uint32_t i) { return mem_u32(rdram(), game::g_sound_out_buffers.address + 4 * i); }
    std::uint32_t audio_thread() const { return game::g_sound_audio_thread.address; }
    bool audio_thread_finished() { return guestos::thread_context_handle(rdram(), audio_thread()) == 0; }

    test_support::GuestThreadRunner runner_;
    SoundRig rig_;
    test_support::FakeGuestFunction next_buffer_{game::os::kAiSetNextBuffer};
    std::vector<std::uint32_t> queued_;
};

// The cases sit on both sides of the rate limit: 22050 gives 16 / 2 = 8 or 24 / 2 = 12 buffers,
// while 22051 keeps the full 16.
TEST(AudioThreadRing, HasSixteenOrTwentyFourBuffersHalvedBelow22051Hz) {
    struct Case {
        std::uint32_t rate;
        std::uint32_t flags;
        std::uint32_t buffers;
    };
    const Case cases[] = {
        {32000, 0, 16}, {32000, kLongRing, 24}, {22050, 0, 8}, {22050, kLongRing, 12}, {22051, 0, 16}};
    for (const Case& c : cases) {
        // Each case gets its own runner and rig, so the guest memory and the allocation log hold
        // nothing from the case before.
        test_support::GuestThreadRunner runner;
        SoundRig rig(kThreadedEngineArena, kThreadedEngineArenaEnd);
        rig.prepare(runner.rdram());
        const std::uint32_t t = runner.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            start_with_thread(rdram, ctx, c.rate, 8, c.flags);
            runner.finish_and_park(rdram);
        });
        ASSERT_TRUE(runner.run({t}));
        std::uint8_t* rdram = runner.rdram();
        EXPECT_EQ(mem_u16(rdram, game::g_sound_out_count.address), c.buffers) << c.rate << " " << c.flags;
        EXPECT_EQ(mem_u8(rdram, game::g_sound_long_ring.address), c.flags != 0 ? 1u : 0u);
        for (std::uint32_t i = 1; i < c.buffers; ++i) {
            // The buffers lie end to end in one block: pointer 3 must equal pointer 0 plus three
            // buffer sizes.
            EXPECT_EQ(mem_u32(rdram, game::g_sound_out_buffers.address + 4 * i),
                      mem_u32(rdram, game::g_sound_out_buffers.address) + game::kSoundOutBufferBytes * i);
        }
        const std::vector<std::uint32_t>& sizes = rig.log().allocation_sizes;
        // One allocation must have exactly the size of the whole ring. Other allocations by the
        // engine may stand before or after it in the log.
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), c.buffers * game::kSoundOutBufferBytes), sizes.end());
        // This test has no fixture, so it does the fixture's cleanup by hand at the end of each
        // pass.
        runner.shutdown();
        guestos::reset_external_messages();
    }
}

TEST_F(AudioThread, TheAudioThreadQueuesBufferZeroThenTheNextOnEveryEvent) {
    std::uint32_t voices = 0;
    const std::uint32_t t = runner_.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Asks for 40 voices, more than the engine accepts, so the stored count shows the limit.
        // The rate of 22050 makes a ring of 8, short enough for ten events to wrap it.
        start_with_thread(rdram, ctx, 22050, 40, 0);
        voices = mem_u8(rdram, game::g_sound_voice_count.address);
        for (int i = 0; i < 10; ++i) audio_event(rdram, ctx);
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({t}));
    EXPECT_EQ(voices, 32u) << "the voice count is held to 32";
    EXPECT_EQ(guestos::thread_priority(rdram(), audio_thread()), 122);
    EXPECT_EQ(guestos::thread_id(rdram(), audio_thread()), 0);
    std::vector<std::uint32_t> expected;
    // Buffer 0 is queued at the start without an event, and ten events add ten more: 1 to 7, then
    // 0, 1, 2. The index therefore ends at 10 mod 8 = 2.
    for (std::uint32_t i : {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}) expected.push_back(out_buffer(i));
    EXPECT_EQ(queued_, expected);
    EXPECT_EQ(next_buffer_.calls().back().args[1], game::kSoundOutBufferBytes);
    EXPECT_EQ(queued_index(rdram()), 2u);
}

TEST_F(AudioThread, AHaltedDriverDropsEveryMessageAndTheShutdownKeepsItsStack) {
    bool parked = false;
    const std::uint32_t t = runner_.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        start_with_thread(rdram, ctx, 22050, 4, 0);
        audio_event(rdram, ctx);
        GuestCall(rdram, ctx).call(game::sound_halt_flag_set);
        // Posted directly and not through audio_event, which would use up its 1000 steps waiting
        // for an index that a halted driver doesn't move. The fixed 20 steps below give the audio
        // thread time to take the message and drop it.
        guestos::post_ai_message();
        for (int i = 0; i < 20; ++i) game::sound_wait_step(rdram, ctx);
        // The driver's stop sends the quit message; the halted thread drops it too.
        GuestCall(rdram, ctx).call(game::sound_driver_stop_thread);
        for (int i = 0; i < 20; ++i) game::sound_wait_step(rdram, ctx);
        // A nonzero context handle means the thread still exists, so its stack must not go back to
        // the allocator.
        parked = guestos::thread_context_handle(rdram, game::g_sound_audio_thread.address) != 0;
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({t}));
    EXPECT_EQ(queued_.size(), 2u) << "buffer 0 and one event before the halt";
    EXPECT_EQ(queued_index(rdram()), 1u);
    EXPECT_TRUE(parked);
    const std::vector<std::uint32_t>& freed = rig_.log().freed;
    // Comparing the whole list, not searching it, is what proves that nothing besides the ring was
    // freed.
    EXPECT_EQ(freed, std::vector<std::uint32_t>{out_buffer(0)}) << "the ring is freed, the stack kept";
}

TEST_F(AudioThread, TheShutdownWaitsForTheFrameRoutineThenTheThreadQuitsAndTheEngineRestartsWithoutIt) {
    std::atomic<bool> frames_stop{false};
    int frames = 0;
    std::uint32_t frame_thread = 0;
    // The thread is only created here; run() is given the other thread alone. That one starts it
    // once the engine is up, so the frame routine can't run before the engine's start.
    frame_thread = runner_.create_thread(11, 4, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The game thread that runs the frame routine after each audio event.
        while (!frames_stop.load()) {
            audio_event(rdram, ctx);
            GuestCall(rdram, ctx).call(game::routine::sound_frame_routine);
            ++frames;
            game::sound_wait_step(rdram, ctx);
        }
        runner_.park(rdram);
    });
    bool finished_after_quit = false;
    std::uint32_t stack = 0;
    std::size_t tasks_at_removal = 0;
    const std::uint32_t t = runner_.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        start_with_thread(rdram, ctx, 22050, 4, 0);
        // Saved while the engine runs, for comparison with the freed addresses at the end.
        stack = mem_u32(rdram, game::g_sound_audio_stack.address);
        guestos::start_guest_thread(rdram, frame_thread);
        for (int i = 0; i < 30 && frames < 3; ++i) game::sound_wait_step(rdram, ctx);
        // The frame thread must still be looping during this call, because the shutdown waits for
        // the frame routine. Setting frames_stop first could leave it waiting for frames that no
        // longer come.
        GuestCall(rdram, ctx).call(game::routine::sound_engine_shutdown_with_thread);
        tasks_at_removal = rig_.log().tasks.size();
        frames_stop.store(true);
        // These steps let the audio thread take the quit message and end before its handle is read
        // and the engine is started again.
        for (int i = 0; i < 20; ++i) game::sound_wait_step(rdram, ctx);
        finished_after_quit = guestos::thread_context_handle(rdram, game::g_sound_audio_thread.address) == 0;
        GuestCall(rdram, ctx)
            .u32(22050)
            .u32(4)
            .u32(0)
            .u32(0)
            .u32(0)
            .u32(0)
            .call(game::routine::sound_engine_start_without_thread);
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({t}));
    // The ring has 8 buffers at 22050 Hz, so one full pass takes at least 8 frames.
    EXPECT_GE(frames, 8) << "the removal lets the frame routine render the whole ring once more";
    EXPECT_GE(tasks_at_removal, 8u);
    EXPECT_EQ(rig_.log().removed, std::vector<std::uint32_t>{game::routine::sound_frame_routine});
    EXPECT_TRUE(finished_after_quit) << "the quit message ends the audio thread";
    const std::vector<std::uint32_t>& freed = rig_.log().freed;
    // Unlike after a halt, the thread has really ended here, so its stack is freed along with the
    // ring.
    EXPECT_NE(std::find(freed.begin(), freed.end(), stack), freed.end());
    EXPECT_NE(std::find(freed.begin(), freed.end(), out_buffer(0)), freed.end());
    // The restart without a thread: started again, the frame routine installed again, and no
    // audio thread.
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_engine_started.address), 1u);
    EXPECT_EQ(rig_.log().installed,
              (std::vector<std::uint32_t>{game::routine::sound_frame_routine, game::routine::sound_frame_routine}));
    EXPECT_EQ(guestos::thread_context_handle(rdram(), audio_thread()), 0u);
}

TEST_F(AudioThread, ABankInTheCartridgeIsReadThroughCopyRequestsAndTheStopWaitsForTheSlots) {
    // A recording of 60 blocks of silence runs at 0x1000 past the bank, which has two entries.
    test_support::StreamBitWriter writer;
    // Four runs of 15 make the 60 blocks announced to recording_bytes.
    for (int i = 0; i < 4; ++i) test_support::put_silence_run(writer, 15);
    const std::vector<std::uint8_t> recording = test_support::recording_bytes(60, writer);
    const std::vector<std::uint8_t> bank = test_support::stream_bank_bytes({0x1000, 0x01002000});
    std::vector<std::uint8_t>& cartridge = rig_.cartridge();
    cartridge.assign(0x23000, 0);
    // The bank sits at 0x20000 and its first entry is 0x1000, so the recording goes to 0x21000.
    // The image ends at 0x23000, which leaves the recording 0x2000 bytes at most.
    std::copy(bank.begin(), bank.end(), cartridge.begin() + 0x20000);
    std::copy(recording.begin(), recording.end(), cartridge.begin() + 0x21000);

    std::atomic<bool> frames_stop{false};
    std::uint32_t frame_thread = 0;
    frame_thread = runner_.create_thread(11, 4, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        while (!frames_stop.load()) {
            audio_event(rdram, ctx);
            GuestCall(rdram, ctx).call(game::routine::sound_frame_routine);
            game::sound_wait_step(rdram, ctx);
        }
        runner_.park(rdram);
    });
    std::uint32_t opened = 0;
    std::uint32_t count = 0;
    std::uint32_t entry1 = 0;
    // Starts at -1 because 0 is the handle expected from a successful play.
    std::int32_t handle = -1;
    bool played = false;
    bool idle_after_stop = false;
    const std::uint32_t t = runner_.create_thread(10, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        start_with_thread(rdram, ctx, 22050, 4, 0);
        guestos::start_guest_thread(rdram, frame_thread);
        GuestCall(rdram, ctx).u32(0).call(game::sound_stream_system_start);
        opened = GuestCall(rdram, ctx).u32(0x00020000u).u32(0).call(game::sound_stream_bank_open);
        count = mem_u32(rdram, game::g_sound_stream_bank_count.address);
        // Two reads: the global holds the table's address, and the second entry lies four bytes
        // into the table.
        entry1 = mem_u32(rdram, mem_u32(rdram, game::g_sound_stream_bank_table.address) + 4);
        handle = static_cast<std::int32_t>(
            GuestCall(rdram, ctx).u32(0).u32(0).u32(1).u32(100).u32(64).u32(0).u32(0).call(game::sound_stream_play));
        // Polls the first stream slot until its state is 2, for at most 200 steps, so a stream
        // that never plays fails the test instead of hanging it.
        for (int i = 0; i < 200 && !played; ++i) {
            played = mem_u8(rdram, game::g_sound_streams.address + game::SoundStream::kSlotState) == 2;
            game::sound_wait_step(rdram, ctx);
        }
        GuestCall(rdram, ctx).call(game::sound_stream_system_stop);
        // Read straight after the stop with no wait step between, so a zero state shows that the
        // stop itself waited for the slot. The frame thread is told to end only afterwards, since
        // the slots need its frames to wind down.
        idle_after_stop = mem_u8(rdram, game::g_sound_streams.address + game::SoundStream::kSlotState) == 0;
        frames_stop.store(true);
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({t}));
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(entry1, 0x01002000u);
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_stream_bank_owned.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_stream_bank_base.address), kCartridgeBase | 0x20000u);
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(played);
    EXPECT_TRUE(idle_after_stop);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_frame_hook.address), 0u);
    const std::vector<std::uint32_t>& freed = rig_.log().freed;
    // The table's address is read after the stop, so this check relies on the global keeping it
    // once the block is freed.
    EXPECT_NE(std::find(freed.begin(), freed.end(), mem_u32(rdram(), game::g_sound_stream_bank_table.address)),
              freed.end())
        << "the owned table is released";
}

}  // namespace
}  // namespace sound_test
