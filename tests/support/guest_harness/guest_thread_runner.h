#pragma once
// Runs a test scenario as real guest threads on the scheduler: OSThread records and message
// queues in a fresh guest memory, thread bodies as C++ lambdas registered as guest entries,
// and an orderly shutdown that unwinds and joins every guest host thread.
//
//   GuestThreadRunner runner;
//   std::uint32_t q = runner.create_queue(2);
//   std::uint32_t a = runner.spawn(10, 5, [&](std::uint8_t* rdram) {
//       runner.record("a");
//       guestos::send_message(rdram, q, 1, guestos::kMessageBlock);
//       runner.finish_and_park(rdram);
//   });
//   ASSERT_TRUE(runner.run({a}));
//   EXPECT_EQ(runner.trace(), (std::vector<std::string>{"a"}));
//
// run() starts an idle thread (id 0, priority 0) from the test's host thread, which plays
// the "Game Start Thread". The idle thread starts the given threads in order (each preempts
// it at once) and then runs the runtime's idle loop, so the run queue never runs dry. Test
// threads use priorities of 1 and above. A scenario ends when a body calls finish(); the
// runner's destructor (or shutdown()) then sets the exit flag, unwinds every guest thread
// still blocked or parked and joins them all, and resets the runtime for the next test.
// Bodies must not busy-wait without calling into the runtime, or they cannot be unwound.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/base/guest_cpu_context.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace test_support {

class GuestThreadRunner {
public:
    using Body = std::function<void(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)>;

    static constexpr std::int32_t kIdleThreadId = 0;
    static constexpr std::int32_t kIdlePriority = 0;

    GuestThreadRunner();
    ~GuestThreadRunner();
    GuestThreadRunner(const GuestThreadRunner&) = delete;
    GuestThreadRunner& operator=(const GuestThreadRunner&) = delete;

    std::uint8_t* rdram() { return machine_.rdram(); }

    // A created (not started) guest thread whose entry runs `body` with a0 = arg; returns
    // the OSThread's guest address. Callable from the test or from a running guest body.
    std::uint32_t create_thread(std::int32_t id, std::int32_t priority, Body body, std::uint32_t arg = 0);
    // The same for bodies that only need guest memory.
    using Step = std::function<void(std::uint8_t* rdram)>;
    std::uint32_t spawn(std::int32_t id, std::int32_t priority, Step step);
    // An empty OSMesgQueue with room for `capacity` messages.
    std::uint32_t create_queue(std::int32_t capacity);
    // Zeroed guest memory for test data, 8-byte aligned.
    std::uint32_t allocate(std::uint32_t bytes);

    // Starts the idle thread, which starts `threads` in order and then idles; waits until a
    // body calls finish(). False when the scenario did not finish within `timeout`.
    bool run(std::vector<std::uint32_t> threads, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The same with `boot` run on the idle thread before it idles.
    bool run_with_boot(Body boot, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::uint32_t idle_thread() const { return idle_thread_; }

    void finish();
    bool finished() const;
    // Blocks the calling guest thread for good (until shutdown unwinds it).
    void park(std::uint8_t* rdram);
    void finish_and_park(std::uint8_t* rdram);
    // For scenarios started another way: waits until a body calls finish().
    bool wait_for_finish(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // A trace of what the scenario did, in order.
    void record(std::string event);
    std::vector<std::string> trace() const;

    // Sets the exit flag and joins every guest host thread. Runs once; the destructor calls it.
    void shutdown();

private:
    std::uint32_t next_entry_vram();

    GuestMachine machine_;
    std::vector<std::unique_ptr<FakeGuestFunction>> entries_;
    std::uint32_t arena_next_;
    std::uint32_t stack_next_;
    std::uint32_t entry_next_;
    std::uint32_t idle_thread_ = 0;
    std::uint32_t never_sent_ = 0;  // the queue parked threads wait on
    bool shut_down_ = false;

    mutable std::mutex mutex_;
    std::condition_variable finished_changed_;
    bool finished_ = false;
    std::vector<std::string> trace_;
};

}  // namespace test_support
