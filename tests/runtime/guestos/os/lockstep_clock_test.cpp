// The lockstep clock: virtual time that moves, one step at a time, to the deadline a thread
// sleeps for, and only while the machine is idle. The tests play the machine's side by hand
// (service work, the guest's idle waits, runtime messages, the sleepers) and then a "VI Thread"
// loop on the clock. Whether the clock has seen what a test set up is read from the host's view
// of the clock's thread (blocked again after the change), never from a pause, so each verdict is
// the same on a busy host as on a quiet one.
#include "runtime/os/lockstep_clock.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/exit_flag.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/os/external_messages.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace lockstep_clock_test {
namespace {

using guestos::LockstepClock;
using namespace std::chrono_literals;

// Far longer than any host takes for what a test waits for: only a stuck clock reaches it.
constexpr auto kBackstop = 60s;
constexpr std::uint32_t kQueue = 0x80100000;

template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kBackstop;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::set<pid_t> process_threads() {
    std::set<pid_t> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        threads.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return threads;
}

// Whether the host has thread `tid` asleep in a wait. A thread woken by a change is runnable
// until it has run, so a thread seen asleep after a change has looked at it.
bool asleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    const std::size_t name_end = text.rfind(')');  // the thread's name may hold blanks and parentheses
    return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] == 'S';
}

// Values one thread adds and the test reads, in order.
template <typename T>
class Recorded {
public:
    void add(T value) {
        std::lock_guard lock(mutex_);
        values_.push_back(value);
    }
    std::vector<T> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return values_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> values_;
};

struct StepCall {
    std::uint64_t step;
    std::uint64_t target;
    std::uint64_t elapsed;  // the clock's time while the hook ran
    bool operator==(const StepCall&) const = default;
};

void PrintTo(const StepCall& call, std::ostream* out) {
    *out << "{step " << call.step << ", target " << call.target << ", elapsed " << call.elapsed << "}";
}

// Declared after a test's clock: puts the process-wide state its test changed back before the
// clock goes, however the test ends.
struct ProcessStateReset {
    ProcessStateReset() = default;
    ProcessStateReset(const ProcessStateReset&) = delete;
    ProcessStateReset& operator=(const ProcessStateReset&) = delete;
    ~ProcessStateReset() {
        guestos::set_lockstep_clock(nullptr);
        guestos::reset_external_messages();
        runtime::clear_exit_flag();
    }
};

// A thread a test starts on the clock.
struct TestThread {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> finished{false};
    Recorded<std::uint64_t> seen;  // what the thread read of the clock as each of its waits ended
};

// A lockstep clock whose step hook is recorded and, where a test says, does more. The threads a
// test starts on it are woken by stopping the clock and joined before it goes.
class ClockRun {
public:
    using OnStep = std::function<void(LockstepClock& clock, const StepCall& call)>;

    explicit ClockRun(OnStep on_step = {}) : on_step_(std::move(on_step)) {
        std::set<pid_t> after = process_threads();
        for (pid_t tid : threads_before_) after.erase(tid);
        if (after.size() == 1) clock_thread_ = *after.begin();
    }
    ~ClockRun() {
        clock.stop();
        for (std::thread& thread : threads_) thread.join();
    }
    ClockRun(const ClockRun&) = delete;
    ClockRun& operator=(const ClockRun&) = delete;

    std::shared_ptr<TestThread> start(std::function<void(TestThread&)> body) {
        auto thread = std::make_shared<TestThread>();
        threads_.emplace_back([thread, body = std::move(body)] {
            thread->tid.store(gettid());
            body(*thread);
            thread->finished.store(true);
        });
        started_.push_back(thread);
        return thread;
    }
    // A thread that sleeps on the clock until each deadline in turn, noting the clock's time as
    // each sleep ends.
    std::shared_ptr<TestThread> sleep_through(std::vector<std::uint64_t> deadlines) {
        return start([this, deadlines](TestThread& self) {
            for (std::uint64_t deadline : deadlines) {
                clock.sleep_until(deadline);
                self.seen.add(clock.elapsed_nanoseconds());
            }
        });
    }
    // A guest thread's idle waits, noting the steps counted as each ends.
    std::shared_ptr<TestThread> wait_idle(bool until_moved, int times = 1) {
        return start([this, until_moved, times](TestThread& self) {
            for (int i = 0; i < times; ++i) {
                clock.wait_while_guest_idle(until_moved);
                self.seen.add(clock.steps());
            }
        });
    }

