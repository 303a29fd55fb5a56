// The process-wide record of the guest's boot progress. It lives for the whole process: the
// shutdown prints the swap count after every guest thread has ended.
#include "port/guest_hooks/boot_progress.h"

namespace velkor {

namespace {
BootProgress g_progress;
}

BootProgress& boot_progress() { return g_progress; }

void reset_boot_progress() {
    BootProgress& p = g_progress;
    for (std::atomic<bool>* flag :
         {&p.pi_manager_created, &p.vi_manager_created, &p.game_init_thread_created, &p.scheduler_thread_created,
          &p.scheduler_queue_waited, &p.game_code_verified, &p.retrace_reported}) {
        flag->store(false);
    }
    p.verified_queues.store(0);
    p.rom_dma_transfers.store(0);
    p.receives_traced.store(0);
    p.framebuffer_swaps.store(0);
    p.main_loop_frames.store(0);
}

}  // namespace velkor
