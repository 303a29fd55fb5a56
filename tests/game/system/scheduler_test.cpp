// The scheduler's creation, its interrupt loop, the audio-first rule against a running
// graphics task, swap pacing and the retrace clients, over fakes of the console OS calls.
#include "game/system/scheduler/scheduler.h"

#include <gtest/gtest.h>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_layer_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;
using Strings = std::vector<std::string>;

// Expected log texts spell the record's addresses out in hex: 8002E8E8 is kSc itself, and
// 8002E928, the queue that the events are bound to, lies 0x40 above it.
constexpr std::uint32_t kSc = game::g_scheduler.address;
// Several tests put a second graphics task at kGfx + 0x80, so the range from here up to kAudio has
// to stay free for two task records.
constexpr std::uint32_t kGfx = 0x80400000u;
constexpr std::uint32_t kAudio = 0x80400100u;
constexpr std::uint32_t kGfxReplyQueue = 0x80400300u;
constexpr std::uint32_t kAudioReplyQueue = 0x80400320u;

// Runs the real scheduler routines, called by guest address, while each faked OS call writes its
// name and arguments into trace_. Tests set up scheduler and task words directly in guest RAM,
// call one routine, then compare the words and the log.
class Scheduler : public ::testing::Test {
protected:
    Scheduler() {
        register_system_layer_rows();
        trace_.fake(0x80006A00u, "createQueue", 3);
        trace_.fake(0x80006A30u, "createViManager", 1);
        trace_.fake(0x80006D40u, "viSetMode", 1);
        trace_.fake(0x80006DA0u, "viBlack", 1);
        trace_.fake(0x80006E10u, "setEvent", 3);
        trace_.fake(0x80006ED0u, "viSetEvent", 3);
        trace_.fake(0x80006F30u, "createThread", 6);
        trace_.fake(0x80007080u, "startThread", 1);
        trace_.fake(0x80007440u, "jam", 3);
        trace_.fake(0x80007590u, "swap", 1);
        trace_.fake(0x80007AB4u, "spTaskStartGo", 1);
        trace_.fake(0x80007790u, "currentFb", 0);
        trace_.fake(0x800077D0u, "nextFb", 0);
        // The clock stands still at a value above 32 bits, so stored start times can be compared
        // exactly and a lost high word shows up.
        trace_.fake(0x800073B0u, "getTime", 0, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u64(ctx, 0x0000000100000020ull);
        });
        // The trace owns each fake through a unique_ptr, so this pointer stays valid while later
        // fakes are added. Scripting results with returns() leaves the logging in place, which the
        // full-queue test relies on.
        send_ = &trace_.fake(0x800075E0u, "send", 3);
        // The command queue is empty unless a test scripts the interrupt loop.
        receive_ = &trace_.fake(0x80007270u, "receive", 3);
        // A result of -1 means that no message was waiting, so a scheduler routine that polls the
        // command queue goes on without one.
        receive_->returns({static_cast<std::uint32_t>(-1)});
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // Writes a task as if it were already in the given state. The two low state bits are the parts
    // still to run, 2 for the RSP and 1 for the RDP; 3 means both and 0 means finished. The link
    // word is not written, so a test that cares about it sets it itself.
    void make_task(std::uint32_t t, std::uint32_t type, std::uint32_t flags, std::uint32_t state, std::uint32_t reply,
                   std::uint32_t framebuffer = 0) {
        write_u32(rdram(), t + game::kSchedTaskOsTask, type);
        write_u32(rdram(), t + game::kSchedTaskFlags, flags);
        write_u32(rdram(), t + game::kSchedTaskState, state);
        write_u32(rdram(), t + game::kSchedTaskReplyQueue, reply);
        // The reply message is the task's own address, so a logged send names the finished task:
        // send(80400300,80400000,1) reports kGfx.
        write_u32(rdram(), t + game::kSchedTaskReplyMessage, t);
        write_u32(rdram(), t + game::kSchedTaskFramebuffer, framebuffer);
    }

