// The completion-dependency hook: which addresses count as thread records, the hand-over at
// the known call sites when the main thread waits on the blocked scheduler thread, and
// nothing but a short wait everywhere else.
#include "runtime/os/completion_dependency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forked_call.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_queue.h"
#include "runtime/os/thread_records.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace {

using namespace guestos;
using test_support::GuestThreadRunner;
using Trace = std::vector<std::string>;

TEST(ThreadAddress, OnlyAlignedAddressesOfTheConsolesRamAreValid) {
    struct Row {
        std::uint32_t address;
        bool valid;
    };
    const Row rows[] = {{0x80000000u, true},  {0x807FFFD0u, true},  {0xA0100000u, true},  {0x807FFFD4u, false},
                        {0x80100002u, false}, {0x00100000u, false}, {0xC0100000u, false}, {0x0u, false}};
    for (const Row& row : rows) EXPECT_EQ(is_valid_thread_address(row.address), row.valid) << std::hex << row.address;
}

constexpr std::uint32_t kSchedulerQueue = 0x8002ECF8u;
constexpr std::uint32_t kGfxTasksPending = 0x8002EB70u;
constexpr std::uint32_t kCompletionDependencySite = 0x80096130u;
// The main-loop frame, whose wait before a mode change meets the same stall.
constexpr std::uint32_t kMainLoopFrameSite = 0x800FD464u;
// The game registers more of its waits: the last slot's, to show every slot counts.
constexpr std::uint32_t kLastSlotSite = 0x8038B940u;

// The game's stalled state: the scheduler thread (4, priority 12) blocked sending to its
// full 60-message queue, game-init (6, priority 4) at the head of the run queue, and the
// main thread (7, priority 5) in the hook with graphics tasks pending. Returns the trace.
// Runs in a forked child: the hook reports the site once per process.
Trace run_stalled_main_thread(std::uint32_t caller_vram, bool globals_registered = true) {
    if (globals_registered)
        register_completion_dependency_globals(
            {kSchedulerQueue,
             kGfxTasksPending,
             {kCompletionDependencySite, kMainLoopFrameSite, 0, 0, 0, 0, 0, kLastSlotSite}});
    GuestThreadRunner runner;
    std::uint8_t* rdram = runner.rdram();
    create_message_queue(rdram, kSchedulerQueue, runner.allocate(60 * 4), 60);
    runtime::write_u32(rdram, kSchedulerQueue + kMesgQueueValidCount, 60);
    runtime::write_u16(rdram, kGfxTasksPending, 1);
    std::uint32_t scheduler = runner.spawn(4, 12, [&](std::uint8_t* r) {
        send_message(r, kSchedulerQueue, 1, kMessageBlock);
        runner.park(r);
    });
    std::uint32_t game_init = runner.spawn(6, 4, [&](std::uint8_t* r) {
        runner.record("game-init runs");
        runner.park(r);
    });
    std::uint32_t main_thread = runner.spawn(7, 5, [&](std::uint8_t* r) {
        runtime::GuestCpuContext ctx{};
        for (int i = 0; i < 2; ++i) completion_dependency_yield(r, &ctx, caller_vram);
        runner.record("main after hook");
        runner.finish_and_park(r);
    });
    // Made runnable together, then the highest (the scheduler thread) goes first.
    bool finished = runner.run_with_boot([&](std::uint8_t* r, runtime::GuestCpuContext*) {
        for (std::uint32_t t : {game_init, main_thread, scheduler}) schedule_thread(r, t);
        reschedule(r);
    });
    if (!finished) runner.record("did not finish");
    // Up to main's last step: what runs after it has finished is not part of the question.
    Trace trace = runner.trace();
    auto end = std::find(trace.begin(), trace.end(), "main after hook");
    return Trace(trace.begin(), end == trace.end() ? end : end + 1);
}

TEST(CompletionDependency, TheKnownSiteHandsOverToTheRunQueueHeadOnceAndReportsIt) {
    platform::ForkedCallResult result = platform::run_forked([] {
        Trace trace = run_stalled_main_thread(kCompletionDependencySite);
        std::exit(trace == Trace{"game-init runs", "main after hook"} ? 0 : 3);
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    const std::string site = "COMPLETION_DEPENDENCY_SITE: call site matches exact func_80096130.\n";
    const std::string handoff =
        "COMPLETION_DEPENDENCY_HANDOFF: exact call-site caller; original messages/counter retained.\n";
    EXPECT_EQ(result.standard_output.find(site), result.standard_output.rfind(site)) << "printed once";
    EXPECT_NE(result.standard_output.find(site), std::string::npos);
    EXPECT_NE(result.standard_output.find(handoff), std::string::npos);
}

// Without the hand-over the main-loop frame spun forever against the scheduler thread once a
// slow graphics task had let the game-init thread's queue fill (seen on a loaded machine: the
// game stopped after its first frame), and so did the race settings' teardown, which the game
// registers in a later slot.
TEST(CompletionDependency, MendEveryRegisteredWaitHandsOverAsTheUnloadingSiteDoes) {
    for (const std::uint32_t site : {kMainLoopFrameSite, kLastSlotSite}) {
        platform::ForkedCallResult result = platform::run_forked([site] {
            Trace trace = run_stalled_main_thread(site);
            std::exit(trace == Trace{"game-init runs", "main after hook"} ? 0 : 3);
        });
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exit_status, 0) << std::hex << site << "\n" << result.standard_output;
        char line[80];
        std::snprintf(line, sizeof line, "COMPLETION_DEPENDENCY_SITE: call site matches exact func_%08X.\n", site);
        EXPECT_NE(result.standard_output.find(line), std::string::npos) << result.standard_output;
    }
}

TEST(CompletionDependency, AnyOtherCallerOnlyWaitsAndReschedules) {
    platform::ForkedCallResult result = platform::run_forked([] {
        Trace trace = run_stalled_main_thread(kCompletionDependencySite + 4);
        // game-init has the lower priority, so it has not run while main went on.
        std::exit(trace == Trace{"main after hook"} ? 0 : 3);
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output.find("COMPLETION_DEPENDENCY"), std::string::npos);
}

TEST(CompletionDependency, WithoutTheGamesGlobalsTheKnownSiteDoesNotHandOver) {
    platform::ForkedCallResult result = platform::run_forked([] {
        Trace trace = run_stalled_main_thread(kCompletionDependencySite, false);
        std::exit(trace == Trace{"main after hook"} ? 0 : 3);
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output.find("COMPLETION_DEPENDENCY_HANDOFF"), std::string::npos);
}

TEST(CompletionDependency, YieldToTheRunQueueHeadRefusesAThreadThatIsNotTheHead) {
    GuestThreadRunner runner;
    std::uint32_t low = runner.spawn(3, 2, [&](std::uint8_t* r) { runner.park(r); });
    std::uint32_t a = runner.spawn(1, 5, [&](std::uint8_t* r) {
        std::uint32_t head = thread_queue_peek(r, kRunQueue);
        runner.record(yield_to_run_queue_head(r, low) ? "yielded to low" : "refused low");
        runner.record(yield_to_run_queue_head(r, get_current_guest_thread()) ? "yielded to itself" : "refused itself");
        runner.record(head == runner.idle_thread() ? "idle heads" : "?");
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({a}));
    EXPECT_EQ(runner.trace(), (Trace{"refused low", "refused itself", "idle heads"}));
}

}  // namespace
