// The stream's own lock, which the C library takes around every write; it is recursive, so the
// holder's own writes and flushes pass.
#include <cstdio>

#include "platform/standard_output_hold.h"

namespace platform {

void hold_standard_output() { flockfile(stdout); }

}  // namespace platform
