// The guest's video-interface calls, with the phase and swap records a framebuffer run
// watches. The swap count is also the program's closing NATIVE_VI_TOTAL record.
#include <cstdio>

#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/trace_gate.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"
#include "runtime/os/thread_scheduler.h"

namespace velkor {

// a0 = black flag.
void guest_vi_black(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t black = runtime::arg_u32(rdram, ctx, 0);
    print_native_phase(black != 0 ? "vi_black" : "vi_visible");
    if (stage_at(StageLevel::framebuffer)) std::printf("Guest VI black: %u\n", black);
    guestos::osViBlack(rdram, ctx);
}

// a0 = queue, a1 = message, a2 = retrace interval.
void guest_vi_set_event(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::printf("VI_EVENT_REGISTER: queue=0x%08X message=0x%08X interval=%u caller=0x%08X\n",
                runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2),
                guestos::get_current_guest_thread());
    guestos::osViSetEvent(rdram, ctx);
}

// a0 = framebuffer.
void guest_vi_swap_buffer(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint64_t count = boot_progress().framebuffer_swaps.fetch_add(1) + 1;
    if (stage_at(StageLevel::framebuffer) && trace_gate_opens(count, false)) {
        std::printf("Guest VI swap: framebuffer=0x%08X count=%llu\n", runtime::arg_u32(rdram, ctx, 0),
                    static_cast<unsigned long long>(count));
    }
    guestos::osViSwapBuffer(rdram, ctx);
}

}  // namespace velkor
