#pragma once
// The processors the calling thread may run on, and keeping a thread on one of them.
#include <vector>

namespace platform {

// Processors in the calling thread's affinity mask (what `taskset` narrows); at least 1.
int usable_processor_count();

// The numbers of those processors, in increasing order; empty when the mask cannot be read.
std::vector<int> usable_processors();

// Narrows the calling thread's affinity mask to the one processor `processor`. Returns
// whether the operating system applied it (false for a processor the process may not use).
bool pin_current_thread_to_processor(int processor);

}  // namespace platform
