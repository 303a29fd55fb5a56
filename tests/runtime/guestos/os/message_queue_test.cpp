// Guest message queues: the ring of messages (send, jam, receive, full and empty) and the
// blocking paths that wake waiting threads.
#include "runtime/os/message_queue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/os/external_messages.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace {

using namespace guestos;
using test_support::GuestThreadRunner;
using Trace = std::vector<std::string>;

// The three areas lie 0x100 bytes apart. Messages are 4-byte words, so the largest array named
// here, 60 messages, spans 240 bytes and still ends before kOut. A capacity above 64 would run
// into it.
constexpr std::uint32_t kQueue = 0x80100000u;
constexpr std::uint32_t kMessages = 0x80100100u;
constexpr std::uint32_t kOut = 0x80100200u;

// Operations of the ring as the "Game Start Thread" performs them: a game thread with no
// guest record, which never blocks and is never preempted.
struct RingCase {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    std::int32_t capacity;
    const char* operations;  // "s5" send 5, "j5" jam 5, "r" receive; all without blocking
    const char* results;     // per operation: the send's result, or the received message / -1
};

// In the last row, capacity 2, the first receive makes room for 3 behind 2, and two more receives
// empty the queue. Then 4 is sent and 5 jammed ahead of it, so 5 comes out before 4. The seven
// stores and receives before that jam push the ring past its end.
const RingCase kRingCases[] = {
    {"ReceivesInSendOrder", 3, "s1 s2 s3 r r r", "0 0 0 1 2 3"},
    {"SendToAFullQueueFails", 2, "s1 s2 s3 r r r", "0 0 -1 1 2 -1"},
    {"ReceiveFromAnEmptyQueueFails", 2, "r", "-1"},
    {"JamWithFirstZeroUsesTheLastSlotAndIsReceivedNext", 3, "s1 j9 r r", "0 0 9 1"},
    {"JamToAFullQueueFails", 1, "s1 j9 r", "0 -1 1"},
    {"TheRingWrapsAround", 2, "s1 s2 r s3 r r s4 j5 r r", "0 0 1 0 2 3 0 0 5 4"},
};

class MessageRing : public ::testing::TestWithParam<RingCase> {
protected:
    // machine_ is built before this body runs, although it is declared last, so rdram() is usable
    // here. The calling thread is marked first because every later queue call in the case runs on
    // it.
    MessageRing() {
        mark_native_thread();
        create_message_queue(rdram(), kQueue, kMessages, GetParam().capacity);
    }
    // The thread marking is made without reference to the machine, so destroying machine_ would
    // not undo it. The reset keeps it from reaching the next test.
    ~MessageRing() override { reset_guest_threads(); }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // Turns one word of the script into one queue call: "s12" sends 12, and "r" carries no number,
    // so its value stays an unused 0. Any first letter other than s or j is a receive.
    std::string apply(const std::string& operation) {
        std::uint32_t value = operation.size() > 1 ? static_cast<std::uint32_t>(std::stoul(operation.substr(1))) : 0;
        switch (operation[0]) {
            case 's':
                return std::to_string(send_message(rdram(), kQueue, value, kMessageNoBlock));
            case 'j':
                return std::to_string(jam_message(rdram(), kQueue, value, kMessageNoBlock));
            default: {
                // The out word is read only after a successful receive, as it may still hold an
                // earlier message. Messages print as unsigned numbers, so "-1" can only mean
                // failure.
                if (receive_message(rdram(), kQueue, kOut, kMessageNoBlock) != 0) return "-1";
                return std::to_string(runtime::mem_u32(rdram(), kOut));
            }
        }
    }

    test_support::GuestMachine machine_;
};

