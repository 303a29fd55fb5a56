// Linux's fair scheduler takes a per-thread slice through sched_setattr's runtime field
// (clamped to 0.1-100 ms) and picks, among the threads that are owed processor time, the one
// whose slice ends first; a waking thread with a shorter slice than the running one may
// preempt it. sched_setattr rewrites the nice value along with the slice, so the current
// one is read first and handed back unchanged. Kernels without per-thread slices report a
// runtime of 0 for ordinary threads, which is how a refusal shows. glibc has no wrapper, so
// the calls go through syscall with the kernel's record layout.
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/scheduling_slice.h"

namespace platform {

namespace {

constexpr std::uint64_t kShortestSliceNanoseconds = 100000;
constexpr std::uint64_t kResetOnFork = 0x01;

// The kernel's struct sched_attr, first version (48 bytes).
struct KernelSchedulingAttributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};
static_assert(sizeof(KernelSchedulingAttributes) == 48);

bool read_attributes(KernelSchedulingAttributes& attributes) {
    attributes = KernelSchedulingAttributes{};
    return syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0) == 0;
}

}  // namespace

bool request_short_scheduling_slice() {
    KernelSchedulingAttributes attributes;
    if (!read_attributes(attributes)) return false;
    // Real-time and idle threads have no fair turns to shorten.
    if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH) return false;
    attributes.size = sizeof(attributes);
    attributes.flags &= kResetOnFork;
    attributes.runtime = kShortestSliceNanoseconds;
    if (syscall(SYS_sched_setattr, 0, &attributes, 0) != 0) return false;
    return current_scheduling_slice() == kShortestSliceNanoseconds;
}

std::uint64_t current_scheduling_slice() {
    KernelSchedulingAttributes attributes;
    return read_attributes(attributes) ? attributes.runtime : 0;
}

}  // namespace platform
