// The C runtime's per-stream lock, the one its writes take; the holding thread may take it again.
#include <cstdio>

#include "platform/standard_output_hold.h"

namespace platform {

void hold_standard_output() { _lock_file(stdout); }

}  // namespace platform
