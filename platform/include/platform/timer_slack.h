#pragma once
// How late the operating system may end the calling thread's timed sleeps. Hosts let a sleep
// run over by a little (tens of microseconds by default) so that they can wake several
// threads at once; a thread that keeps a schedule asks for the least.
#include <cstdint>

namespace platform {

// Asks for at most `nanoseconds` of slack on the calling thread's timed sleeps; 0 is taken
// as the least the host allows. Returns whether the operating system applied it; never
// throws. Threads the calling thread starts afterwards inherit the setting.
bool set_current_thread_timer_slack(std::uint64_t nanoseconds);

// The calling thread's slack in nanoseconds, or 0 when the host does not say.
std::uint64_t current_thread_timer_slack();

}  // namespace platform
