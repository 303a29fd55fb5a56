// The calling thread's processors from its affinity mask. Affinity is inherited from the
// process, so a program started under `taskset -c 0` sees one processor here even on a
// machine with many.
#include <sched.h>

#include <thread>

#include "platform/processors.h"

namespace platform {

namespace {

bool read_affinity(cpu_set_t& set) {
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0;
}

}  // namespace

int usable_processor_count() {
    cpu_set_t set;
    if (read_affinity(set)) {
        int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? static_cast<int>(reported) : 1;
}

std::vector<int> usable_processors() {
    std::vector<int> processors;
    cpu_set_t set;
    if (!read_affinity(set)) return processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &set)) processors.push_back(processor);
    }
    return processors;
}

bool pin_current_thread_to_processor(int processor) {
    if (processor < 0 || processor >= CPU_SETSIZE) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return sched_setaffinity(0, sizeof(one), &one) == 0;
}

}  // namespace platform
