#include "platform/thread_processor_clock.h"

#include <time.h>

namespace platform {

std::uint64_t thread_processor_nanoseconds() {
    timespec now{};
    // The thread's own clock exists wherever threads do; a failure leaves the time at zero,
    // which only makes a budget on it never run out.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace platform
