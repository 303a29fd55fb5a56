// A graphics task and an audio task travel from a producer thread through the scheduler
// thread, osSpTaskStartGo and the runtime's "Gfx Thread" and "SP Task Thread" to a fake
// renderer and a fake audio microcode; the SP and DP completions come back as runtime
// messages, and the producer gets both replies. Retraces are sent by the test itself, so
// nothing depends on the video clock; the video-interface calls are recorded instead.
#include <gtest/gtest.h>

#include <mutex>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/renderer/idle_renderer_context.h"

namespace system_layer_test {
namespace {

using runtime::GuestCall;
using runtime::mem_u32;
using runtime::write_u32;

constexpr std::uint32_t kSc = game::g_scheduler.address;
constexpr std::uint32_t kFramebuffer = 0x80400000u;
constexpr std::uint32_t kDisplayList = 0x80410000u;
// The two reply values differ, so a reply sent to the wrong queue would show in the comparison.
constexpr std::uint32_t kGfxReply = 0x0000111Au;
constexpr std::uint32_t kAudioReply = 0x0000222Au;

// What the runtime's threads and the video interface saw; written on host threads.
struct World {
    // Guards the four lists below. The callbacks take it on whichever thread calls them, and the
    // test body takes it before reading.
    std::mutex mutex;
    std::vector<guestos::OSTask> display_lists;
    std::vector<std::uint32_t> audio_tasks;
    std::vector<std::uint32_t> swaps;
    std::vector<std::uint32_t> modes;
};
// The callbacks have no parameter for user data, so they find the fixture's World here. It must be
// set before any thread can call them and stay set until those threads have been joined.
World* g_world = nullptr;

class FakeRenderer final : public test_support::IdleRendererContext {
public:
    void submit_display_list(const guestos::OSTask& task) override {
        std::lock_guard lock(g_world->mutex);
        // Stores a copy of the task, so the checks at the end do not depend on the reference the
        // renderer was passed.
        g_world->display_lists.push_back(task);
    }
};

std::unique_ptr<guestos::renderer::RendererContext> create_renderer(std::uint8_t*, const runtime::WindowHandle&, bool) {
    return std::make_unique<FakeRenderer>();
}

// Keeps only the guest address of the task, which is enough to check which one arrived; no audio
// is produced.
bool run_audio_task(std::uint8_t*, std::uint32_t task) {
    std::lock_guard lock(g_world->mutex);
    g_world->audio_tasks.push_back(task);
    return true;
}

void record_mode(const std::uint8_t*, std::uint32_t mode) {
    std::lock_guard lock(g_world->mutex);
    g_world->modes.push_back(mode);
}
void record_swap(std::uint32_t framebuffer) {
    std::lock_guard lock(g_world->mutex);
    g_world->swaps.push_back(framebuffer);
}
void ignore_black(bool) {}
void ignore_features(const std::uint8_t*, std::uint32_t) {}
void ignore_vi_event(std::uint32_t, std::uint32_t, std::uint32_t) {}
// Serves as both the current and the next framebuffer. As the two always agree, no swap ever looks
// outstanding and graphics is not held back for that reason.
std::uint32_t same_framebuffer() { return kFramebuffer; }

class SchedulerEndToEnd : public ::testing::Test {
protected:
    // The order matters: World, the services and the renderer and RSP callbacks are all in place
    // before start_event_threads(), because the new threads may use them straight away.
    SchedulerEndToEnd() {
        g_world = &world_;
        register_system_layer_rows();
        register_console_os_entries();
        guestos::OsServices& services = guestos::os_services();
        services.set_vi_mode = record_mode;
        services.swap_vi_buffer = record_swap;
        services.set_vi_black = ignore_black;
        services.set_vi_special_features = ignore_features;
        services.set_vi_event = ignore_vi_event;
        services.get_current_framebuffer = same_framebuffer;
        services.get_next_framebuffer = same_framebuffer;
        guestos::renderer::set_renderer_callbacks({create_renderer, nullptr});
        guestos::set_rsp_callbacks({nullptr, run_audio_task});
        guestos::start_event_threads(runner_.rdram(), runtime::WindowHandle::none());
    }
    // Takes things down in the reverse direction. Guest threads stop and the event threads are
    // joined first; only then are the callbacks and services restored and g_world cleared.
    // Clearing g_world earlier would let a late callback go through a null pointer.
    ~SchedulerEndToEnd() override {
        runner_.shutdown();
        guestos::join_event_threads();
        guestos::set_rsp_callbacks({});
        guestos::renderer::set_renderer_callbacks({});
        guestos::os_services() = guestos::default_os_services();
        g_world = nullptr;
    }

    // Builds a scheduler task in guest memory and returns its address. The console's OSTask is
    // embedded at kSchedTaskOsTask with its type as the first word, so the type is written at that
    // offset itself.
    std::uint32_t make_task(std::uint32_t type, std::uint32_t flags, std::uint32_t reply_queue, std::uint32_t reply) {
        std::uint8_t* rdram = runner_.rdram();
        const std::uint32_t t = runner_.allocate(game::kSchedTaskSize);
        write_u32(rdram, t + game::kSchedTaskFlags, flags);
        write_u32(rdram, t + game::kSchedTaskFramebuffer, kFramebuffer);
        write_u32(rdram, t + game::kSchedTaskOsTask, type);
        // This is the pointer the fake renderer must see again as data_ptr, which shows that the
        // task came through whole.
        write_u32(rdram, t + game::kSchedTaskOsTask + 0x30, kDisplayList);  // data_ptr
        write_u32(rdram, t + game::kSchedTaskReplyQueue, reply_queue);
        write_u32(rdram, t + game::kSchedTaskReplyMessage, reply);
        return t;
    }

