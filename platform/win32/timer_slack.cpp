// Timer slack on Windows: the system has no per-thread setting for how late a timed sleep may
// end (the timer resolution it does have is shared by the whole process and costs power while
// raised), so every request is refused as the interface allows, and no slack is reported.
#include "platform/timer_slack.h"

namespace platform {

bool set_current_thread_timer_slack(std::uint64_t) { return false; }

std::uint64_t current_thread_timer_slack() { return 0; }

}  // namespace platform
