#pragma once
// Host scheduling priority of the calling thread. The runtime's service threads ask for a
// level; the level is applied only where the operating system grants it without special
// privileges, and a refusal never stops the caller.
namespace platform {

// Levels from least to most urgent; Normal is what a thread starts with.
enum class ThreadPriority : int {
    Lowest = 0,
    BelowNormal = 1,
    Normal = 2,
    AboveNormal = 3,
    Highest = 4,
};

// Asks for `priority` on the calling thread. Returns whether the operating system applied
// it; never throws.
bool request_current_thread_priority(ThreadPriority priority);

// The calling thread's level as the operating system reports it, rounded to the nearest
// level (Normal when it cannot be read).
ThreadPriority current_thread_priority();

}  // namespace platform
