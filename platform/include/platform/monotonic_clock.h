#pragma once
// A clock that never goes backwards, for pacing and timeouts.
#include <cstdint>

namespace platform {

// Nanoseconds since an arbitrary fixed point in the past.
std::uint64_t monotonic_nanoseconds();

// Sleeps the calling thread for at least `nanoseconds`.
void sleep_nanoseconds(std::uint64_t nanoseconds);

}  // namespace platform
