#pragma once

// Steady-clock time, stopwatches and the precise wait of the present step.

#include <cstdint>

namespace Lantern {

struct Timer {
    // The steady clock in nanoseconds.
    static int64_t current();
    // (later - earlier) / 1000, truncating.
    static int64_t deltaMicroseconds(int64_t earlier, int64_t later);
};

class Stopwatch {
public:
    Stopwatch();
    int64_t elapsedMicroseconds() const;

private:
    int64_t start_;
};

// What the precise wait reads and sleeps on; tests give their own.
class PacingClock {
public:
    virtual ~PacingClock() = default;
    virtual int64_t now() = 0;
    // Sleeps for about the given time (the host may round it up).
    virtual void sleepFor(int64_t nanoseconds) = 0;
};

// The calling thread's estimate of how long one short sleep takes at worst, learned from
// the sleeps it has made.
struct PacingState {
    double estimate = 0.0001;
    double mean = 0.0001;
    double m2 = 0.0;
    uint64_t count = 1;
};

// Waits until the steady-clock time `target` (nanoseconds): sleeps while the remaining time
// exceeds the learned estimate, then spins.
void presentPacingSleep(int64_t target);
void presentPacingSleep(int64_t target, PacingClock& clock);

// The calling thread's pacing state.
PacingState& currentPacingState();

}  // namespace Lantern
