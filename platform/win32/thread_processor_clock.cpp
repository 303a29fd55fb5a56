#include "platform/thread_processor_clock.h"

#include "windows_headers.h"

namespace platform {

std::uint64_t thread_processor_nanoseconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    // A failure leaves the time at zero, which only makes a budget on it never run out.
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    const auto hundreds = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (hundreds(kernel) + hundreds(user)) * 100u;
}

}  // namespace platform
