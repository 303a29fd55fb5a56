/*
 * Checks guest timers in two ways: a schedule stepped by hand on a manual clock, and the real
 * timer thread on host time. In the stepped tests a timer record is written to guest memory and
 * its address added to the schedule; then the clock moves on, due timers fire, and their messages
 * are read from a guest queue. The clock counts nanoseconds, while the records hold counts, 46875
 * to the millisecond. Fired messages pass through a list shared by the whole process, so it is
 * reset before and after each test. The thread tests stop the timer thread before their machine
 * goes away.
 */
#include "runtime/os/timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using event_test::ManualClock;
using event_test::take_delivered_messages;

constexpr std::uint64_t kMillisecond = 1000000;  // ns
constexpr std::uint64_t kCountsPerMs = 46875;
constexpr std::uint32_t kQueue = 0x80100000;
constexpr std::uint32_t kTimerA = 0x80120000;
// Must lie above kTimerA: the test of timers due together relies on A having the lower address.
constexpr std::uint32_t kTimerB = 0x80120040;

class GuestTimers : public ::testing::Test {
protected:
    GuestTimers() {
        guestos::reset_external_messages();
        // Room for 16 messages is enough because each run empties the queue again, and the longest
        // run here posts 10.
        event_test::make_guest_queue(rdram(), kQueue, 16);
    }
    ~GuestTimers() override { guestos::reset_external_messages(); }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // Sets a timer as of the clock's present time. The record gets an absolute due count: at 5 ms
    // a countdown of 10 ms gives 15 * 46875 = 703125.
    void arm(std::uint32_t timer, std::uint64_t countdown, std::uint64_t interval, std::uint32_t message) {
        guestos::arm_timer_record(rdram(), timer, countdown, interval, kQueue, message,
                                  guestos::counts_from_nanoseconds(clock_.elapsed_nanoseconds()));
        schedule_.add(timer);
    }

    // Moves the clock on millisecond by millisecond, firing whatever is due, and returns the
    // messages in the order they were posted.
    std::vector<std::uint32_t> run_for_milliseconds(int milliseconds) {
        for (int i = 0; i < milliseconds; ++i) {
            clock_.advance(kMillisecond);
            // Repeats until nothing is due, since several timers can fall into the same
            // millisecond. Each periodic timer moves on by its interval when fired, which ends the
            // loop.
            while (schedule_.fire_earliest_if_due()) {}
        }
        return take_delivered_messages(rdram(), kQueue);
    }

    test_support::GuestMachine machine_;
    // Starts at 5 ms rather than 0, so a due time differs from the bare countdown. The schedule
    // below is built from machine_ and clock_ and must therefore be declared after them.
    ManualClock clock_{5 * kMillisecond};
    guestos::TimerSchedule schedule_{machine_.rdram(), clock_};
};

TEST_F(GuestTimers, OneShotFiresOnceWhenItsCountdownIsReached) {
    // Due at 15 ms: the clock reaches 14 after nine steps and 15 with the tenth.
    arm(kTimerA, 10 * kCountsPerMs, 0, 0xA1);
    EXPECT_TRUE(run_for_milliseconds(9).empty());
    EXPECT_EQ(run_for_milliseconds(1), std::vector<std::uint32_t>{0xA1});
    EXPECT_TRUE(run_for_milliseconds(50).empty());
    EXPECT_TRUE(schedule_.empty());
}

TEST_F(GuestTimers, PeriodicTimerWithoutCountdownFiresEveryInterval) {
    arm(kTimerA, 0, 4 * kCountsPerMs, 0xB1);
    EXPECT_TRUE(run_for_milliseconds(3).empty());
    EXPECT_EQ(run_for_milliseconds(1).size(), 1u) << "first after one interval";
    EXPECT_EQ(run_for_milliseconds(40).size(), 10u) << "then one per interval";
    // The clock stands at 5 + 44 = 49 ms, where the timer has just fired, so the record names 53
    // ms, or 2484375 counts.
    EXPECT_EQ(guestos::timer_value(rdram(), kTimerA), (5 + 44 + 4) * kCountsPerMs) << "re-armed from the firing";
}

TEST_F(GuestTimers, PeriodicTimerWithCountdownFiresFirstAtTheCountdown) {
    // Fires at 7 ms, then one interval later at 17. Nine steps from 7 reach 16 and post nothing.
    arm(kTimerA, 2 * kCountsPerMs, 10 * kCountsPerMs, 0xC1);
    EXPECT_EQ(run_for_milliseconds(2).size(), 1u);
    EXPECT_EQ(run_for_milliseconds(9).size(), 0u);
    EXPECT_EQ(run_for_milliseconds(1).size(), 1u);
}

TEST_F(GuestTimers, CountdownAndIntervalZeroPostOnceAtOnce) {
    arm(kTimerA, 0, 0, 0xD1);
    // Due at the present count, so it fires without any move of the clock. The interval of 0 then
    // takes it off the schedule.
    EXPECT_TRUE(schedule_.fire_earliest_if_due());
    EXPECT_EQ(take_delivered_messages(rdram(), kQueue), std::vector<std::uint32_t>{0xD1});
    EXPECT_TRUE(schedule_.empty());
}