    // Waits until every thread the test started is asleep (or done) and then the clock's thread
    // is asleep: the clock has looked at the machine as it is now and gone back to waiting.
    ::testing::AssertionResult settled() {
        if (clock_thread_ == 0) return ::testing::AssertionFailure() << "the clock's thread was not found";
        for (const auto& thread : started_) {
            if (!eventually([&] { return thread->finished.load() || (thread->tid != 0 && asleep(thread->tid)); })) {
                return ::testing::AssertionFailure() << "a test thread never waited";
            }
        }
        if (!eventually([&] { return asleep(clock_thread_); })) {
            return ::testing::AssertionFailure() << "the clock's thread never waited";
        }
        return ::testing::AssertionSuccess();
    }

    int hook_returns() const { return hook_returns_.load(); }
    // The hook answers "not ready" this many times more, as one that gave the machine work
    // finished at once would.
    void answer_not_ready(int times) { not_ready_.store(times); }

    Recorded<StepCall> calls;

private:
    OnStep on_step_;
    std::atomic<int> hook_returns_{0};
    std::atomic<int> not_ready_{0};
    std::vector<std::thread> threads_;
    std::vector<std::shared_ptr<TestThread>> started_;
    std::set<pid_t> threads_before_ = process_threads();
    pid_t clock_thread_ = 0;

public:
    LockstepClock clock{[this](std::uint64_t step, std::uint64_t target) {  // last: its thread reads all above
        const StepCall call{step, target, clock.elapsed_nanoseconds()};
        calls.add(call);
        if (on_step_) on_step_(clock, call);
        hook_returns_.fetch_add(1);
        return not_ready_.fetch_sub(1) <= 0;
    }};
};

TEST(LockstepClock, MovesToEachDeadlineInTurnAndCountsStepsFromOne) {
    ClockRun run;
    // The second 250 has been reached already: it returns at once, without a step.
    auto sleeper = run.sleep_through({100, 250, 250, 400});
    ASSERT_TRUE(eventually([&] { return sleeper->finished.load(); })) << "the sleeper never woke from all its sleeps";
    EXPECT_EQ(sleeper->seen.values(), (std::vector<std::uint64_t>{100, 250, 250, 400}));
    // The hook runs before the move: the clock still shows the step before's time.
    EXPECT_EQ(run.calls.values(), (std::vector<StepCall>{{1, 100, 0}, {2, 250, 100}, {3, 400, 250}}));
    EXPECT_EQ(run.clock.steps(), 3u);
    EXPECT_EQ(run.clock.elapsed_nanoseconds(), 400u);
}

