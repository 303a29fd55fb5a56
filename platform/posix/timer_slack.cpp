// Timer slack on Linux is a per-thread value set with prctl. A value of 0 would mean "back to
// the default" there, so the least slack a caller can ask for is 1 ns.
#include <sys/prctl.h>

#include <algorithm>

#include "platform/timer_slack.h"

namespace platform {

bool set_current_thread_timer_slack(std::uint64_t nanoseconds) {
    unsigned long slack = static_cast<unsigned long>(std::max<std::uint64_t>(nanoseconds, 1));
    return prctl(PR_SET_TIMERSLACK, slack, 0, 0, 0) == 0;
}

std::uint64_t current_thread_timer_slack() {
    int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    return slack < 0 ? 0 : static_cast<std::uint64_t>(slack);
}

}  // namespace platform
