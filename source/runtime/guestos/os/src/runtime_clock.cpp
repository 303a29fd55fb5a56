// Time as the game sees it. The console counts at 46.875 MHz from reset; here the count runs
// from the moment the process started, on the host's steady clock, so it never goes back and
// pacing, timers and osGetCount all agree on one time line.
#include "runtime/os/runtime_clock.h"

#include <atomic>
#include <limits>

#include "platform/monotonic_clock.h"

namespace guestos {

namespace {

class HostClock final : public RuntimeClock {
public:
    HostClock() : origin_(platform::monotonic_nanoseconds()) {}
    std::uint64_t elapsed_nanoseconds() override { return platform::monotonic_nanoseconds() - origin_; }
    void sleep_milliseconds(std::uint64_t milliseconds) override {
        platform::sleep_nanoseconds(milliseconds * 1000000ull);
    }

private:
    std::uint64_t origin_;
};

HostClock& host_clock() {
    static HostClock clock;
    return clock;
}

// The origin is taken before main runs.
[[maybe_unused]] const bool g_origin_taken = (host_clock(), true);

std::atomic<RuntimeClock*> g_clock{nullptr};

constexpr std::uint64_t kNanosecondsPerMillisecond = 1000000;

}  // namespace

RuntimeClock& runtime_clock() {
    RuntimeClock* clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : host_clock();
}

void set_runtime_clock(RuntimeClock* clock) { g_clock.store(clock, std::memory_order_release); }

std::uint64_t counts_from_nanoseconds(std::uint64_t nanoseconds) {
    std::uint64_t microseconds = nanoseconds / 1000;
    return microseconds / 1000 * kCountsPerMillisecond + microseconds % 1000 * kCountsPerMillisecond / 1000;
}

std::uint64_t nanoseconds_from_counts(std::uint64_t counts) {
    // counts * 1000 / 46875 without overflow: 46875 / 1000 = 375 / 8.
    std::uint64_t microseconds = counts / 375 * 8 + counts % 375 * 8 / 375;
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint64_t>::max() / 1000;
    return microseconds > kLimit ? std::numeric_limits<std::uint64_t>::max() : microseconds * 1000;
}

std::uint64_t elapsed_nanoseconds() { return runtime_clock().elapsed_nanoseconds(); }
std::uint64_t get_count() { return counts_from_nanoseconds(elapsed_nanoseconds()); }
std::uint64_t get_time() { return get_count(); }

void sleep_until(RuntimeClock& clock, std::uint64_t target_nanoseconds) {
    std::uint64_t now = clock.elapsed_nanoseconds();
    if (target_nanoseconds <= now) return;
    std::uint64_t remaining = target_nanoseconds - now;
    std::uint64_t milliseconds = remaining / kNanosecondsPerMillisecond;
    if (remaining % kNanosecondsPerMillisecond != 0) ++milliseconds;
    clock.sleep_milliseconds(milliseconds);
}

}  // namespace guestos
