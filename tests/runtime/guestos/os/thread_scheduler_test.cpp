// Who runs when: scenarios of real guest threads whose trace is compared with the expected
// order, and the thread operations' effects on records, lists and host threads.
#include "runtime/os/thread_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread_name.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/thread_queue.h"
#include "runtime/os/thread_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace {

using namespace guestos;
using test_support::GuestThreadRunner;
using Trace = std::vector<std::string>;

// The runner with shorter verbs for the scenarios below.
class Scene {
public:
    void park(std::uint8_t* rdram) { runner.park(rdram); }
    void finish_and_park(std::uint8_t* rdram) { runner.finish_and_park(rdram); }
    // Appends to the runner's trace, which the tests compare with the expected order.
    void rec(std::string event) { runner.record(std::move(event)); }
    // Creates a thread without starting it and returns the guest address of its record, which the
    // thread operations take. The body runs later, so whatever it captures by reference must live
    // until the runner is done with the thread.
    std::uint32_t thread(std::int32_t id, std::int32_t priority, GuestThreadRunner::Step body) {
        return runner.spawn(id, priority, std::move(body));
    }

    GuestThreadRunner runner;
};

// One row of the table: how to set up the threads and what they must record. In every row the
// thread that acts last calls finish_and_park, because the run counts as finished from that call
// on; the other threads only park.
struct Scenario {
    // Becomes the test's name suffix, so it may hold only letters and digits and must differ from
    // row to row.
    const char* name;
    // Creates the threads and returns those the idle thread starts, in order.
    std::function<std::vector<std::uint32_t>(Scene&)> build;
    Trace expected;
};

