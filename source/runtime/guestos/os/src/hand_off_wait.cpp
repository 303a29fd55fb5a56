// Waiting for a hand-over. A parked thread tries a little before it sleeps on its semaphore:
// where another processor can run the partner that will release it, it polls for 300 ns;
// then it yields the processor a few times, which on a busy or single processor lets a
// partner queued behind it run at once; only then does it sleep. Both are short on purpose.
// A partner that answers within them saves the pair a sleep and a wake-up; one that does not
// is usually waiting for a processor itself, and a longer poll only delays it further.
// Measured with the hand-off benchmark on a shared, busy machine: polls of 1, 3 and 20 µs
// made round trips 1.3 to 3 times slower than no poll, 300 ns as fast; the yields made them
// a fifth faster on one processor.
#include "hand_off_wait.h"

#include <cstdint>
#include <thread>

#include "platform/monotonic_clock.h"
#include "platform/processors.h"

namespace guestos {

namespace {

constexpr std::uint64_t kPollNanoseconds = 300;
constexpr int kPollsPerClockRead = 16;
constexpr int kYields = 4;

bool polling_can_help() {
    static const bool several_processors = platform::usable_processor_count() > 1;
    return several_processors;
}

// True when `resume` was released within the poll.
bool poll(moodycamel::LightweightSemaphore& resume) {
    const std::uint64_t start = platform::monotonic_nanoseconds();
    do {
        for (int poll = 0; poll < kPollsPerClockRead; ++poll) {
            if (resume.tryWait()) return true;
            platform::processor_pause();
        }
    } while (platform::monotonic_nanoseconds() - start < kPollNanoseconds);
    return false;
}

// True when `resume` was released while the processor was yielded.
bool yield_a_few_times(moodycamel::LightweightSemaphore& resume) {
    for (int yield = 0; yield < kYields; ++yield) {
        std::this_thread::yield();
        if (resume.tryWait()) return true;
    }
    return false;
}

}  // namespace

void wait_for_hand_off(moodycamel::LightweightSemaphore& resume) {
    if (resume.tryWait()) return;
    if (polling_can_help() && poll(resume)) return;
    if (yield_a_few_times(resume)) return;
    resume.wait();
}

}  // namespace guestos
