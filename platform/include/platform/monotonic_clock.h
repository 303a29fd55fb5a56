#pragma once
// A clock that never goes backwards, for pacing and timeouts.
#include <cstdint>

namespace platform {

// Nanoseconds since an arbitrary fixed point in the past.
std::uint64_t monotonic_nanoseconds();

// Sleeps the calling thread for at least `nanoseconds`.
void sleep_nanoseconds(std::uint64_t nanoseconds);

// Sleeps the calling thread until monotonic_nanoseconds() reaches `deadline`; returns at
// once when it already has. The deadline is absolute, so time spent before the call starts
// sleeping (or being scheduled back in) does not push the wake-up later.
void sleep_until_nanoseconds(std::uint64_t deadline);

}  // namespace platform
