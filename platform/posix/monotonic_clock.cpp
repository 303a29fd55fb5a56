// The monotonic clock and sleeps on it. Deadline sleeps are handed to the kernel as absolute
// times on the same clock, so a sleep ends at the deadline itself rather than at "now plus a
// length" measured a little before the call.
#include <time.h>

#include <cerrno>

#include "platform/monotonic_clock.h"

namespace platform {

namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1000000000ull;

timespec to_timespec(std::uint64_t nanoseconds) {
    return timespec{static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
                    static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

}  // namespace

std::uint64_t monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

void sleep_nanoseconds(std::uint64_t nanoseconds) {
    timespec request = to_timespec(nanoseconds);
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) {
        request = remaining;
    }
}

void sleep_until_nanoseconds(std::uint64_t deadline) {
    timespec until = to_timespec(deadline);
    // Interrupted by a signal, the same absolute request simply goes on.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
}

}  // namespace platform
