#pragma once
// The processor time the calling thread has used: a budget on it is not spent while the thread
// waits for a processor, so a busy machine does not cut work that a quiet one finishes in time.
#include <cstdint>

namespace platform {

// Nanoseconds of processor time (user and kernel) the calling thread has used since it started.
std::uint64_t thread_processor_nanoseconds();

}  // namespace platform
