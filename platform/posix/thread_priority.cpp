// Thread priorities on Linux are per-thread nice values. Any thread may make itself less
// urgent (raise its nice value); making it more urgent needs a privilege or a raised
// RLIMIT_NICE, so such a request simply reports that it was not applied.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/thread_priority.h"

namespace platform {

namespace {

// Nice value per level, Lowest first. Small steps: threads started later by a thread inherit
// its nice value, and the renderer starts its own workers from a service thread.
constexpr int kNiceByLevel[] = {2, 1, 0, -1, -2};

id_t calling_thread_id() { return static_cast<id_t>(gettid()); }

}  // namespace

bool request_current_thread_priority(ThreadPriority priority) {
    int level = static_cast<int>(priority);
    if (level < 0 || level > 4) return false;
    return setpriority(PRIO_PROCESS, calling_thread_id(), kNiceByLevel[level]) == 0;
}

ThreadPriority current_thread_priority() {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, calling_thread_id());
    if (nice == -1 && errno != 0) return ThreadPriority::Normal;
    int best = 2;
    for (int level = 0; level < 5; ++level) {
        if (std::abs(nice - kNiceByLevel[level]) < std::abs(nice - kNiceByLevel[best])) best = level;
    }
    return static_cast<ThreadPriority>(best);
}

}  // namespace platform
