// Runtime messages: posted by host threads that are not guest threads, delivered by the
// running guest thread at send, receive and in the idle loop, kept or dropped when the
// guest queue is full, and the event table that names their queue and message.
#include "runtime/os/external_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/os/message_queue.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace {

using namespace guestos;
using test_support::GuestThreadRunner;
using Trace = std::vector<std::string>;

// Reads the count straight from guest memory, so checking it does not itself deliver waiting
// messages as a send or receive would.
std::int32_t valid_count(const std::uint8_t* rdram, std::uint32_t q) {
    return runtime::mem_s32(rdram, q + kMesgQueueValidCount);
}

// Passes no guest memory, as a host thread has none to give. The join means the message has been
// posted by the time this returns, and the result 0 shows that even a blocking send succeeds at
// once.
void send_from_a_runtime_thread(std::uint32_t q, std::uint32_t message) {
    std::thread([=] { EXPECT_EQ(send_message(nullptr, q, message, kMessageBlock), 0); }).join();
}

TEST(ExternalMessages, ASendFromARuntimeThreadWaitsUntilAGuestThreadDelivers) {
    GuestThreadRunner runner;
    std::uint32_t q = runner.create_queue(2);
    // The runner is never run here, so no guest thread exists to deliver the message and it must
    // stay pending.
    send_from_a_runtime_thread(q, 5);
    EXPECT_EQ(valid_count(runner.rdram(), q), 0) << "a runtime thread never writes a guest queue";
    EXPECT_EQ(pending_external_message_count(), 1u);
}

TEST(ExternalMessages, TheIdleLoopDeliversAndWakesABlockedReceiver) {
    GuestThreadRunner runner;
    std::uint32_t q = runner.create_queue(2), out = runner.allocate(4);
    std::uint32_t receiver = runner.spawn(1, 5, [&](std::uint8_t* r) {
        runner.record("R waits");
        receive_message(r, q, out, kMessageBlock);
        runner.record("R got " + std::to_string(runtime::mem_u32(r, out)));
        runner.finish_and_park(r);
    });
    // Holds the post back until the receiver has recorded its first line, so the message cannot
    // already be waiting when the guest starts.
    std::thread poster([&] {
        while (runner.trace().empty()) std::this_thread::yield();
        send_message(nullptr, q, 77, kMessageBlock);
    });
    ASSERT_TRUE(runner.run({receiver}));
    poster.join();
    EXPECT_EQ(runner.trace(), (Trace{"R waits", "R got 77"}));
}

