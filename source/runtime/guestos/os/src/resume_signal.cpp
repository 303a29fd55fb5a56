// The resume signal: a count of releases, polled by its owner while hand-overs come back
// quickly, with an operating-system semaphore behind it for the owner that sleeps. The count
// goes to -1 when the owner commits to sleeping; the release that brings it back to 0 is the
// one that wakes it. Why it polls, and when it does not, is explained in the header.
#include "runtime/os/resume_signal.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

#include "platform/monotonic_clock.h"
#include "platform/processors.h"

namespace guestos {

namespace {

// Catches a partner that answers at once (a few microseconds of guest work, or its own
// wake-up when it slept), and is short against waits paced by frames or by the hardware.
constexpr std::uint64_t kPollNanoseconds = 50000;
// A clock read costs more than a look at the count; the pauses between looks keep it rare.
constexpr int kLooksPerClockRead = 16;
// Short waits in a row needed before the owner polls again: the fewest, and the most that
// polls which timed out can raise it to (one wasted poll in so many waits costs little).
constexpr int kFewestShortWaitsBeforePolling = 2;
constexpr int kMostShortWaitsBeforePolling = 1024;

// Tells the processor that this is a wait loop, which spares the core it shares with a
// sibling thread; it hands nothing to the operating system.
void pause_processor() {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");  // the processor hint of that name, not a yield to the scheduler
#endif
}

}  // namespace

ResumeSignal::ResumeSignal()
    : may_poll_(platform::usable_processor_count() > 1), short_waits_needed_(kFewestShortWaitsBeforePolling) {}

void ResumeSignal::release() {
    // Stamped before the count: the owner that takes this release then reads this stamp.
    last_release_.store(platform::monotonic_nanoseconds(), std::memory_order_relaxed);
    if (count_.fetch_add(1, std::memory_order_release) < 0) sleeper_.signal();
}

bool ResumeSignal::try_take() {
    std::int64_t count = count_.load(std::memory_order_relaxed);
    while (count > 0) {
        if (count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

ResumeTaken ResumeSignal::wait() {
    const std::uint64_t started = platform::monotonic_nanoseconds();
    const bool polls = polls_next_wait();
    const ResumeTaken taken = take(started, polls);
    note_wait(started, polls, taken);
    return taken;
}

bool ResumeSignal::polls_next_wait() const { return may_poll_ && short_waits_ >= short_waits_needed_; }

bool ResumeSignal::owner_sleeps() const { return count_.load(std::memory_order_acquire) < 0; }

ResumeTaken ResumeSignal::take(std::uint64_t started, bool polls) {
    if (try_take()) return ResumeTaken::already_released;
    if (polls && poll_until(started + kPollNanoseconds)) return ResumeTaken::by_poll;
    sleep_until_released();
    return ResumeTaken::after_sleep;
}

bool ResumeSignal::poll_until(std::uint64_t deadline) {
    do {
        for (int look = 0; look < kLooksPerClockRead; ++look) {
            if (try_take()) return true;
            pause_processor();
        }
    } while (platform::monotonic_nanoseconds() < deadline);
    return false;
}

void ResumeSignal::sleep_until_released() {
    // Claims the next release. One that came since the last look is taken here; otherwise
    // the count is now -1 and the release that raises it wakes the semaphore.
    if (count_.fetch_sub(1, std::memory_order_acquire) > 0) return;
    while (!sleeper_.wait()) {}
}

// A wait is short when its release came within a poll of its start (or before it). A wait
// that could poll and still had to sleep raises the short waits needed before the next
// poll; one that did not have to sleep brings them back to the fewest.
void ResumeSignal::note_wait(std::uint64_t started, bool polled, ResumeTaken taken) {
    if (polled) {
        short_waits_needed_ = taken == ResumeTaken::after_sleep
                                  ? std::min(short_waits_needed_ * 2, kMostShortWaitsBeforePolling)
                                  : kFewestShortWaitsBeforePolling;
    }
    const bool short_wait = last_release_.load(std::memory_order_relaxed) < started + kPollNanoseconds;
    short_waits_ = short_wait ? std::min(short_waits_ + 1, short_waits_needed_) : 0;
}

}  // namespace guestos
