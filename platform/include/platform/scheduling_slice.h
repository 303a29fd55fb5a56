#pragma once
// How long the calling thread runs in one turn when it shares a processor. A thread that
// sleeps most of the time and must run as soon as it wakes (the video clock) asks for short
// turns: a host that schedules by deadlines then lets it take the processor from a busy
// program when it wakes, instead of waiting for the end of that program's turn. Its share of
// the processor is unchanged.
#include <cstdint>

namespace platform {

// Asks for the shortest turn the host allows, keeping the thread's priority. Returns whether
// the operating system applied it (hosts without per-thread turns refuse); never throws.
// Threads the calling thread starts afterwards inherit the setting.
bool request_short_scheduling_slice();

// The calling thread's turn in nanoseconds, or 0 when the host does not say.
std::uint64_t current_scheduling_slice();

}  // namespace platform