    // Declared before runner_, so it is destroyed after it and outlives the guest threads.
    World world_;
    test_support::GuestThreadRunner runner_;
};

// Goes through the guest address, so the message takes the same path as one sent by game code.
// With the block flag the sender sleeps while the queue is full.
void send(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t message) {
    GuestCall(rdram, ctx).u32(queue).u32(message).s32(guestos::kMessageBlock).call(0x800075E0u);
}

std::uint32_t receive(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue) {
    // The receive call writes the message to a guest address, so a host variable will not do. The
    // slot is read before the stack frame goes out of scope.
    runtime::GuestStackFrame slot(ctx, 8);
    GuestCall(rdram, ctx).u32(queue).u32(slot.address()).s32(guestos::kMessageBlock).call(0x80007270u);
    return mem_u32(rdram, slot.address());
}

TEST_F(SchedulerEndToEnd, GraphicsAndAudioTasksReachTheirConsumersAndReplyInTurn) {
    const std::uint32_t gfx_replies = runner_.create_queue(4);
    const std::uint32_t audio_replies = runner_.create_queue(4);
    const std::uint32_t gfx = make_task(game::kOsTaskGraphics, 0x63, gfx_replies, kGfxReply);
    const std::uint32_t audio = make_task(game::kOsTaskAudio, 0x02, audio_replies, kAudioReply);
    std::vector<std::uint32_t> replies;
    // Starts at a value the count should never have, so a producer that stops early cannot pass
    // the check for 0.
    std::uint32_t tasks_pending_after = 99;

    const std::uint32_t producer =
        runner_.create_thread(20, 10, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Thread 4 starts at priority 12 and waits on its interrupt queue.
            GuestCall(rdram, ctx).u32(kSc).u32(0x800344E0u).s32(12).u32(0).u32(1).call(0x80000450u);
            // The test hands its graphics task over directly, so it sets the pending count itself;
            // the scheduler must bring it back to 0.
            runtime::write_u16(rdram, game::g_gfx_tasks_pending.address, 1);
            send(rdram, ctx, kSc + game::kSchedCommandQueue, gfx);
            send(rdram, ctx, kSc + game::kSchedCommandQueue, audio);
            // The scheduler waits on its interrupt queue, so the two commands sit in the command
            // queue until this retrace wakes it. It then finds both tasks together, and the audio
            // task can go first although it was sent second.
            send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedRetrace);
            replies.push_back(receive(rdram, ctx, audio_replies));
            replies.push_back(receive(rdram, ctx, gfx_replies));
            // Read after the graphics reply has arrived, when the scheduler is done with the task.
            tasks_pending_after = runtime::mem_u16(rdram, game::g_gfx_tasks_pending.address);
            // The frame finished one retrace after the last swap (none yet): the next retrace shows it.
            send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedRetrace);
            // Gives the scheduler thread a turn at the second retrace before the producer ends the
            // run.
            guestos::yield_thread(rdram);
            runner_.finish_and_park(rdram);
        });
    // Only the producer is started from here; it creates the scheduler thread itself through the
    // guest call above.
    ASSERT_TRUE(runner_.run({producer}));

    EXPECT_EQ(replies, (std::vector<std::uint32_t>{kAudioReply, kGfxReply})) << "audio had the RSP first";
    EXPECT_EQ(tasks_pending_after, 0u);
    // The runtime's event threads live until the fixture is torn down, so the lists are still read
    // under the lock.
    std::lock_guard lock(world_.mutex);
    // A fatal check, because the next line indexes the list.
    ASSERT_EQ(world_.audio_tasks.size(), 1u);
    // The audio side is given the address of the embedded OSTask, not that of the scheduler task
    // around it.
    EXPECT_EQ(world_.audio_tasks[0], audio + game::kSchedTaskOsTask);
    ASSERT_EQ(world_.display_lists.size(), 1u);
    EXPECT_EQ(world_.display_lists[0].type, game::kOsTaskGraphics);
    EXPECT_EQ(world_.display_lists[0].data_ptr, kDisplayList);
    // Exactly one swap: the finished frame is shown once and not repeated.
    EXPECT_EQ(world_.swaps, std::vector<std::uint32_t>{kFramebuffer});
    EXPECT_EQ(world_.modes, std::vector<std::uint32_t>{0x8002B1B0u}) << "the table mode set at creation";
    // One tick for each of the two retraces the test sent, so no video clock added any.
    EXPECT_EQ(mem_u32(runner_.rdram(), game::g_retrace_ticks.address), 2u);
    // Both running slots are empty again, which shows that the SP and DP completions came back to
    // the scheduler.
    EXPECT_EQ(mem_u32(runner_.rdram(), kSc + game::kSchedRunningRsp), 0u);
    EXPECT_EQ(mem_u32(runner_.rdram(), kSc + game::kSchedRunningRdp), 0u);
}

}  // namespace
}  // namespace system_layer_test