TEST(ExternalMessages, ASendDeliversWaitingMessagesFirst) {
    GuestThreadRunner runner;
    std::uint32_t posted = runner.create_queue(2), other = runner.create_queue(2);
    enqueue_external_message(posted, 3, false, false);
    std::uint32_t a = runner.spawn(1, 5, [&](std::uint8_t* r) {
        send_message(r, other, 1, kMessageNoBlock);
        // The send went to the other queue, yet this one now holds a message: a send delivers what
        // is pending for any queue, not just its own.
        runner.record("after send: " + std::to_string(valid_count(r, posted)));
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({a}));
    EXPECT_EQ(runner.trace(), (Trace{"after send: 1"}));
}

TEST(ExternalMessages, AReceiveDeliversWaitingMessagesFirstAndAJamLandsAtTheHead) {
    GuestThreadRunner runner;
    std::uint32_t q = runner.create_queue(3), out = runner.allocate(4);
    std::uint32_t a = runner.spawn(1, 5, [&](std::uint8_t* r) {
        send_message(r, q, 1, kMessageNoBlock);
        // The third argument asks for a jam. The first receive delivers before it takes, so 2 goes
        // in ahead of the 1 already queued and comes out first; taking before delivering would
        // give 1, then 2.
        enqueue_external_message(q, 2, true, false);
        for (int i = 0; i < 2; ++i) {
            receive_message(r, q, out, kMessageNoBlock);
            runner.record(std::to_string(runtime::mem_u32(r, out)));
        }
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({a}));
    EXPECT_EQ(runner.trace(), (Trace{"2", "1"}));
}

// Host threads post in turn, each after the other's post: the guest receives the messages in the
// order they were posted, whichever thread posted each.
TEST(ExternalMessages, MessagesFromSeveralHostThreadsArriveInTheOrderTheyWerePosted) {
    constexpr std::uint32_t kCount = 8;
    GuestThreadRunner runner;
    // As deep as the number of messages, so all eight fit even if delivered together. They are
    // posted without retry, and a full queue would drop some.
    std::uint32_t q = runner.create_queue(kCount), out = runner.allocate(4);
    // One thread posts the even messages, the other the odd ones.
    event_test::take_turns(
        kCount / 2, [&](int i) { enqueue_external_message(q, 2 * static_cast<std::uint32_t>(i), false, false); },
        [&](int i) { enqueue_external_message(q, 2 * static_cast<std::uint32_t>(i) + 1, false, false); });
    std::uint32_t receiver = runner.spawn(1, 5, [&](std::uint8_t* r) {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            receive_message(r, q, out, kMessageBlock);
            runner.record(std::to_string(runtime::mem_u32(r, out)));
        }
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({receiver}));
    EXPECT_EQ(runner.trace(), (Trace{"0", "1", "2", "3", "4", "5", "6", "7"}));
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RetryCase {
    const char* name;
    EventKind kind;
    bool retry;
};

const RetryCase kRetryCases[] = {
    {"TimerWithRetryArrivesLater", EventKind::Timer, true},
    {"DpWithRetryArrivesLater", EventKind::Dp, true},
    {"PiWithoutRetryIsDropped", EventKind::Pi, false},
    {"ViWithoutRetryIsDropped", EventKind::Vi, false},
};

class RetryOnFullQueue : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryOnFullQueue, KeepsOrDropsTheMessageByTheKindsFlag) {
    GuestThreadRunner runner;
    bool flags[kEventKindCount] = {};
    // Only the kind under test can have its flag set, so a message kept through another kind's
    // flag would show up as a failure.
    flags[static_cast<int>(GetParam().kind)] = GetParam().retry;
    set_event_retry_flags(flags);
    std::uint32_t q = runner.create_queue(1), out = runner.allocate(4);
    std::uint32_t a = runner.spawn(1, 5, [&](std::uint8_t* r) {
        // Must come before the post: a send delivers pending messages first, so in the other order
        // 2 would take the only slot.
        send_message(r, q, 1, kMessageNoBlock);
        post_event_message(q, 2, false, GetParam().kind);
        // The first receive tries to deliver 2 while 1 still fills the slot, then takes 1. With
        // retry, the second receive delivers 2 and takes it; without, 2 is already gone, the queue
        // is empty and "-1" is recorded instead of the old value in out.
        for (int i = 0; i < 2; ++i) {
            bool got = receive_message(r, q, out, kMessageNoBlock) == 0;
            runner.record(got ? std::to_string(runtime::mem_u32(r, out)) : "-1");
        }
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({a}));
    EXPECT_EQ(runner.trace(), GetParam().retry ? (Trace{"1", "2"}) : (Trace{"1", "-1"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RetryOnFullQueue, ::testing::ValuesIn(kRetryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExternalMessages, AKeptMessageWaitsWhileTheQueueStaysFullAndKeepsItsOrder) {
    GuestThreadRunner runner;
    bool flags[kEventKindCount] = {true, true, true, false, false, false, true};
    set_event_retry_flags(flags);
    std::uint32_t q = runner.create_queue(1), out = runner.allocate(4);
    std::uint32_t a = runner.spawn(1, 5, [&](std::uint8_t* r) {
        send_message(r, q, 1, kMessageNoBlock);
        post_event_message(q, 2, false, EventKind::Sp);
        post_event_message(q, 3, false, EventKind::Si);
        send_message(r, q, 9, kMessageNoBlock);  // delivers nothing: still full
        // One slot frees up per receive. The first finds the queue full and takes 1, the second
        // delivers 2 but must keep 3, the third delivers 3. The 9 never appears, because its
        // non-blocking send met a full queue.
        for (int i = 0; i < 3; ++i) {
            receive_message(r, q, out, kMessageNoBlock);
            runner.record(std::to_string(runtime::mem_u32(r, out)));
        }
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({a}));
    EXPECT_EQ(runner.trace(), (Trace{"1", "2", "3"}));
}

// The event table, observed through what a delivery puts into guest queues.
class EventTable : public ::testing::Test {
protected:
    EventTable() { mark_native_thread(); }
    ~EventTable() override {
        reset_external_messages();
        reset_guest_threads();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t queue(int i) {
        // Queues lie 0x100 apart with their buffer at +0x40. Four messages of four bytes end at
        // +0x50, well short of the next queue.
        std::uint32_t q = 0x80100000u + 0x100u * static_cast<std::uint32_t>(i);
        create_message_queue(rdram(), q, q + 0x40, 4);
        return q;
    }
    test_support::GuestMachine machine_;
};

TEST_F(EventTable, EachEventPostsItsOwnQueueAndMessage) {
    struct Row {
        std::uint32_t event;
        // The post functions take no arguments, so the queue and message can come only from what
        // set_event_message stored.
        void (*post)();
    };
    const Row rows[] = {{kEventSp, post_sp_message},
                        {kEventSi, post_si_message},
                        {kEventAi, post_ai_message},
                        {kEventDp, post_dp_message}};
    for (int i = 0; i < 4; ++i) set_event_message(rows[i].event, queue(i), 100 + static_cast<std::uint32_t>(i));
    for (const Row& row : rows) row.post();
    deliver_pending_messages(rdram());
    for (int i = 0; i < 4; ++i) {
        // Works the address out again instead of calling queue(i), which would create the queue
        // anew over the message just delivered.
        std::uint32_t q = 0x80100000u + 0x100u * static_cast<std::uint32_t>(i);
        EXPECT_EQ(valid_count(rdram(), q), 1) << "event " << rows[i].event;
        EXPECT_EQ(runtime::mem_u32(rdram(), q + 0x40), 100u + static_cast<std::uint32_t>(i));
    }
}

TEST_F(EventTable, UnsetEventsAndOtherEventNumbersPostNothing) {
    // Event 7 is not one of those the four posts below look up, so storing a message for it must
    // not make them post.
    set_event_message(7, queue(0), 1);
    post_sp_message();
    post_si_message();
    post_ai_message();
    post_dp_message();
    // Queue address 0 stands for no queue: nothing is left pending, whatever the kind.
    post_event_message(0, 5, false, EventKind::Timer);
    EXPECT_EQ(pending_external_message_count(), 0u);
}

TEST_F(EventTable, RetryFlagsAreOneBitPerEventKind) {
    bool flags[kEventKindCount] = {true, true, true, false, false, false, true};
    set_event_retry_flags(flags);
    // The flag at index i is bit i. Indexes 0, 1, 2 and 6 are true, so the value is 1 + 2 + 4 + 64
    // = 71, or 0x47.
    EXPECT_EQ(event_retry_flags(), 0x47u);
}

}  // namespace
