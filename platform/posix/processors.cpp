// The calling thread's processors from its affinity mask. Affinity is inherited from the
// process, so a program started under `taskset -c 0` sees one processor here even on a
// machine with many.
#include <sched.h>

#include <thread>

#include "platform/processors.h"

namespace platform {

int usable_processor_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? static_cast<int>(reported) : 1;
}

}  // namespace platform
