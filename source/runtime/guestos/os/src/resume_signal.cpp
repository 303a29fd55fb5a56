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
    if (count_.fetch_add(1, std::memory_order_release) < 0) {
        // Only a sleeping owner needs to know when its release came; one that finds the
        // release in a look took it in time. Stamped before the wake, which the owner's reading
        // of it follows. The clock is not read on the quick path, where it would delay the
        // owner's look.
        last_release_.store(platform::monotonic_nanoseconds(), std::memory_order_relaxed);
        sleeper_.signal();
    }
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
    const bool polls = polls_next_wait();
    if (try_take()) {
        note_wait(polls, ResumeTaken::already_released, true);
        return ResumeTaken::already_released;
    }
    const std::uint64_t started = platform::monotonic_nanoseconds();
    if (polls && poll_until(started + kPollNanoseconds)) {
        note_wait(polls, ResumeTaken::by_poll, true);
        return ResumeTaken::by_poll;
    }
    // A release taken without sleeping came in the moment between the last look and the
    // commitment to sleep: at the very start when the owner did not poll, at the end of the
    // poll when it did.
    const bool slept = sleep_until_released();
    const bool short_wait = slept ? last_release_.load(std::memory_order_relaxed) < started + kPollNanoseconds : !polls;
    note_wait(polls, ResumeTaken::after_sleep, short_wait);
    return ResumeTaken::after_sleep;
}

bool ResumeSignal::polls_next_wait() const { return may_poll_ && short_waits_ >= short_waits_needed_; }

bool ResumeSignal::owner_sleeps() const { return count_.load(std::memory_order_acquire) < 0; }

bool ResumeSignal::poll_until(std::uint64_t deadline) {
    do {
        for (int look = 0; look < kLooksPerClockRead; ++look) {
            if (try_take()) return true;
            pause_processor();
        }
    } while (platform::monotonic_nanoseconds() < deadline);
    return false;
}

bool ResumeSignal::sleep_until_released() {
    // Claims the next release. One that came since the last look is taken here; otherwise
    // the count is now -1 and the release that raises it wakes the semaphore.
    if (count_.fetch_sub(1, std::memory_order_acquire) > 0) return false;
    while (!sleeper_.wait()) {}
    return true;
}

// A wait is short when its release came within a poll of its start (or before it). A wait
// that could poll and still had to sleep raises the short waits needed before the next
// poll; one that did not have to sleep brings them back to the fewest.
void ResumeSignal::note_wait(bool polled, ResumeTaken taken, bool short_wait) {
    if (polled) {
        short_waits_needed_ = taken == ResumeTaken::after_sleep
                                  ? std::min(short_waits_needed_ * 2, kMostShortWaitsBeforePolling)
                                  : kFewestShortWaitsBeforePolling;
    }
    short_waits_ = short_wait ? std::min(short_waits_ + 1, short_waits_needed_) : 0;
}

}  // namespace guestos
