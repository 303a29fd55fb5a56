// Steady-clock milliseconds: the time base of scripted-input expiry, independent of changes
// to the wall clock.
#include "port/steady_time.h"

#include <chrono>

namespace velkor {

std::uint64_t steady_ms() {
    auto since_origin = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_origin).count());
}

}  // namespace velkor
