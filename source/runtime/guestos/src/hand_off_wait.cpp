// Waiting for a hand-over. A sleep on the semaphore and the wake-up that ends it cost the
// pair of threads several microseconds, while a message and its reply often hand the
// processor back sooner than that; so a parked thread polls first. The poll lasts about
// twice the hand-overs seen lately, at most 20 µs: hand-overs that take longer (a partner
// that runs for a while, or a machine so busy that the partner waits for a processor) shrink
// it to almost nothing, and on a single processor there is no poll at all, because it would
// hold the very processor the partner needs.
#include "runtime/guestos/src/hand_off_wait.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/monotonic_clock.h"
#include "platform/processors.h"

namespace guestos {

namespace {

constexpr std::uint64_t kLongestPollNanoseconds = 20000;
constexpr std::uint64_t kShortestPollNanoseconds = 500;
constexpr int kPollsPerClockRead = 16;

// Shared by all guest threads: hand-overs are alike whichever pair makes them. Updated
// without ordering; a lost update only delays the adaptation.
std::atomic<std::uint64_t> g_poll_nanoseconds{kLongestPollNanoseconds};

bool polling_can_help() {
    static const bool several_processors = platform::usable_processor_count() > 1;
    return several_processors;
}

// True when `resume` was released within `limit` nanoseconds of `start`.
bool poll(moodycamel::LightweightSemaphore& resume, std::uint64_t start, std::uint64_t limit) {
    do {
        for (int poll = 0; poll < kPollsPerClockRead; ++poll) {
            if (resume.tryWait()) return true;
            platform::processor_pause();
        }
    } while (platform::monotonic_nanoseconds() - start < limit);
    return false;
}

// Moves the poll length a quarter of the way towards what this hand-over would have needed:
// twice its wait when a poll could have caught it, the shortest poll otherwise.
void learn_from(std::uint64_t waited) {
    const std::uint64_t wanted = waited <= kLongestPollNanoseconds / 2 ? std::max(2 * waited, kShortestPollNanoseconds)
                                 : waited <= kLongestPollNanoseconds   ? kLongestPollNanoseconds
                                                                       : kShortestPollNanoseconds;
    const std::uint64_t current = g_poll_nanoseconds.load(std::memory_order_relaxed);
    g_poll_nanoseconds.store(current - current / 4 + wanted / 4, std::memory_order_relaxed);
}

}  // namespace

void wait_for_hand_off(moodycamel::LightweightSemaphore& resume) {
    if (resume.tryWait()) return;
    if (!polling_can_help()) {
        resume.wait();
        return;
    }
    const std::uint64_t start = platform::monotonic_nanoseconds();
    if (!poll(resume, start, g_poll_nanoseconds.load(std::memory_order_relaxed))) resume.wait();
    learn_from(platform::monotonic_nanoseconds() - start);
}

}  // namespace guestos