    // The interrupt loop receives `messages` in turn, then the test ends it.
    void run_interrupt_loop(std::vector<std::uint32_t> messages) {
        // One fake serves both queues of the loop and tells them apart by the queue address in the
        // first argument. The index lives in the mutable lambda and moves on only for the
        // interrupt queue, so polls of the command queue use up no message.
        receive_->on_call(
            [messages, index = std::size_t{0}](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) mutable {
                if (runtime::arg_u32(rdram, ctx, 0) != kSc + game::kSchedInterruptQueue) {
                    runtime::return_s32(ctx, -1);  // command queue empty
                    return;
                }
                // The throw comes on the receive after the last message, when that message has
                // been handled completely.
                if (index == messages.size()) throw StopGuest{};
                write_u32(rdram, runtime::arg_u32(rdram, ctx, 1), messages[index++]);
                runtime::return_u32(ctx, 0);
            });
        // The loop has no exit of its own, so the expected exception also proves that it came back
        // to receive after each message.
        EXPECT_THROW(machine_.call().u32(kSc).call(0x8000063Cu), StopGuest);
    }

    // The order of these calls matters to the tests: the client added last is the first to be
    // served.
    void add_client(std::uint32_t client, std::uint32_t queue) {
        machine_.call().u32(kSc).u32(client).u32(queue).call(game::sched_client_add);
    }

    // Members are destroyed in reverse order, so the trace and its fakes go before the machine.
    // The two pointers below refer to fakes inside trace_ and own nothing.
    test_support::GuestMachine machine_;
    CallTrace trace_;
    test_support::FakeGuestFunction* send_ = nullptr;
    test_support::FakeGuestFunction* receive_ = nullptr;
};

TEST_F(Scheduler, CreationSetsUpQueuesVideoEventsAndThread4) {
    // Both of the last arguments carry an extra 0x100 that has to be dropped: 0x10E becomes mode
    // 14 and 0x101 becomes an interval of 1, seen as the last argument of viSetEvent.
    machine_.call().u32(kSc).u32(0x800344E0u).s32(12).u32(0x100 + 14).u32(0x101).call(0x80000450u);
    // Messages are logged in hex but sent in decimal by the loop tests: 29A is 666 (retrace), 29B
    // is 667 (RSP done), 29C is 668 (RDP done) and 29D is 669 (pre-NMI).
    EXPECT_EQ(trace_.entries(),
              (Strings{"createQueue(8002E928,8002E940,8)", "createQueue(8002E960,8002E978,8)", "createViManager(FE)",
                       "viSetMode(" + hex(game::video_table_mode(14)) + ")", "viBlack(1)", "setEvent(4,8002E928,29B)",
                       "setEvent(9,8002E928,29C)", "setEvent(E,8002E928,29D)", "setEvent(0,8002E928,29E)",
                       "viSetEvent(8002E928,29A,1)", "createThread(8002E998,4,8000063C,8002E8E8,800344E0,C)",
                       "startThread(8002E998)"}))
        << "mode index and retrace interval are taken from their low bytes";
    // Clients are sent the address of one of these two records and read the type from its first
    // halfword, so both have to be filled in at creation.
    EXPECT_EQ(runtime::mem_u16(rdram(), kSc + game::kSchedRetraceMessage), 1);
    EXPECT_EQ(runtime::mem_u16(rdram(), kSc + game::kSchedPreNmiMessage), 4);
}

TEST_F(Scheduler, PendingAudioAsksTheRunningGraphicsTaskToYieldAndRunsWhenItsRspPartEnds) {
    // The frame holds both units with state 3 while the audio task waits with only its RSP bit, 2.
    make_task(kGfx, game::kOsTaskGraphics, 0x63, 3, kGfxReplyQueue);
    make_task(kAudio, game::kOsTaskAudio, 2, 2, kAudioReplyQueue);
    write_u32(rdram(), kSc + game::kSchedRunningRsp, kGfx);
    write_u32(rdram(), kSc + game::kSchedRunningRdp, kGfx);
    write_u32(rdram(), kSc + game::kSchedAudioHead, kAudio);
    write_u32(rdram(), kSc + game::kSchedAudioTail, kAudio);
    write_u32(rdram(), kSc + game::kSchedAudioPending, 1);

    // Audio cannot start while the frame occupies the RSP, so dispatch only adds 0x10 to the
    // frame's state: 3 becomes 0x13.
    machine_.call().u32(kSc).call(0x80000780u);  // sched_dispatch
    EXPECT_EQ(mem_u32(rdram(), kGfx + game::kSchedTaskState), 0x13u) << "only the yield request is set";
    EXPECT_TRUE(trace_.of("spTaskStartGo").empty());

    // The end of the RSP part frees that unit, and the same call starts the waiting audio task.
    // The OS receives the task structure embedded at offset 0x10, not the start of the record.
    machine_.call().u32(kSc).call(0x80000950u);  // sched_on_rsp_done
    EXPECT_EQ(trace_.of("spTaskStartGo"), Strings{"spTaskStartGo(" + hex(kAudio + 0x10) + ")"});
    EXPECT_EQ(mem_u32(rdram(), kSc + game::kSchedRunningRsp), kAudio);
    EXPECT_EQ(mem_u32(rdram(), kSc + game::kSchedRunningRdp), kGfx) << "the frame's RDP part still runs";
    EXPECT_EQ(mem_u32(rdram(), game::g_audio_task_current.address), kAudio);
    EXPECT_EQ(runtime::mem_u64(rdram(), game::g_audio_task_start_time.address), 0x0000000100000020ull);
    EXPECT_TRUE(trace_.of("send").empty()) << "the frame is not complete yet";
}

