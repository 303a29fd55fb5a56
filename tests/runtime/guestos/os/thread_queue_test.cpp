// Priority order of the thread lists, on the run queue and on a list headed in guest memory.
#include "runtime/os/thread_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/os/thread_records.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using namespace guestos;

constexpr std::uint32_t kFirstRecord = 0x80200000u;
constexpr std::uint32_t kGuestHead = 0x80100000u;

class ThreadQueueTest : public ::testing::TestWithParam<std::uint32_t> {
protected:
    // The run queue is shared by the whole process, so it is emptied on both sides of each test;
    // otherwise threads left by one test would show up in the next. The list headed in guest
    // memory needs no reset, because every test gets its own machine_.
    ThreadQueueTest() { reset_run_queue(); }
    ~ThreadQueueTest() override { reset_run_queue(); }

    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t list() const { return GetParam(); }

    // Thread i lives at kFirstRecord + i * record size, with the given priority.
    std::uint32_t thread(int i, std::int32_t priority) {
        // Records lie side by side, so thread(2, 9) stands at 0x80200000 + 2 * kThreadRecordSize.
        // Two threads in one test need different indices, or they would share a record.
        std::uint32_t t = kFirstRecord + static_cast<std::uint32_t>(i) * kThreadRecordSize;
        set_thread_priority_field(rdram(), t, priority);
        return t;
    }

    std::vector<std::uint32_t> order() {
        std::vector<std::uint32_t> out;
        // Follows the next links from the head; a link of 0 ends the list.
        for (std::uint32_t t = thread_queue_peek(rdram(), list()); t != 0; t = thread_next(rdram(), t))
            out.push_back(t);
        return out;
    }

    test_support::GuestMachine machine_;
};

TEST_P(ThreadQueueTest, InsertKeepsHighestPriorityFirstAndPutsNewcomersAheadOfEquals) {
    std::uint32_t low = thread(0, 1), mid_first = thread(1, 5), high = thread(2, 9), mid_later = thread(3, 5);
    // The list grows as low; mid_first, low; high, mid_first, low. Then mid_later, also priority
    // 5, goes in before mid_first.
    for (std::uint32_t t : {low, mid_first, high, mid_later}) thread_queue_insert(rdram(), list(), t);

    EXPECT_EQ(order(), (std::vector<std::uint32_t>{high, mid_later, mid_first, low}));
    // Inserting also notes the list in the thread's own record.
    EXPECT_EQ(thread_queue(rdram(), mid_later), list());
}

TEST_P(ThreadQueueTest, InsertBehindEqualsQueuesAfterThreadsOfTheSamePriority) {
    std::uint32_t low = thread(0, 1), mid_first = thread(1, 5), mid_later = thread(2, 5);
    thread_queue_insert(rdram(), list(), low);
    thread_queue_insert(rdram(), list(), mid_first);
    // With a plain insert mid_later would stand first; here it passes only low, whose priority 1
    // is below its 5.
    thread_queue_insert_behind_equals(rdram(), list(), mid_later);

    EXPECT_EQ(order(), (std::vector<std::uint32_t>{mid_first, mid_later, low}));
}

TEST_P(ThreadQueueTest, PopTakesTheHeadAndClearsItsQueueField) {
    EXPECT_TRUE(thread_queue_empty(rdram(), list()));
    // An empty list pops as 0, the same value that ends the links.
    EXPECT_EQ(thread_queue_pop(rdram(), list()), 0u);

    std::uint32_t a = thread(0, 3), b = thread(1, 7);
    thread_queue_insert(rdram(), list(), a);
    thread_queue_insert(rdram(), list(), b);

    EXPECT_EQ(thread_queue_pop(rdram(), list()), b);
    // Pop resets the queue field to kNoList, unlike thread_queue_remove, which leaves it as it
    // was.
    EXPECT_EQ(thread_queue(rdram(), b), kNoList);
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{a}));
}

TEST_P(ThreadQueueTest, RemoveUnlinksWhereverTheThreadStandsAndReportsAbsence) {
    std::uint32_t a = thread(0, 9), b = thread(1, 5), c = thread(2, 1), stranger = thread(3, 4);
    for (std::uint32_t t : {a, b, c}) thread_queue_insert(rdram(), list(), t);

    // The three removals take a middle entry, then the tail, then the one entry left, which is
    // also the head.
    EXPECT_TRUE(thread_queue_remove(rdram(), list(), b));
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{a, c}));
    EXPECT_EQ(thread_queue(rdram(), b), list()) << "the queue field is left to the caller";
    EXPECT_TRUE(thread_queue_remove(rdram(), list(), c));
    EXPECT_TRUE(thread_queue_remove(rdram(), list(), a));
    EXPECT_FALSE(thread_queue_remove(rdram(), list(), stranger));
    EXPECT_TRUE(thread_queue_empty(rdram(), list()));
}

// Every TEST_P above runs twice, once per list. The lambda turns the parameter into a readable
// test name suffix.
INSTANTIATE_TEST_SUITE_P(RunQueueAndGuestList, ThreadQueueTest, ::testing::Values(kRunQueue, kGuestHead),
                         [](const auto& info) { return info.param == kRunQueue ? "RunQueue" : "GuestHead"; });

TEST(ThreadQueueGuestHead, TheHeadWordInGuestMemoryFollowsTheList) {
    test_support::GuestMachine machine;
    std::uint32_t t = kFirstRecord;
    set_thread_priority_field(machine.rdram(), t, 4);
    thread_queue_insert(machine.rdram(), kGuestHead, t);
    // Reads the head word directly, without the queue functions: it holds the first thread's
    // address, and 0 once the list is empty.
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), kGuestHead), t);
    thread_queue_pop(machine.rdram(), kGuestHead);
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), kGuestHead), 0u);
}

}  // namespace
