// A graphics device that keeps its command memory in the process heap (a software device does:
// its command thread allocates and frees megabytes for every frame) would otherwise make the C
// library give those pages back to the system at each free and take fresh ones at the next
// allocation, and every frame would pay for the page faults and the zeroing of all of them: on a
// software device that was half of the device thread's time per frame. Keeping the freed memory
// for reuse costs at most the retained amount per allocator arena.
#include "lantern/src/common/heap_retention.h"

#include <malloc.h>

namespace Lantern {

namespace {

// Freed memory kept at the top of an arena before it is returned; blocks up to this size also
// come from the heap. The C library caps the mapping threshold at 32 MB on 64-bit systems.
constexpr int kRetainedBytes = 32 * 1024 * 1024;

}  // namespace

void keepFreedHeapMemory() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, kRetainedBytes);
    mallopt(M_TRIM_THRESHOLD, kRetainedBytes);
#endif
}

}  // namespace Lantern
