#pragma once
// The signal a parked guest thread waits on until another thread hands it the processor.
//
// A hand-over usually comes back within microseconds: a message to a thread and its reply
// are two hand-overs with little work between them. A thread that went to sleep at once
// would pay at each of them a wake-up from an idle processor (some 16 us until it runs) and
// its releaser a wake call (some 12 us). So the owner first polls for the release, for up
// to 50 us, and only then sleeps; a poll that sees the release takes it, and the releaser's
// part is then an atomic add with no call into the operating system.
//
// The poll never yields the processor, it only pauses it: a yield on a processor shared with
// a busy program hands that program its whole time slice, and the release that comes
// meanwhile wakes nobody, since the yielding thread never slept. A poll that is preempted
// still finds the release when it runs again.
//
// Polling pays only when the releaser runs on another processor at the same time, so the
// owner does not poll at all when the process has one processor. Nor does it poll for a
// thread whose releases come late: it polls only after its last two waits were each short
// enough for a poll to have caught them, and one longer wait turns polling off, so a thread
// parked for long (an idle guest thread, one waiting for the next frame) sleeps at once and
// never burns a processor.
//
// A poll that runs out and has to sleep after all raises the number of short waits needed
// before the next poll, doubling it up to 1024; a wait that could poll and did not have to
// sleep brings it back to two. On processors shared with other programs such a poll is
// mostly one that held up the very partner it waited for, woken onto the poller's own
// processor and queued there until the poll ended, while a sleep would have handed it that
// processor at once; short waits then keep coming, but polling again would only repeat it.
//
// A release is never lost: a waiter that gives up polling claims the next release before it
// sleeps, and the release that finds it claimed wakes it through an operating-system
// semaphore.
#include <atomic>
#include <cstddef>
#include <cstdint>

// The semaphore header relies on the queue header's definitions.
#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

namespace guestos {

// How a wait got its release.
enum class ResumeTaken {
    already_released,  // it was there when the wait began
    by_poll,           // it came while the owner polled
    after_sleep,       // it came after the owner had committed to sleeping
};

// The span of memory that processors hand to each other whole when one writes it.
inline constexpr std::size_t kProcessorCacheLine = 64;

// One owner waits on it; any thread may release it. Releases add up: each lets one wait
// through. It keeps cache lines of its own: a release and the owner's poll then move only
// the signal's line between the two processors, not whatever sits next to it (an owner
// count of the object that holds the signal, which the releaser changes as it looks the
// owner up).
class alignas(kProcessorCacheLine) ResumeSignal {
public:
    // Polls only if the calling thread may run on more than one processor.
    ResumeSignal();
    ResumeSignal(const ResumeSignal&) = delete;
    ResumeSignal& operator=(const ResumeSignal&) = delete;

    void release();
    // The owner only: returns once it has taken one release.
    ResumeTaken wait();
    // Takes one release if there is one, without waiting.
    bool try_take();

    // Whether the owner's next wait polls before it sleeps (read by the owner).
    bool polls_next_wait() const;
    // Whether the owner has committed to sleeping, so that the next release must wake it.
    bool owner_sleeps() const;

private:
    bool poll_until(std::uint64_t deadline);
    // False when the release came before the owner could sleep.
    bool sleep_until_released();
    void note_wait(bool polled, ResumeTaken taken, bool short_wait);

    // Releases not yet taken; -1 while the owner sleeps or is about to.
    std::atomic<std::int64_t> count_{0};
    // When the latest release that woke a sleeping owner came (monotonic nanoseconds): tells
    // a short sleep from a long one.
    std::atomic<std::uint64_t> last_release_{0};
    moodycamel::details::Semaphore sleeper_;
    const bool may_poll_;
    // The owner's latest waits in a row that a poll would have caught, and how many it needs
    // before it polls.
    int short_waits_ = 0;
    int short_waits_needed_;
};

}  // namespace guestos
