// Thread priorities on Windows: the five levels are the five thread priorities of the normal
// priority class, from THREAD_PRIORITY_LOWEST to THREAD_PRIORITY_HIGHEST, which any process may
// set on its own threads.
#include "platform/thread_priority.h"

#include "windows_headers.h"

namespace platform {

namespace {

constexpr int kWindowsPriorityByLevel[] = {THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                           THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST};

}  // namespace

bool request_current_thread_priority(ThreadPriority priority) {
    int level = static_cast<int>(priority);
    if (level < 0 || level > 4) return false;
    return SetThreadPriority(GetCurrentThread(), kWindowsPriorityByLevel[level]) != 0;
}

ThreadPriority current_thread_priority() {
    int priority = GetThreadPriority(GetCurrentThread());
    if (priority == THREAD_PRIORITY_ERROR_RETURN) return ThreadPriority::Normal;
    // Idle and time-critical lie beyond the ends; anything between levels goes to the nearer.
    int best = 2;
    for (int level = 0; level < 5; ++level) {
        auto distance = [priority](int windows) {
            return priority > windows ? priority - windows : windows - priority;
        };
        if (distance(kWindowsPriorityByLevel[level]) < distance(kWindowsPriorityByLevel[best])) best = level;
    }
    return static_cast<ThreadPriority>(best);
}

}  // namespace platform