// The table is a local static, built on the first call, so it exists whenever the test
// registration asks for it. The bodies take thread addresses by value, since the build function's
// locals are gone by the time the threads run; the Scene is taken by reference and lives in the
// test body.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> table = {
        {"StartingAHigherPriorityPreemptsAtOnce",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 10, [&s](std::uint8_t* r) {
                 s.rec("B runs");
                 s.park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b](std::uint8_t* r) {
                 s.rec("A starts B");
                 // B has priority 10 against A's 5, so B runs up to its park before this call
                 // returns to A.
                 start_guest_thread(r, b);
                 s.rec("A continues");
                 s.finish_and_park(r);
             })};
         },
         {"A starts B", "B runs", "A continues"}},
        {"StartingAnEqualPriorityWaitsUntilTheStarterBlocks",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 5, [&s](std::uint8_t* r) {
                 s.rec("B runs");
                 s.finish_and_park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b](std::uint8_t* r) {
                 // B has the same priority, so it is only queued. It gets the processor when A
                 // parks.
                 start_guest_thread(r, b);
                 s.rec("A continues");
                 s.park(r);
             })};
         },
         {"A continues", "B runs"}},
        {"PreemptedThreadResumesBeforeItsEquals",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 10, [&s](std::uint8_t* r) {
                 s.rec("B runs");
                 s.park(r);
             });
             std::uint32_t c = s.thread(3, 5, [&s](std::uint8_t* r) {
                 s.rec("C runs");
                 s.finish_and_park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b, c](std::uint8_t* r) {
                 // C equals A and just waits. Starting B then pushes A itself off the processor,
                 // and A goes back ahead of C, so once B parks A is next and C comes last.
                 start_guest_thread(r, c);
                 start_guest_thread(r, b);
                 s.rec("A resumes");
                 s.park(r);
             })};
         },
         {"B runs", "A resumes", "C runs"}},
        {"TwoEqualThreadsThatYieldAlternate",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 5, [&s](std::uint8_t* r) {
                 for (int i = 0; i < 2; ++i) {
                     s.rec("B" + std::to_string(i));
                     // Yielding puts the caller behind the waiting threads of its own priority, so
                     // A and B change places at each call.
                     yield_thread(r);
                 }
                 s.park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b](std::uint8_t* r) {
                 start_guest_thread(r, b);
                 for (int i = 0; i < 2; ++i) {
                     s.rec("A" + std::to_string(i));
                     yield_thread(r);
                 }
                 s.finish_and_park(r);
             })};
         },
         {"A0", "B0", "A1", "B1"}},
        {"ThreeEqualThreadsThatYieldTakeTurns",
         [](Scene& s) {
             // Builds the same body for B and C. The name is copied into the inner lambda because
             // the outer call's parameter ends before the thread runs.
             auto yielder = [&s](std::string name) {
                 return [&s, name](std::uint8_t* r) {
                     for (int i = 0; i < 2; ++i) {
                         s.rec(name + std::to_string(i));
                         yield_thread(r);
                     }
                     s.park(r);
                 };
             };
             std::uint32_t b = s.thread(2, 5, yielder("B"));
             std::uint32_t c = s.thread(3, 5, yielder("C"));
             return std::vector{s.thread(1, 5, [&s, b, c](std::uint8_t* r) {
                 // After both starts the queue reads C, B. A's first yield makes it C, B, A, so C0
                 // comes next; C's yield leaves B, A, C, and from then on the order repeats.
                 start_guest_thread(r, b);
                 start_guest_thread(r, c);
                 for (int i = 0; i < 2; ++i) {
                     s.rec("A" + std::to_string(i));
                     yield_thread(r);
                 }
                 s.finish_and_park(r);
             })};
         },
         // C was started last, so it stands ahead of its equal B; then all three take turns.
         {"A0", "C0", "B0", "A1", "C1", "B1"}},
        {"YieldingToALowerPriorityReturnsAtOnce",
         [](Scene& s) {
             std::uint32_t low = s.thread(2, 3, [&s](std::uint8_t* r) {
                 s.rec("L runs");
                 s.finish_and_park(r);
             });
             return std::vector{s.thread(1, 5, [&s, low](std::uint8_t* r) {
                 start_guest_thread(r, low);
                 // The waiting thread has priority 3 and the caller 5, so the caller keeps the
                 // processor. The lower thread gets its turn when A parks.
                 yield_thread(r);
                 s.rec("A after yield");
                 s.park(r);
             })};
         },
         {"A after yield", "L runs"}},
        {"AStoppedThreadSleepsUntilStartedAgain",
         [](Scene& s) {
             std::uint32_t stopper = s.thread(2, 8, [&s](std::uint8_t* r) {
                 s.rec("S stops");
                 // Thread address 0 stands for the caller. S gives up the processor inside this
                 // call, and the call returns only after another thread starts S again.
                 stop_guest_thread(r, 0);
                 s.rec("S restarted");
                 s.park(r);
             });
             return std::vector{s.thread(1, 5, [&s, stopper](std::uint8_t* r) {
                 start_guest_thread(r, stopper);
                 s.rec("A starts S again");
                 // The second start resumes S after its stop call rather than at the top of its
                 // body, so "S stops" appears once. S has priority 8 and therefore runs before A
                 // goes on.
                 start_guest_thread(r, stopper);
                 s.rec("A done");
                 s.finish_and_park(r);
             })};
         },
         {"S stops", "A starts S again", "S restarted", "A done"}},
        {"StoppingAnotherThreadTakesItOffTheRunQueue",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 4, [&s](std::uint8_t* r) {
                 s.rec("B runs");
                 s.park(r);
             });
             std::uint32_t f = s.thread(3, 1, [&s](std::uint8_t* r) {
                 s.rec("F runs");
                 s.finish_and_park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b, f](std::uint8_t* r) {
                 start_guest_thread(r, b);
                 start_guest_thread(r, f);
                 // B at priority 4 would run before F at 1 if it were still queued. That F runs as
                 // soon as A parks, with no "B runs" in the trace, shows that B left the run
                 // queue.
                 stop_guest_thread(r, b);
                 s.rec("A stopped B");
                 s.park(r);
             })};
         },
         {"A stopped B", "F runs"}},
        {"RaisingAnotherThreadAboveTheCallerPreempts",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 3, [&s](std::uint8_t* r) {
                 s.rec("B runs");
                 s.park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b](std::uint8_t* r) {
                 start_guest_thread(r, b);
                 s.rec("A raises B");
                 // B goes from 3 to 9, above the caller's 5, so it runs before this call returns.
                 set_thread_priority(r, b, 9);
                 s.rec("A continues");
                 s.finish_and_park(r);
             })};
         },
         {"A raises B", "B runs", "A continues"}},
        {"LoweringOwnPriorityGivesWay",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 4, [&s](std::uint8_t* r) {
                 s.rec("B runs");
                 s.park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b](std::uint8_t* r) {
                 start_guest_thread(r, b);
                 // Address 0 again means the caller. A drops from 5 to 2, below the waiting B at
                 // 4, so B runs inside this call and A reads back its new priority afterwards.
                 set_thread_priority(r, 0, 2);
                 s.rec("A continues at " + std::to_string(get_thread_priority(r, 0)));
                 s.finish_and_park(r);
             })};
         },
         {"B runs", "A continues at 2"}},
        {"DestroyingItselfUnwindsTheCallerAndRunsTheNextThread",
         [](Scene& s) {
             std::uint32_t b = s.thread(2, 3, [&s](std::uint8_t* r) {
                 s.rec("B runs");
                 s.finish_and_park(r);
             });
             return std::vector{s.thread(1, 5, [&s, b](std::uint8_t* r) {
                 start_guest_thread(r, b);
                 s.rec("A destroys itself");
                 // This call does not return: the caller's stack is unwound and the line after it
                 // must not be recorded. B, next in the queue, ends the scenario.
                 destroy_guest_thread(r, 0);
                 s.rec("A after destroy");
             })};
         },
         {"A destroys itself", "B runs"}},
    };
    return table;
}

class SchedulerScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(SchedulerScenario, RunsInTheExpectedOrder) {
    Scene scene;
    // Building only creates the threads; run() has the idle thread start the returned ones in
    // order. A scenario that does not finish ends the test before its trace is compared.
    std::vector<std::uint32_t> initial = GetParam().build(scene);
    ASSERT_TRUE(scene.runner.run(initial)) << "the scenario did not finish";
    EXPECT_EQ(scene.runner.trace(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SchedulerScenario, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

// A priority change must reorder whichever list the thread is on, not just the run queue. Here the
// list is the one of threads waiting to receive from a message queue.
TEST(ThreadOperations, SetPriorityMovesABlockedThreadWithinItsWaitingList) {
    Scene s;
    std::uint32_t q = s.runner.create_queue(1);
    // The head of the waiting list is a word inside the queue's own record, so its guest address
    // can be passed to the list functions.
    std::uint32_t receivers = q + kMesgQueueReceivers;
    auto receiver = [&s, q](std::string name) {
        return [&s, q, name](std::uint8_t* r) {
            receive_message(r, q, 0, kMessageBlock);
            s.rec(name + " received");
            s.park(r);
        };
    };
    std::uint32_t r1 = s.thread(2, 6, receiver("R1"));
    std::uint32_t r2 = s.thread(3, 7, receiver("R2"));
    std::uint32_t a = s.thread(1, 5, [&](std::uint8_t* r) {
        // Both receivers outrank A, so each runs at once and blocks on the empty queue before its
        // start call returns. The waiting list then reads R2 (7), R1 (6).
        start_guest_thread(r, r1);
        start_guest_thread(r, r2);
        s.rec(thread_queue_peek(r, receivers) == r2 ? "R2 first" : "?");
        // R1 moves ahead of R2 but is still blocked, so A goes on running although R1 now has 9
        // against its 5.
        set_thread_priority(r, r1, 9);
        s.rec(thread_queue_peek(r, receivers) == r1 ? "R1 first" : "?");
        s.rec(thread_queue(r, r1) == receivers ? "R1 still on the list" : "?");
        // The message goes to the head of the waiting list, now R1. Its priority 9 beats A's, so
        // "R1 received" comes before "A after send", and R2 stays blocked.
        send_message(r, q, 1, kMessageBlock);
        s.rec("A after send");
        s.finish_and_park(r);
    });
    ASSERT_TRUE(s.runner.run({a}));
    EXPECT_EQ(s.runner.trace(), (Trace{"R2 first", "R1 first", "R1 still on the list", "R1 received", "A after send"}));
}

TEST(ThreadOperations, DestroyingAThreadThatNeverStartedFreesItsHostThreadThroughTheCleaner) {
    Scene s;
    // The body records an event only to prove that it is not run: the trace must be empty at the
    // end.
    std::uint32_t never = s.thread(9, 3, [&s](std::uint8_t*) { s.rec("never runs"); });
    std::size_t with_never = 0;
    std::uint32_t a = s.thread(1, 5, [&](std::uint8_t* r) {
        // Taken while the unstarted thread still has its host thread, so the count includes it and
        // must later drop by exactly one.
        with_never = live_guest_thread_count();
        destroy_guest_thread(r, never);
        s.finish_and_park(r);
    });
    ASSERT_TRUE(s.runner.run({a}));
    // The handle in the guest record is cleared by the destroy call itself, while the host thread
    // may end later.
    EXPECT_EQ(thread_context_handle(s.runner.rdram(), never), 0u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The host thread is ended in the background, so the count is polled for up to ten seconds
    // instead of being read once.
    while (live_guest_thread_count() >= with_never && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(live_guest_thread_count(), with_never - 1);
    EXPECT_TRUE(s.runner.trace().empty());
}

// A destroyed thread left on a waiting list would be picked as the receiver of the next message.
TEST(ThreadOperations, DestroyingABlockedThreadTakesItOffItsWaitingList) {
    Scene s;
    std::uint32_t q = s.runner.create_queue(2);
    std::uint32_t b = s.thread(2, 8, [&s, q](std::uint8_t* r) {
        receive_message(r, q, 0, kMessageBlock);
        s.rec("B received");
    });
    std::uint32_t a = s.thread(1, 5, [&](std::uint8_t* r) {
        // B at 8 runs at once and blocks on the empty queue, so it is on the receivers list when A
        // destroys it.
        start_guest_thread(r, b);
        destroy_guest_thread(r, b);
        // With nobody waiting, the message stays in the queue, which gives the valid count of 1
        // checked below.
        send_message(r, q, 7, kMessageNoBlock);
        s.finish_and_park(r);
    });
    ASSERT_TRUE(s.runner.run({a}));
    EXPECT_TRUE(s.runner.trace().empty());
    EXPECT_TRUE(thread_queue_empty(s.runner.rdram(), q + kMesgQueueReceivers));
    EXPECT_EQ(runtime::mem_s32(s.runner.rdram(), q + kMesgQueueValidCount), 1);
}

TEST(ThreadOperations, CreateFillsTheRecordAndLeavesTheThreadStopped) {
    Scene s;
    std::uint32_t t = s.thread(12, 7, [](std::uint8_t*) {});
    std::uint8_t* r = s.runner.rdram();
    EXPECT_EQ(thread_id(r, t), 12);
    EXPECT_EQ(thread_priority(r, t), 7);
    EXPECT_EQ(thread_state(r, t), kThreadStopped);
    EXPECT_EQ(thread_queue(r, t), kNoList);
    EXPECT_EQ(thread_next(r, t), 0u);
    // The handle is already set at creation, before any start.
    EXPECT_NE(thread_context_handle(r, t), 0u);
    // The initial stack address must be a multiple of 8.
    EXPECT_EQ(thread_stack(r, t) % 8, 0u);
}

TEST(ThreadOperations, StartFromTheGameStartThreadRunsTheThreadAtOnceWithoutTheRunQueue) {
    Scene s;
    // The body reads t when it runs, so t is declared first and captured by reference. It holds
    // the record's address by then, because the start comes after the assignment.
    std::uint32_t t = 0;
    t = s.thread(1, 2, [&](std::uint8_t* r) {
        s.rec(thread_state(r, t) == kThreadStarted ? "started" : "?");
        s.rec(thread_queue(r, t) == kNoList && thread_queue_empty(r, kRunQueue) ? "not queued" : "?");
        s.runner.finish();
        // The thread goes on as the idle thread after reporting that it is finished.
        run_idle_thread_loop(r);
    });
    // Called from the test's own host thread, not from a guest thread, so there is no current
    // guest thread to preempt or to queue behind.
    start_guest_thread(s.runner.rdram(), t);
    ASSERT_TRUE(s.runner.wait_for_finish());
    EXPECT_EQ(s.runner.trace(), (Trace{"started", "not queued"}));
}

// Records its destruction, which happens only when the guest code unwinds.
struct UnwindWitness {
    Scene& scene;
    std::string name;
    ~UnwindWitness() { scene.rec(name + " unwound"); }
};

// Covers the places where a guest thread can be when the program ends: blocked in a receive,
// blocked in a send, stopped, waiting on the run queue, never started, and running.
TEST(ThreadShutdown, EveryParkedGuestThreadUnwindsAndIsJoinedBeforeJoinReturns) {
    Scene s;
    std::uint32_t full = s.runner.create_queue(1);
    std::uint32_t empty = s.runner.create_queue(1);
    std::uint32_t receiver = s.thread(2, 9, [&](std::uint8_t* r) {
        UnwindWitness w{s, "receiver"};
        receive_message(r, empty, 0, kMessageBlock);
    });
    std::uint32_t sender = s.thread(3, 8, [&](std::uint8_t* r) {
        UnwindWitness w{s, "sender"};
        // The queue holds one message, so the first send fills it and the second blocks.
        send_message(r, full, 1, kMessageBlock);
        send_message(r, full, 2, kMessageBlock);
    });
    std::uint32_t stopped = s.thread(4, 7, [&](std::uint8_t* r) {
        UnwindWitness w{s, "stopped"};
        stop_guest_thread(r, 0);
    });
    std::uint32_t queued = s.thread(5, 3, [&s](std::uint8_t*) { s.rec("queued ran"); });  // stays queued
    s.thread(6, 3, [&s](std::uint8_t*) { s.rec("never started ran"); });
    std::uint32_t a = s.thread(1, 5, [&](std::uint8_t* r) {
        // The first three outrank A, so each reaches its blocking call before the next is started.
        // The last has priority 3 against A's 5 and stays queued.
        for (std::uint32_t t : {receiver, sender, stopped, queued}) start_guest_thread(r, t);
        // Lets run() return in the test while this thread is still busy in the loop below, so the
        // shutdown starts with a running guest thread.
        s.runner.finish();
        UnwindWitness w{s, "main"};
        // Keeps the processor, so the lower thread stays on the run queue, until the exit
        // makes the receive unwind.
        while (receive_message(r, empty, 0, kMessageNoBlock) == -1) {}
    });
    ASSERT_TRUE(s.runner.run({a}));

    // The shutdown reports the join on standard output, so the text is captured around that call
    // to be checked below.
    testing::internal::CaptureStdout();
    s.runner.shutdown();
    std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(live_guest_thread_count(), 0u);
    EXPECT_NE(output.find("NATIVE_GUEST_THREADS_JOINED: all guest host threads ended before RDRAM release\n"),
              std::string::npos);
    // Sorted before comparing, so the order in which the threads unwind does not matter. The
    // queued and the unstarted thread must add nothing, because their bodies must not begin during
    // the shutdown.
    Trace trace = s.runner.trace();
    std::sort(trace.begin(), trace.end());
    EXPECT_EQ(trace, (Trace{"main unwound", "receiver unwound", "sender unwound", "stopped unwound"}));
}

TEST(ThreadRunQueue, GivingUpTheProcessorWithNothingToRunIsAnError) {
    test_support::GuestMachine machine;
    reset_run_queue();
    try {
        // With an empty run queue there is no thread to hand the processor to, so the call throws
        // instead of waiting.
        run_next_thread(machine.rdram());
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No threads left to run!\n");
    }
}

TEST(HostThreads, NativePrioritiesZeroToFourAreAccepted) {
    for (int p : {0, 1, 2, 3, 4}) EXPECT_NO_THROW(check_native_thread_priority(p)) << p;
    // The values just outside both ends of the range, and one far beyond it. ADD_FAILURE lets the
    // loop go on, so one wrongly accepted value does not hide the others.
    for (int p : {-1, 5, 100}) {
        try {
            check_native_thread_priority(p);
            ADD_FAILURE() << p << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid thread priority!");
        }
    }
}

// Writes the host thread's name into the string it is given; it can read the guest record to build
// it, here the thread id.
void name_by_callback(const std::uint8_t* rdram, std::uint32_t thread, std::string& name) {
    name = "Audio " + std::to_string(thread_id(rdram, thread));
}

TEST(HostThreads, GuestHostThreadsAreNamedByIdOrByTheConfiguredCallback) {
    Scene s;
    std::uint32_t named = s.thread(12, 6, [&s](std::uint8_t* r) {
        s.rec(platform::current_thread_name());
        s.finish_and_park(r);
    });
    // Set between the two creations: the thread created before keeps the default name with its id,
    // and the one created after gets the callback's.
    set_thread_name_callback(name_by_callback);
    std::uint32_t by_callback = s.thread(13, 7, [&s](std::uint8_t* r) {
        s.rec(platform::current_thread_name());
        s.park(r);
    });
    // Thread 13 has priority 7 and thread 12 has 6, so 13 records its name first and 12 finishes
    // the run.
    ASSERT_TRUE(s.runner.run({by_callback, named}));
    EXPECT_EQ(s.runner.trace(), (Trace{"Audio 13", "Game Thread 12"}));
}

}  // namespace