// The results are joined with single spaces and compared as one string, so a table entry needs
// exactly one result per operation, without extra spaces.
TEST_P(MessageRing, GivesTheExpectedResults) {
    std::istringstream operations(GetParam().operations);
    std::string operation, results;
    while (operations >> operation) {
        if (!results.empty()) results += ' ';
        results += apply(operation);
    }
    EXPECT_EQ(results, GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(Ring, MessageRing, ::testing::ValuesIn(kRingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageQueueRecord, CreateSetsEveryField) {
    test_support::GuestMachine machine;
    std::uint8_t* r = machine.rdram();
    // Dirties the record first: a field that creation skipped would read 0xABABABAB, where
    // untouched memory might pass for a correct zero.
    runtime::fill_guest(r, kQueue, 0xAB, kMesgQueueRecordSize);
    create_message_queue(r, kQueue, kMessages, 60);
    EXPECT_EQ(runtime::mem_u32(r, kQueue + kMesgQueueReceivers), 0u);
    EXPECT_EQ(runtime::mem_u32(r, kQueue + kMesgQueueSenders), 0u);
    EXPECT_EQ(runtime::mem_s32(r, kQueue + kMesgQueueValidCount), 0);
    EXPECT_EQ(runtime::mem_s32(r, kQueue + kMesgQueueFirst), 0);
    EXPECT_EQ(runtime::mem_s32(r, kQueue + kMesgQueueMsgCount), 60);
    EXPECT_EQ(runtime::mem_u32(r, kQueue + kMesgQueueMsg), kMessages);
}

TEST(MessageQueueRecord, OutOfRangeFieldsNeverLeadOutsideTheMessageArray) {
    test_support::GuestMachine machine;
    std::uint8_t* r = machine.rdram();
    mark_native_thread();
    create_message_queue(r, kQueue, kMessages, 2);
    // A plain C++ remainder keeps the sign: -7 % 2 is -1, which would index the word before the
    // array. The send and the jam must both still succeed, filling the two slots.
    runtime::write_u32(r, kQueue + kMesgQueueFirst, static_cast<std::uint32_t>(-7));
    runtime::write_u32(r, kMessages + 8, 0xDEADBEEF);  // the word just past the array
    EXPECT_EQ(send_message(r, kQueue, 4, kMessageNoBlock), 0);
    EXPECT_EQ(jam_message(r, kQueue, 5, kMessageNoBlock), 0);
    EXPECT_EQ(runtime::mem_u32(r, kMessages + 8), 0xDEADBEEFu);
    reset_guest_threads();
}

// Blocking sends and receives between guest threads.
TEST(BlockingMessages, AReceiverOfHigherPriorityRunsAsSoonAsTheMessageIsSent) {
    // The second argument of spawn is the priority, and a larger number wins. R (8) runs as soon
    // as A (5) starts it and blocks on the empty queue. The send then switches to R before
    // returning, so "R got 42" precedes "A after send". The thread that records last calls
    // finish_and_park; the other only parks.
    GuestThreadRunner runner;
    std::uint32_t q = runner.create_queue(2), out = runner.allocate(4);
    std::uint32_t receiver = runner.spawn(2, 8, [&](std::uint8_t* r) {
        runner.record("R waits");
        receive_message(r, q, out, kMessageBlock);
        runner.record("R got " + std::to_string(runtime::mem_u32(r, out)));
        runner.park(r);
    });
    std::uint32_t sender = runner.spawn(1, 5, [&](std::uint8_t* r) {
        start_guest_thread(r, receiver);
        runner.record("A sends");
        send_message(r, q, 42, kMessageBlock);
        runner.record("A after send");
        runner.finish_and_park(r);
    });
    // Only the sender is handed to run, since it starts the receiver itself. The assertion stops
    // the test before an incomplete trace is compared.
    ASSERT_TRUE(runner.run({sender}));
    EXPECT_EQ(runner.trace(), (Trace{"R waits", "A sends", "R got 42", "A after send"}));
}

TEST(BlockingMessages, AReceiverOfLowerPriorityRunsWhenTheSenderBlocks) {
    GuestThreadRunner runner;
    // With room for two messages the sender's blocking send never waits. Receiver priority 3 is
    // below 5, so starting it and sending to it cause no switch; it gets its turn when the sender
    // parks.
    std::uint32_t q = runner.create_queue(2);
    std::uint32_t receiver = runner.spawn(2, 3, [&](std::uint8_t* r) {
        // The out address is 0 because this test checks only the order of events, not the message.
        receive_message(r, q, 0, kMessageBlock);
        runner.record("R got");
        runner.finish_and_park(r);
    });
    std::uint32_t sender = runner.spawn(1, 5, [&](std::uint8_t* r) {
        start_guest_thread(r, receiver);
        send_message(r, q, 1, kMessageBlock);
        runner.record("A after send");
        runner.park(r);
    });
    ASSERT_TRUE(runner.run({sender}));
    EXPECT_EQ(runner.trace(), (Trace{"A after send", "R got"}));
}

TEST(BlockingMessages, ASendToAFullQueueWaitsAndTheFreeingReceiveWakesTheSender) {
    GuestThreadRunner runner;
    // A single slot makes the order certain: the receiver fills it with 1 before starting the
    // sender, whose send of 2 must then block.
    std::uint32_t q = runner.create_queue(1), out = runner.allocate(4);
    std::uint32_t sender = runner.spawn(2, 8, [&](std::uint8_t* r) {
        runner.record("S sends");
        send_message(r, q, 2, kMessageBlock);
        runner.record("S stored");
        runner.park(r);
    });
    std::uint32_t receiver = runner.spawn(1, 5, [&](std::uint8_t* r) {
        send_message(r, q, 1, kMessageBlock);
        start_guest_thread(r, sender);
        runner.record("A receives");
        // The first pass takes 1 and frees the slot, which lets the sender store 2 before that
        // receive returns. The second pass finds 2 already waiting.
        for (int i = 0; i < 2; ++i) {
            receive_message(r, q, out, kMessageBlock);
            runner.record("A got " + std::to_string(runtime::mem_u32(r, out)));
        }
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({receiver}));
    // The sender outranks the receiver, so it stores its message at the receive's reschedule.
    EXPECT_EQ(runner.trace(), (Trace{"S sends", "A receives", "S stored", "A got 1", "A got 2"}));
}

TEST(BlockingMessages, ANonBlockingReceiveFromAnEmptyQueueLetsAHigherThreadRunFirst) {
    GuestThreadRunner runner;
    std::uint32_t empty = runner.create_queue(1);
    std::uint32_t high = runner.spawn(2, 8, [&](std::uint8_t* r) {
        runner.record("H runs");
        runner.park(r);
    });
    std::uint32_t a = runner.spawn(1, 5, [&](std::uint8_t* r) {
        schedule_thread(r, high);  // runnable, but nothing has switched yet
        runner.record("A receives");
        // The receive is evaluated before record is called, so "H runs" enters the trace during
        // the receive and "A got -1" after it. Nothing is ever sent to this queue, so the result
        // is still -1 once H has parked.
        runner.record("A got " + std::to_string(receive_message(r, empty, 0, kMessageNoBlock)));
        runner.finish_and_park(r);
    });
    ASSERT_TRUE(runner.run({a}));
    EXPECT_EQ(runner.trace(), (Trace{"A receives", "H runs", "A got -1"}));
}

}  // namespace
