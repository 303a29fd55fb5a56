#pragma once
// The processors the calling thread may run on, and the hint a thread gives the processor
// while it polls for another thread's progress.
namespace platform {

// Processors in the calling thread's affinity mask (what `taskset` narrows); at least 1.
int usable_processor_count();

// Tells the processor that the caller is polling in a loop, so that it eases off (and lets
// a sibling hardware thread run).
inline void processor_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace platform
