// Processors on Windows: the calling thread's affinity mask within its processor group (the
// program never spreads its threads over more than one group, so the numbers are the group's
// 0 to 63). The system has no call that only reads a thread's mask: setting one returns the
// one it replaces, so the mask is read by setting the process's mask and at once setting the
// old one back. Between the two the thread may run on any processor of the process, which is
// harmless.
#include "platform/processors.h"

#include <bit>
#include <cstdint>

#include "windows_headers.h"

namespace platform {

namespace {

constexpr int kGroupSize = 64;

// The calling thread's mask; 0 when it cannot be read.
std::uint64_t thread_mask() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 0;
    const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), process);
    if (previous == 0) return 0;
    SetThreadAffinityMask(GetCurrentThread(), previous);
    return previous;
}

}  // namespace

int usable_processor_count() {
    const int count = std::popcount(thread_mask());
    return count > 0 ? count : 1;
}

std::vector<int> usable_processors() {
    const std::uint64_t mask = thread_mask();
    std::vector<int> processors;
    for (int processor = 0; processor < kGroupSize; ++processor) {
        if ((mask >> processor) & 1u) processors.push_back(processor);
    }
    return processors;
}

bool pin_current_thread_to_processor(int processor) {
    if (processor < 0 || processor >= kGroupSize) return false;
    // A processor outside the process's mask is refused by the system, and nothing changes.
    return SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor) != 0;
}

}  // namespace platform
