#pragma once
// How far the guest's boot has come, as the boot checks see it: one flag per verified step
// and the counters the checks and the shutdown records print. Hooks run on the calling guest
// thread and only one guest thread runs at a time, so plain atomics are enough.
#include <atomic>
#include <cstdint>

namespace velkor {

struct BootProgress {
    std::atomic<bool> pi_manager_created{false};
    std::atomic<bool> vi_manager_created{false};
    std::atomic<bool> game_init_thread_created{false};  // thread 6
    std::atomic<bool> scheduler_thread_created{false};  // thread 4
    std::atomic<bool> scheduler_queue_waited{false};    // a receive on the scheduler's queue
    std::atomic<bool> game_code_verified{false};
    std::atomic<bool> retrace_reported{false};

    std::atomic<std::uint32_t> verified_queues{0};
    std::atomic<std::uint32_t> rom_dma_transfers{0};
    std::atomic<std::uint32_t> receives_traced{0};
    std::atomic<std::uint64_t> framebuffer_swaps{0};
    std::atomic<std::uint64_t> main_loop_frames{0};
};

BootProgress& boot_progress();

// Back to the state before the guest's first instruction (tests).
void reset_boot_progress();

}  // namespace velkor
