// Population of fresh memory through madvise(MADV_POPULATE_WRITE) (Linux 5.14 and later). Only
// the whole pages inside the range are advised: the partial pages at its ends may hold other
// data, and are touched normally.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory_population.h"

namespace platform {

bool populate_for_writing(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + bytes) / page * page;
    if (end <= first) return false;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

}  // namespace platform