// Follows two finished frames through the swap rule. The first is swapped at retrace 10; at 11
// only one retrace has passed, so the second is parked in g_fb_pending; at 12 the distance is two
// and the retrace handler swaps it.
TEST_F(Scheduler, FramesFinishingOnConsecutiveRetracesAreShownTwoRetracesApart) {
    runtime::write_u16(rdram(), game::g_gfx_tasks_pending.address, 2);
    write_u32(rdram(), kSc + game::kSchedRetraceCount, 10);
    // State 0 means that no part is left, so sched_task_done accepts the task at once and returns
    // 1.
    make_task(kGfx, game::kOsTaskGraphics, 0x63, 0, kGfxReplyQueue, 0x80500000u);
    make_task(kGfx + 0x80, game::kOsTaskGraphics, 0x63, 0, kGfxReplyQueue, 0x80600000u);

    EXPECT_EQ(machine_.call().u32(kSc).u32(kGfx).call(0x80000C54u), 1u);  // sched_task_done
    EXPECT_EQ(trace_.of("swap"), Strings{"swap(80500000)"}) << "the first frame is shown at once";
    machine_.call().u32(kSc).call(0x80000880u);  // retrace 11
    EXPECT_EQ(machine_.call().u32(kSc).u32(kGfx + 0x80).call(0x80000C54u), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_fb_pending.address), 0x80600000u) << "one retrace after the swap it waits";
    machine_.call().u32(kSc).call(0x80000880u);  // retrace 12
    EXPECT_EQ(trace_.of("swap"), (Strings{"swap(80500000)", "swap(80600000)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_fb_pending.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_fb_swap_retrace.address), 12u);
    EXPECT_EQ(runtime::mem_u16(rdram(), game::g_gfx_tasks_pending.address), 0);
    EXPECT_EQ(trace_.of("send"), (Strings{"send(80400300,80400000,1)", "send(80400300,80400080,1)"}));
}

TEST_F(Scheduler, ATaskWithAPartLeftIsNotReported) {
    // State 1 still has the RDP part to run, so the routine returns 0 and sends no reply.
    make_task(kGfx, game::kOsTaskGraphics, 0x63, 1, kGfxReplyQueue, 0x80500000u);
    EXPECT_EQ(machine_.call().u32(kSc).u32(kGfx).call(0x80000C54u), 0u);
    EXPECT_TRUE(trace_.of("send").empty());
}

// The last argument of each send is 0, a send that does not block, so a client that has stopped
// reading cannot hold up the scheduler. The failed first send is followed by one to the older
// client, and the next retrace tries both again.
TEST_F(Scheduler, RetraceReachesClientsNewestFirstAndAFullQueueOnlyLosesItsMessage) {
    add_client(0x80400400u, 0x80400500u);
    add_client(0x80400408u, 0x80400520u);
    send_->returns({static_cast<std::uint32_t>(-1), 0});  // the newest client's queue is full
    machine_.call().u32(kSc).call(0x80000880u);
    machine_.call().u32(kSc).call(0x80000880u);
    EXPECT_EQ(trace_.of("send"), (Strings{"send(80400520,8002E8E8,0)", "send(80400500,8002E8E8,0)",
                                          "send(80400520,8002E8E8,0)", "send(80400500,8002E8E8,0)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_retrace_ticks.address), 2u);
}

TEST_F(Scheduler, InterruptLoopServesRetracePreNmiAndIgnoresUnknownMessages) {
    add_client(0x80400400u, 0x80400500u);
    // 12345 matches no message of the loop. It must be dropped without ending the loop, and it
    // must not count as a retrace, so the tick count stays at 1.
    run_interrupt_loop({666, 669, 12345});
    EXPECT_EQ(mem_u32(rdram(), game::g_retrace_ticks.address), 1u);
    EXPECT_EQ(runtime::mem_u64(rdram(), game::g_retrace_time.address), 0x0000000100000020ull);
    EXPECT_EQ(trace_.of("jam"), Strings{"jam(80400500,8002E908,1)"}) << "pre-NMI is jammed with blocking";
}

// Clearing the RDP bit takes state 1 to 0, which completes the frame and sends its reply. The time
// is 0x100000020 - 0xFFFFFFF0 = 0x30, a span that crosses the 32-bit boundary.
TEST_F(Scheduler, RdpDoneRecordsTheRdpTimeAndCompletesTheFrame) {
    make_task(kGfx, game::kOsTaskGraphics, 0x03, 1, kGfxReplyQueue);
    write_u32(rdram(), kSc + game::kSchedRunningRdp, kGfx);
    runtime::write_u64(rdram(), game::g_gfx_task_start_time.address, 0x00000000FFFFFFF0ull);
    run_interrupt_loop({668});
    EXPECT_EQ(mem_u32(rdram(), game::g_rdp_task_ticks.address), 0x30u) << "a 64-bit difference, low word kept";
    EXPECT_EQ(trace_.of("send"), Strings{"send(80400300,80400000,1)"});
    EXPECT_EQ(mem_u32(rdram(), kSc + game::kSchedRunningRdp), 0u);
}

// A completion without a task on that unit has nothing to finish; the scheduler must not
// read a task record at address 0.
TEST_F(Scheduler, StrayCompletionsAreIgnored) {
    // No running task is set for either unit, and the loop still has to return to receive after
    // both messages.
    run_interrupt_loop({667, 668});
    EXPECT_TRUE(trace_.of("send").empty());
    EXPECT_TRUE(trace_.of("spTaskStartGo").empty());
}

TEST_F(Scheduler, EnqueueKeepsOrderAndStartsEachTaskFromItsFlags) {
    // The old state 0x30 must be replaced, not merged: the new state is the low two bits of the
    // flags, so 0x62 gives 2 and 0x63 gives 3.
    make_task(kGfx, game::kOsTaskGraphics, 0x62, 0x30, kGfxReplyQueue);
    make_task(kGfx + 0x80, game::kOsTaskGraphics, 0x63, 0, kGfxReplyQueue);
    make_task(kAudio, game::kOsTaskAudio, 0x02, 0, kAudioReplyQueue);
    // A stale link would send a walk of the list to a wild address, so enqueueing has to clear it
    // when the task becomes the tail.
    write_u32(rdram(), kGfx + 0x80 + game::kSchedTaskNext, 0xDEAD0000u);
    // The audio task comes last but goes into a list of its own, so the graphics tail remains the
    // second graphics task.
    for (std::uint32_t t : {kGfx, kGfx + 0x80, kAudio}) machine_.call().u32(kSc).u32(t).call(0x80000D6Cu);
    EXPECT_EQ(mem_u32(rdram(), kSc + game::kSchedGfxHead), kGfx);
    EXPECT_EQ(mem_u32(rdram(), kGfx + game::kSchedTaskNext), kGfx + 0x80);
    EXPECT_EQ(mem_u32(rdram(), kSc + game::kSchedGfxTail), kGfx + 0x80);
    EXPECT_EQ(mem_u32(rdram(), kGfx + 0x80 + game::kSchedTaskNext), 0u);
    EXPECT_EQ(mem_u32(rdram(), kSc + game::kSchedAudioHead), kAudio);
    EXPECT_EQ(mem_u32(rdram(), kSc + game::kSchedAudioPending), 1u);
    EXPECT_EQ(mem_u32(rdram(), kGfx + game::kSchedTaskState), 2u);
    EXPECT_EQ(mem_u32(rdram(), kGfx + 0x80 + game::kSchedTaskState), 3u);
}

}  // namespace
}  // namespace system_layer_test