TEST_F(GuestTimers, TimersDueTogetherFireInTheOrderOfTheirGuestAddresses) {
    // B is armed first, yet A's message comes first, so a tie is not settled by the order of
    // arming.
    arm(kTimerB, 3 * kCountsPerMs, 0, 0xB);
    arm(kTimerA, 3 * kCountsPerMs, 0, 0xA);
    EXPECT_EQ(run_for_milliseconds(3), (std::vector<std::uint32_t>{0xA, 0xB}));
}

TEST_F(GuestTimers, SettingAnActiveTimerAgainReplacesItInsteadOfAddingASecond) {
    arm(kTimerA, 0, 2 * kCountsPerMs, 0xE1);
    // The second call overwrites the same record, so the 2 ms interval is gone. Firings follow at
    // 10 and 15 ms, both with the new message.
    arm(kTimerA, 0, 5 * kCountsPerMs, 0xE2);
    EXPECT_EQ(schedule_.size(), 1u);
    EXPECT_EQ(run_for_milliseconds(10), (std::vector<std::uint32_t>{0xE2, 0xE2}));
}

TEST_F(GuestTimers, RecordHoldsValueAndIntervalAsHostOrderCounts) {
    // The present count is 0x10, so the due value is 0x100000012. Each 64-bit value is stored with
    // its low word first: 0x12, then 0x1 four bytes on.
    guestos::arm_timer_record(rdram(), kTimerA, 0x100000002ull, 0x300000004ull, kQueue, 0x77, 0x10);
    EXPECT_EQ(runtime::mem_u32(rdram(), kTimerA + guestos::kTimerValue), 0x00000012u);
    EXPECT_EQ(runtime::mem_u32(rdram(), kTimerA + guestos::kTimerValue + 4), 0x00000001u);
    EXPECT_EQ(runtime::mem_u32(rdram(), kTimerA + guestos::kTimerInterval), 0x00000004u);
    EXPECT_EQ(runtime::mem_u32(rdram(), kTimerA + guestos::kTimerQueue), kQueue);
    EXPECT_EQ(runtime::mem_u32(rdram(), kTimerA + guestos::kTimerMessage), 0x77u);
}

// The "Timer Thread" rewrites periodic timer records in guest memory; stopping it must leave
// nothing that could still write once guest memory is gone. The sanitizer build checks that
// the machine's memory is released only after the thread has ended.
TEST(TimerThread, StopsCleanlyWhileAPeriodicTimerKeepsFiring) {
    guestos::reset_external_messages();
    {
        test_support::GuestMachine machine;
        event_test::make_guest_queue(machine.rdram(), kQueue, 4);
        guestos::start_timer_thread(machine.rdram());
        // 46875 / 10 is 4687 counts, just under 0.1 ms.
        guestos::set_timer(machine.rdram(), kTimerA, 0, kCountsPerMs / 10, kQueue, 0x99);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Nothing delivers the messages here, so they pile up as pending. Three of them need the
        // timer to have been re-armed after firing.
        while (guestos::pending_external_message_count() < 3 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_GE(guestos::pending_external_message_count(), 3u);
        guestos::stop_timer_thread();
    }
    guestos::reset_external_messages();
}

// A guest thread may set a timer again while the "Timer Thread" is firing it: both sides
// write the record, which lives in guest memory. Every re-arm must still take effect: after
// the last one the record names the last queue message, and the timer keeps firing.
TEST(TimerThread, SettingATimerAgainWhileItFiresTakesEffect) {
    guestos::reset_external_messages();
    {
        test_support::GuestMachine machine;
        event_test::make_guest_queue(machine.rdram(), kQueue, 4);
        guestos::start_timer_thread(machine.rdram());
        constexpr std::uint32_t kRearms = 200;
        for (std::uint32_t message = 1; message <= kRearms; ++message) {
            // 468 counts are about 10 us, short enough for firings to fall between and during
            // these calls.
            guestos::set_timer(machine.rdram(), kTimerA, 0, kCountsPerMs / 100, kQueue, message);
            std::this_thread::yield();
        }
        // Messages posted during the re-arming are handed over first; otherwise they alone could
        // satisfy the wait for three below.
        guestos::deliver_pending_messages(machine.rdram());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (guestos::pending_external_message_count() < 3 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_GE(guestos::pending_external_message_count(), 3u) << "the timer keeps firing";
        // Stopped before the record is read, so the thread cannot be rewriting it during the
        // checks.
        guestos::stop_timer_thread();
        EXPECT_EQ(runtime::mem_u32(machine.rdram(), kTimerA + guestos::kTimerMessage), kRearms);
        EXPECT_EQ(guestos::timer_interval(machine.rdram(), kTimerA), kCountsPerMs / 100);
    }
    guestos::reset_external_messages();
}

}  // namespace
