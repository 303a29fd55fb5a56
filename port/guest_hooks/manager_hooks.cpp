// The guest's calls that create the console's PI and VI managers. The runtime does cartridge
// DMA synchronously and runs its own video-interface thread, so neither manager is created;
// the calls only mark how far the boot has come. The PI-manager call is the first thing the
// idle thread does, which makes it the stop point of a run without a stage word.
#include <cstdio>

#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "runtime/base/guest_calling_convention.h"

namespace velkor {

namespace {
constexpr std::uint32_t kIdlePiManagerPriority = 150;
constexpr std::uint32_t kIdlePiManagerMessages = 200;
}  // namespace

void guest_create_vi_manager(std::uint8_t*, GuestCpuContext*) {
    if (!stage_at(StageLevel::stage_given) || !boot_progress().pi_manager_created.load()) {
        fail_boot_check("unexpected VI-manager call");
    }
    boot_progress().vi_manager_created.store(true);
    std::puts("Guest VI-manager call returned through the runtime implementation.");
}

// a0 = priority, a3 = message count.
void guest_create_pi_manager(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::arg_u32(rdram, ctx, 0) != kIdlePiManagerPriority ||
        runtime::arg_u32(rdram, ctx, 3) != kIdlePiManagerMessages) {
        fail_boot_check("unexpected idle-thread PI manager arguments");
    }
    std::puts("GUEST_IDLE_THREAD_ENTERED: actual runtime thread dispatched and executed guest instructions.");
    if (!stage_at(StageLevel::stage_given)) {
        stop_at_diagnostic_point(
            "Diagnostic stop at the PI-manager call before further guest threads or devices are started.", 44);
    }
    boot_progress().pi_manager_created.store(true);
    std::puts("Guest PI-manager call returned through the runtime implementation.");
}

}  // namespace velkor
