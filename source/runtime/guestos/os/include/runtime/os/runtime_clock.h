#pragma once
// The runtime's clock: host time since a fixed origin taken at process start, and the
// console's count register derived from it (46.875 MHz, 46875 counts per millisecond).
// Pacing and timers read it through a replaceable clock so tests can drive time by hand.
#include <cstdint>

namespace guestos {

inline constexpr std::uint64_t kCountsPerMillisecond = 46875;

class RuntimeClock {
public:
    virtual ~RuntimeClock() = default;
    // Nanoseconds since the clock's origin.
    virtual std::uint64_t elapsed_nanoseconds() = 0;
    // Sleeps until at least `nanoseconds` since the clock's origin.
    virtual void sleep_until(std::uint64_t nanoseconds) = 0;
};

// The clock the runtime uses: the host's steady clock unless a test put another in place.
RuntimeClock& runtime_clock();
// Puts `clock` in place; null restores the host clock. The clock must outlive its use.
void set_runtime_clock(RuntimeClock* clock);

// Whole microseconds times 46.875, truncated.
std::uint64_t counts_from_nanoseconds(std::uint64_t nanoseconds);
// The nanosecond at which a count is reached: whole microseconds, truncated, then ns.
// Saturates instead of wrapping for counts beyond the host clock's range.
std::uint64_t nanoseconds_from_counts(std::uint64_t counts);

std::uint64_t elapsed_nanoseconds();
// Count since the origin; osGetCount returns its low 32 bits.
std::uint64_t get_count();
// osGetTime: the same count (the runtime keeps no separate time base).
std::uint64_t get_time();

// Sleeps until `target` nanoseconds since the origin on `clock`, to the deadline itself (not
// to the next whole millisecond); returns at once when the target has passed.
void sleep_until(RuntimeClock& clock, std::uint64_t target_nanoseconds);

// Asks the host to end the calling thread's sleeps as close to their deadlines as it can: no
// timer slack, and short scheduling turns so that the woken thread need not wait for a busy
// program's turn to end. For the threads that keep the console's time (the video clock, the
// timers). Returns whether the host granted both; pacing works either way, less precisely.
bool keep_punctual_sleeps();

}  // namespace guestos
