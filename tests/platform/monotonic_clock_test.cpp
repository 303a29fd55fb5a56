// Sleeps on the monotonic clock end no earlier than asked, whether given as a length or as a
// deadline; a deadline that has passed costs no sleep.
#include "platform/monotonic_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(MonotonicClock, NeverGoesBackwards) {
    std::uint64_t previous = platform::monotonic_nanoseconds();
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t now = platform::monotonic_nanoseconds();
        EXPECT_GE(now, previous);
        previous = now;
    }
}

TEST(MonotonicClock, SleepsEndNoEarlierThanAsked) {
    for (std::uint64_t length : {0ull, 1000ull, 100000ull, 1500000ull}) {
        std::uint64_t start = platform::monotonic_nanoseconds();
        platform::sleep_nanoseconds(length);
        EXPECT_GE(platform::monotonic_nanoseconds() - start, length) << "sleep of " << length << " ns";

        std::uint64_t deadline = platform::monotonic_nanoseconds() + length;
        platform::sleep_until_nanoseconds(deadline);
        EXPECT_GE(platform::monotonic_nanoseconds(), deadline) << "deadline " << length << " ns ahead";
    }
}

TEST(MonotonicClock, ADeadlineInThePastReturnsAtOnce) {
    // A deadline a minute back (or at the clock's start) must not be read as a long sleep.
    std::uint64_t now = platform::monotonic_nanoseconds();
    std::uint64_t minute = 60000000000ull;
    platform::sleep_until_nanoseconds(now > minute ? now - minute : 0);
    platform::sleep_until_nanoseconds(0);
    EXPECT_LT(platform::monotonic_nanoseconds() - now, 1000000000ull) << "returned within a second";
}

}  // namespace
