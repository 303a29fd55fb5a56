// The present step must hand frames over at an exact time, but a thread sleep overshoots by
// an amount that varies per machine. The wait therefore learns, per thread, how long one
// short sleep takes at worst and only spins for the last stretch, so it seldom overshoots
// and seldom burns the processor.

#include "lantern/src/common/timing.h"

#include "platform/monotonic_clock.h"
#include "platform/thread_owned.h"

#include <cmath>

namespace Lantern {

namespace {

class SteadyPacingClock final : public PacingClock {
public:
    int64_t now() override { return Timer::current(); }
    void sleepFor(int64_t nanoseconds) override { platform::sleep_nanoseconds(static_cast<uint64_t>(nanoseconds)); }
};

constexpr int64_t ShortSleepNanoseconds = 100000;
constexpr double LearnedSleepLimitSeconds = 0.002;

void learnSleep(PacingState& state, double observed) {
    state.count += 1;
    const double delta = observed - state.mean;
    state.mean += delta / static_cast<double>(state.count);
    state.m2 += delta * (observed - state.mean);
    state.estimate = state.mean + 2.0 * std::sqrt(state.m2 / static_cast<double>(state.count - 1));
}

}  // namespace

int64_t Timer::current() { return static_cast<int64_t>(platform::monotonic_nanoseconds()); }

int64_t Timer::deltaMicroseconds(int64_t earlier, int64_t later) { return (later - earlier) / 1000; }

Stopwatch::Stopwatch() : start_(Timer::current()) {}

int64_t Stopwatch::elapsedMicroseconds() const { return Timer::deltaMicroseconds(start_, Timer::current()); }

PacingState& currentPacingState() {
    thread_local platform::ThreadOwned<PacingState> stateOfThread;
    PacingState& state = *stateOfThread;
    return state;
}

void presentPacingSleep(int64_t target, PacingClock& clock) {
    PacingState& state = currentPacingState();
    int64_t now = clock.now();
    if (target <= now) {
        return;
    }
    double remaining = static_cast<double>(target - now) / 1e9;
    int64_t start = clock.now();
    while (remaining > state.estimate) {
        clock.sleepFor(ShortSleepNanoseconds);
        const int64_t end = clock.now();
        const double observed = static_cast<double>(end - start) / 1e9;
        remaining -= observed;
        if (observed < LearnedSleepLimitSeconds) {
            learnSleep(state, observed);
        }
        start = end;
    }
    while (clock.now() < target) {}
}

void presentPacingSleep(int64_t target) {
    SteadyPacingClock clock;
    presentPacingSleep(target, clock);
}

}  // namespace Lantern