// Each hold is put in place, a thread sleeps (but for the case that holds by having none), and
// once the clock has looked at that, nothing has moved; lifting the hold moves it to the deadline.
TEST(LockstepClock, StandsStillWhileTheMachineHasSomethingToDoOrNothingSleeps) {
    struct Case {
        const char* what;
        std::function<void(ClockRun&)> hold;
        std::function<void(ClockRun&)> release;
        bool sleeper_before_release = true;
    };
    const Case cases[] = {
        {"service work outstanding", [](ClockRun& run) { run.clock.work_begun(); },
         [](ClockRun& run) { run.clock.work_done(); }},
        {"two pieces of work, one of them done",
         [](ClockRun& run) {
             run.clock.work_begun();
             run.clock.work_begun();
             run.clock.work_done();
         },
         [](ClockRun& run) { run.clock.work_done(); }},
        {"the guest machine busy", [](ClockRun& run) { run.clock.guest_busy(); },
         [](ClockRun& run) { run.wait_idle(false); }},
        {"a runtime message waiting",
         [](ClockRun& run) {
             guestos::set_lockstep_clock(&run.clock);
             guestos::enqueue_external_message(kQueue, 7, false, false);
         },
         [](ClockRun&) { guestos::reset_external_messages(); }},
        {"no thread sleeping", [](ClockRun&) {}, [](ClockRun& run) { run.sleep_through({100}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockRun run;
        ProcessStateReset reset;
        c.hold(run);
        if (c.sleeper_before_release) run.sleep_through({100});
        ASSERT_TRUE(run.settled());
        EXPECT_EQ(run.clock.steps(), 0u);
        EXPECT_EQ(run.clock.elapsed_nanoseconds(), 0u);
        EXPECT_EQ(run.calls.size(), 0u) << "the hook ran for a machine that was not idle";

        c.release(run);
        EXPECT_TRUE(eventually([&] { return run.clock.steps() == 1; })) << "the clock never moved";
        EXPECT_EQ(run.clock.elapsed_nanoseconds(), 100u);
        EXPECT_EQ(run.calls.values(), (std::vector<StepCall>{{1, 100, 0}}));
    }
}

// A hook that answers "not ready" is asked again for the same step, though the machine is idle
// when the clock looks: the work it gave was done before then, and the hook still has its part
// of the step to take (a retrace's presses).
TEST(LockstepClock, AHookThatAnswersNotReadyIsAskedAgainForTheSameStepBeforeTheMove) {
    ClockRun run;
    run.answer_not_ready(2);
    auto sleeper = run.sleep_through({100});
    ASSERT_TRUE(eventually([&] { return sleeper->finished.load(); })) << "the clock never moved";
    EXPECT_EQ(run.calls.values(), (std::vector<StepCall>{{1, 100, 0}, {1, 100, 0}, {1, 100, 0}}));
    EXPECT_EQ(run.clock.steps(), 1u);
}

// The game's start: the hook of the first step gives the machine something to do; the clock
// looks again, finds it busy, and asks the hook again for the same step once it is idle.
TEST(LockstepClock, AHookThatGivesTheMachineSomethingToDoIsCalledAgainForTheSameStep) {
    struct Case {
        const char* what;
        void (*give)(LockstepClock&);
        void (*finish)(ClockRun&);
    };
    const Case cases[] = {
        {"the guest busy", [](LockstepClock& clock) { clock.guest_busy(); },
         [](ClockRun& run) { run.wait_idle(false); }},
        {"service work", [](LockstepClock& clock) { clock.work_begun(); },
         [](ClockRun& run) { run.clock.work_done(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> given{false};
        ClockRun run([&](LockstepClock& clock, const StepCall&) {
            if (!given.exchange(true)) c.give(clock);
        });
        auto sleeper = run.sleep_through({100});
        ASSERT_TRUE(eventually([&] { return run.hook_returns() == 1; })) << "the hook was never called";
        ASSERT_TRUE(run.settled());
        EXPECT_EQ(run.clock.steps(), 0u) << "moved while the machine did what the hook gave it";
        EXPECT_EQ(run.calls.size(), 1u);

        c.finish(run);
        ASSERT_TRUE(eventually([&] { return sleeper->finished.load(); })) << "the clock never moved";
        EXPECT_EQ(run.calls.values(), (std::vector<StepCall>{{1, 100, 0}, {1, 100, 0}}));
        EXPECT_EQ(run.clock.steps(), 1u);
        EXPECT_EQ(sleeper->seen.values(), std::vector<std::uint64_t>{100});
    }
}

// A guest thread waiting for a message stays in its wait while the clock moves (the guest's
// idleness is what lets it move), and leaves it when a runtime message arrives; with a message
// already waiting it does not wait at all.
TEST(LockstepClock, AGuestIdleWaitEndsWhenARuntimeMessageArrivesNotWhenTheClockMoves) {
    ClockRun run;
    ProcessStateReset reset;
    guestos::set_lockstep_clock(&run.clock);
    run.clock.guest_busy();
    auto guest = run.wait_idle(false);
    auto sleeper = run.sleep_through({100, 200});
    ASSERT_TRUE(eventually([&] { return sleeper->finished.load(); })) << "the clock never moved twice";
    ASSERT_TRUE(run.settled());
    EXPECT_FALSE(guest->finished.load()) << "the wait ended with a move";

    guestos::enqueue_external_message(kQueue, 7, false, false);
    ASSERT_TRUE(eventually([&] { return guest->finished.load(); })) << "the message did not end the wait";
    EXPECT_EQ(guest->seen.values(), std::vector<std::uint64_t>{2});
    auto again = run.wait_idle(false);
    EXPECT_TRUE(eventually([&] { return again->finished.load(); })) << "waited with a message waiting";
}

// A polling yield waits for time to pass: each of its waits ends after exactly one move, and the
// clock does not move again until the guest waits idle again.
TEST(LockstepClock, APollingIdleWaitEndsAfterOneMove) {
    ClockRun run;
    run.clock.guest_busy();
    auto sleeper = run.sleep_through({100, 200, 300});
    auto guest = run.wait_idle(true, 3);
    ASSERT_TRUE(eventually([&] { return guest->finished.load(); })) << "the polling waits never all ended";
    EXPECT_EQ(guest->seen.values(), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(eventually([&] { return sleeper->finished.load(); }));
    EXPECT_EQ(sleeper->seen.values(), (std::vector<std::uint64_t>{100, 200, 300}));
}

// A guest woken from a polling wait by a move has not seen that move until it has run, so the
// clock must not count it idle and take the next step before then (a harness would be shown the
// next retrace before the guest answered this one). Two deadlines waiting make the case certain:
// the clock keeps its lock from the move to its next look at the machine, so the guest cannot have
// left its wait by then.
TEST(LockstepClock, TheStepAfterAMoveWaitsUntilTheGuestItWokeFromAPollingWaitHasRun) {
    std::atomic<int> guest_returns{0};
    Recorded<int> returns_at_step_two;
    ClockRun run([&](LockstepClock&, const StepCall& call) {
        if (call.step == 2) returns_at_step_two.add(guest_returns.load());
    });
    run.clock.guest_busy();
    run.sleep_through({100});
    run.sleep_through({200});
    ASSERT_TRUE(run.settled());
    run.start([&](TestThread&) {
        for (int i = 0; i < 2; ++i) {
            run.clock.wait_while_guest_idle(true);
            guest_returns.fetch_add(1);
        }
    });
    ASSERT_TRUE(eventually([&] { return returns_at_step_two.size() != 0; })) << "step two was never asked for";
    EXPECT_EQ(returns_at_step_two.values().front(), 1) << "step two was asked for before the guest saw step one";
}

// Stopping the clock, or the exit flag its thread looks at, wakes every sleeper and idle waiter
// for good, and time stays where it was; later waits return at once.
TEST(LockstepClock, StopAndTheExitFlagWakeSleepersAndIdleWaitersForGood) {
    struct Case {
        const char* what;
        void (*end)(LockstepClock&);
    };
    const Case cases[] = {
        {"stop", [](LockstepClock& clock) { clock.stop(); }},
        {"the exit flag", [](LockstepClock&) { runtime::set_exit_flag(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockRun run;
        ProcessStateReset reset;
        run.clock.work_begun();  // nothing moves
        auto sleeper = run.sleep_through({100});
        auto guest = run.wait_idle(false);
        auto polling = run.wait_idle(true);
        ASSERT_TRUE(run.settled());

        c.end(run.clock);
        EXPECT_TRUE(eventually([&] { return sleeper->finished && guest->finished && polling->finished; }))
            << "a waiter was not woken";
        EXPECT_TRUE(run.clock.stopped());
        EXPECT_EQ(sleeper->seen.values(), std::vector<std::uint64_t>{0});
        EXPECT_EQ(run.clock.steps(), 0u);
        EXPECT_EQ(run.calls.size(), 0u);

        auto later = run.start([&run](TestThread&) {
            run.clock.sleep_until(500);
            run.clock.wait_while_guest_idle(false);
            run.clock.wait_while_guest_idle(true);
        });
        EXPECT_TRUE(eventually([&] { return later->finished.load(); })) << "a wait after the end waited";
        EXPECT_EQ(run.clock.elapsed_nanoseconds(), 0u);
    }
}

constexpr std::uint32_t kMode = 0x80310000;

// The service thread's side of a retrace: each action the "VI Thread" queues is work on the clock
// until this thread has spent `work` on it, as a slow host's drawing would.
class SlowService {
public:
    SlowService(LockstepClock& clock, std::chrono::milliseconds work)
        : clock_(clock), work_(work), thread_([this] { serve(); }) {}
    ~SlowService() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    SlowService(const SlowService&) = delete;
    SlowService& operator=(const SlowService&) = delete;

    void queue() {
        clock_.work_begun();
        {
            std::lock_guard lock(mutex_);
            ++queued_;
        }
        changed_.notify_all();
    }
    std::size_t served() const { return served_.load(); }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || queued_ > 0; });
            if (stopping_) return;
            --queued_;
            lock.unlock();
            std::this_thread::sleep_for(work_);
            served_.fetch_add(1);
            clock_.work_done();
            lock.lock();
        }
    }

    LockstepClock& clock_;
    std::chrono::milliseconds work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::atomic<std::size_t> served_{0};
    std::thread thread_;  // last: started once everything it reads is in place
};

struct RetraceSeen {
    std::uint64_t retrace;
    std::uint64_t elapsed;
    std::size_t served;  // the actions of the retraces before that had been served
    bool operator==(const RetraceSeen&) const = default;
};

void PrintTo(const RetraceSeen& seen, std::ostream* out) {
    *out << "{retrace " << seen.retrace << ", elapsed " << seen.elapsed << ", served " << seen.served << "}";
}

// The "VI Thread"'s loop on the lockstep clock. However long a retrace's drawing or the retrace's
// own work takes (each longer than a retrace here), retrace n begins at exactly its due time, once
// every action before it has been served, and none is skipped: the host clock would skip the
// retraces such a stall outlasted (below).
TEST(LockstepRetraces, EveryRetraceBeginsAtItsDueTimeOnceTheWorkBeforeItIsDone) {
    struct Case {
        const char* what;
        std::chrono::milliseconds drawing;
        std::chrono::milliseconds retrace_work;
    };
    const Case cases[] = {
        {"no work", 0ms, 0ms},
        {"a drawing three retraces long", 50ms, 0ms},
        {"a retrace three retraces long", 0ms, 50ms},
        {"both", 25ms, 25ms},
    };
    constexpr std::uint64_t kRetraces = 8;
    // floor(n * 10^6 / 60) microseconds, worked by hand for the first four.
    EXPECT_EQ(guestos::retrace_due_nanoseconds(1), 16666000u);
    EXPECT_EQ(guestos::retrace_due_nanoseconds(2), 33333000u);
    EXPECT_EQ(guestos::retrace_due_nanoseconds(3), 50000000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guestos::reset_video_interface();
        guestos::reset_external_messages();
        test_support::GuestMachine machine;
        runtime::write_u32(machine.rdram(), kMode + 0x04, 0x3216);
        guestos::set_vi_mode(machine.rdram(), kMode);
        Recorded<RetraceSeen> seen;
        ClockRun run;
        {
            SlowService service(run.clock, c.drawing);
            std::unique_ptr<guestos::ViRetraceLoop> loop;
            loop = std::make_unique<guestos::ViRetraceLoop>(
                machine.rdram(), run.clock,
                guestos::ViRetraceLoop::Seams{
                    [] { return true; },
                    [&](const guestos::GfxAction&) {
                        seen.add({loop->next_retrace() - 1, run.clock.elapsed_nanoseconds(), service.served()});
                        service.queue();
                    },
                    [&] { std::this_thread::sleep_for(c.retrace_work); }});
            auto vi = run.start([&](TestThread&) {
                for (std::uint64_t n = 0; n < kRetraces && !run.clock.stopped(); ++n) loop->run_retrace();
            });
            EXPECT_TRUE(eventually([&] { return vi->finished.load(); })) << "the retraces never all ran";
            run.clock.stop();
            EXPECT_TRUE(eventually([&] { return vi->finished.load(); }));
        }
        std::vector<RetraceSeen> expected;
        std::vector<StepCall> steps;
        for (std::uint64_t n = 0; n < kRetraces; ++n) {
            expected.push_back({n, n * 1000000 / 60 * 1000, n});
            if (n > 0) steps.push_back({n, n * 1000000 / 60 * 1000, (n - 1) * 1000000 / 60 * 1000});
        }
        EXPECT_EQ(seen.values(), expected);
        EXPECT_EQ(run.calls.values(), steps);
        guestos::reset_video_interface();
    }
}

// The same slow retraces paced on the host's clock: each wake-up finds the retraces it outlasted
// gone by and skips them. A retrace that takes 50 ms, three retraces' time, lets at least the next
// two go by unseen whatever the host's speed, since a sleep never ends early.
TEST(LockstepRetraces, OnTheHostsClockASlowRetraceSkipsTheRetracesItOutlasted) {
    guestos::reset_video_interface();
    guestos::reset_external_messages();
    test_support::GuestMachine machine;
    std::vector<std::uint64_t> retraces;
    guestos::ViRetraceLoop loop(
        machine.rdram(), guestos::runtime_clock(),
        guestos::ViRetraceLoop::Seams{[] { return true; },
                                      [&](const guestos::GfxAction&) { retraces.push_back(loop.next_retrace() - 1); },
                                      [] { std::this_thread::sleep_for(50ms); }});
    for (int n = 0; n < 4; ++n) loop.run_retrace();
    ASSERT_EQ(retraces.size(), 4u);
    for (std::size_t k = 1; k < retraces.size(); ++k) EXPECT_GE(retraces[k], retraces[k - 1] + 3) << k;
    guestos::reset_video_interface();
}

}  // namespace
}  // namespace lockstep_clock_test
