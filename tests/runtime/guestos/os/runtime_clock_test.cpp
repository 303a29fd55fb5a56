#include "runtime/os/runtime_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/scheduling_slice.h"
#include "platform/timer_slack.h"

#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/fresh_thread.h"

namespace {

TEST(RuntimeClock, CountsRunAt46875PerMillisecondFromWholeMicroseconds) {
    struct Case {
        std::uint64_t nanoseconds;
        std::uint64_t counts;
    };
    const Case cases[] = {
        {0, 0},
        {999, 0},                // below a microsecond
        {1000, 46},              // 46.875 truncated
        {8000, 375},             // 8 us is a whole number of counts
        {1000000, 46875},        // one millisecond
        {1000000000, 46875000},  // one second
        {3600000000000ull, 168750000000ull},
    };
    for (const Case& c : cases) EXPECT_EQ(guestos::counts_from_nanoseconds(c.nanoseconds), c.counts) << c.nanoseconds;
}

TEST(RuntimeClock, CountsConvertBackToTheMicrosecondTheyAreReached) {
    EXPECT_EQ(guestos::nanoseconds_from_counts(46875), 1000000u);
    EXPECT_EQ(guestos::nanoseconds_from_counts(47), 1000u);  // 1.0027 us, truncated
    EXPECT_EQ(guestos::nanoseconds_from_counts(46), 0u);
    for (std::uint64_t counts : {1ull, 375ull, 46875ull, 123456789ull}) {
        EXPECT_LE(guestos::counts_from_nanoseconds(guestos::nanoseconds_from_counts(counts)), counts);
    }
    EXPECT_EQ(guestos::nanoseconds_from_counts(std::numeric_limits<std::uint64_t>::max()),
              std::numeric_limits<std::uint64_t>::max())
        << "a count beyond the clock's range saturates instead of wrapping to an early time";
}

// Sleeping to the next whole millisecond would make every retrace half a millisecond late
// on average, so the sleep goes to the deadline itself.
TEST(RuntimeClock, SleepUntilSleepsToTheDeadlineItselfRatherThanWholeMilliseconds) {
    event_test::ManualClock clock(1000000);
    guestos::sleep_until(clock, 1000000 + 16666667);  // 16.67 ms ahead
    guestos::sleep_until(clock, 1000000);             // passed: no sleep
    guestos::sleep_until(clock, 17666667);            // now: no sleep
    guestos::sleep_until(clock, 20000000);
    EXPECT_EQ(clock.slept_until, (std::vector<std::uint64_t>{17666667, 20000000}));
    EXPECT_EQ(clock.elapsed_nanoseconds(), 20000000u);
}

// On the host clock: the sleep ends at or after its deadline, never before, and a passed
// deadline costs no sleep.
TEST(RuntimeClock, HostSleepUntilEndsNoEarlierThanTheDeadline) {
    guestos::RuntimeClock& clock = guestos::runtime_clock();
    for (std::uint64_t ahead : {0ull, 1000ull, 250000ull, 2000000ull}) {
        std::uint64_t deadline = clock.elapsed_nanoseconds() + ahead;
        guestos::sleep_until(clock, deadline);
        EXPECT_GE(clock.elapsed_nanoseconds(), deadline) << ahead << " ns ahead";
    }
}

TEST(RuntimeClock, PunctualSleepsTakeTheLeastTimerSlackAndShortTurns) {
    test_support::on_fresh_thread([] {
        bool granted = guestos::keep_punctual_sleeps();
        EXPECT_EQ(platform::current_thread_timer_slack(), 1u);
        EXPECT_EQ(granted, platform::current_scheduling_slice() == 100000u)
            << "granted exactly when the host took the shortest slice as well";
    });
}

TEST(RuntimeClock, OsCountsFollowTheInjectedClock) {
    event_test::ManualClock clock(2000000);
    guestos::set_runtime_clock(&clock);
    EXPECT_EQ(guestos::get_count(), 93750u);
    EXPECT_EQ(guestos::get_time(), 93750u);
    guestos::set_runtime_clock(nullptr);
}

}  // namespace
