// Time as the game sees it. The console counts at 46.875 MHz from reset; here the count runs
// from the moment the process started, on the host's steady clock, so it never goes back and
// pacing, timers and osGetCount all agree on one time line. Pacing sleeps to absolute
// deadlines on that same clock: rounding a sleep up to whole milliseconds would make every
// retrace half a millisecond late on average, and a relative sleep would add the time spent
// computing it.
#include "runtime/os/runtime_clock.h"

#include <atomic>
#include <limits>

#include "platform/monotonic_clock.h"
#include "platform/scheduling_slice.h"
#include "platform/timer_slack.h"

namespace guestos {

namespace {

class HostClock final : public RuntimeClock {
public:
    HostClock() : origin_(platform::monotonic_nanoseconds()) {}
    std::uint64_t elapsed_nanoseconds() override { return platform::monotonic_nanoseconds() - origin_; }
    void sleep_until(std::uint64_t nanoseconds) override { platform::sleep_until_nanoseconds(origin_ + nanoseconds); }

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

// The host's least: a sleep may then end late only by the time the host takes to wake the
// thread and give it a processor. The short scheduling slice shortens the second part on a
// busy machine: the woken thread takes its processor from a busy program at once.
constexpr std::uint64_t kLeastTimerSlackNanoseconds = 1;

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
    if (target_nanoseconds <= clock.elapsed_nanoseconds()) return;
    clock.sleep_until(target_nanoseconds);
}

bool keep_punctual_sleeps() {
    bool least_slack = platform::set_current_thread_timer_slack(kLeastTimerSlackNanoseconds);
    bool short_turns = platform::request_short_scheduling_slice();
    return least_slack && short_turns;
}

}  // namespace guestos
