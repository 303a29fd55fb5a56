// Scheduling slices on Windows: the length of a thread's turn is the system's (quantum) and
// cannot be asked for per thread, so a request is refused as the interface allows, and the
// slice is reported as unknown.
#include "platform/scheduling_slice.h"

namespace platform {

bool request_short_scheduling_slice() { return false; }

std::uint64_t current_scheduling_slice() { return 0; }

}  // namespace platform
