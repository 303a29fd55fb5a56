// The monotonic clock on Windows is the performance counter. Sleeps go through Sleep(), whose
// granularity is the system's timer tick: each sleep asks for the whole milliseconds left
// (rounded up) and checks the counter again, so that it never ends before its deadline.
#include "platform/monotonic_clock.h"

#include "windows_headers.h"

namespace platform {

namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1000000000ull;
constexpr std::uint64_t kNanosecondsPerMillisecond = 1000000ull;

std::uint64_t counter_frequency() {
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        return static_cast<std::uint64_t>(value.QuadPart);
    }();
    return frequency;
}

}  // namespace

std::uint64_t monotonic_nanoseconds() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    auto ticks = static_cast<std::uint64_t>(now.QuadPart);
    std::uint64_t frequency = counter_frequency();
    // Whole seconds and the remainder apart: ticks times 10^9 would overflow after a few hours
    // of uptime at a 10 MHz counter.
    return ticks / frequency * kNanosecondsPerSecond + ticks % frequency * kNanosecondsPerSecond / frequency;
}

void sleep_nanoseconds(std::uint64_t nanoseconds) { sleep_until_nanoseconds(monotonic_nanoseconds() + nanoseconds); }

void sleep_until_nanoseconds(std::uint64_t deadline) {
    for (std::uint64_t now = monotonic_nanoseconds(); now < deadline; now = monotonic_nanoseconds()) {
        std::uint64_t milliseconds = (deadline - now + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
        Sleep(static_cast<DWORD>(milliseconds < INFINITE ? milliseconds : INFINITE - 1));
    }
}

}  // namespace platform
