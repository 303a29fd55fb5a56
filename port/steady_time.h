#pragma once
// Steady-clock time for diagnostic expiry times and records.
#include <cstdint>

namespace velkor {

// Milliseconds of the steady clock (an arbitrary fixed origin; never goes backwards).
std::uint64_t steady_ms();

}  // namespace velkor
