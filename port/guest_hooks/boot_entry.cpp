// The game's entry as the runtime calls it on the "Game Start Thread": the guest's own boot
// entry, framed by the records a diagnostic run looks for. The boot entry returns once it has
// started the idle thread, which then carries the guest.
#include <cstdio>

#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/guest_hooks/wrapped_bodies.h"

namespace velkor {

void guest_boot_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    print_native_phase("guest_boot_entry");
    std::puts("GUEST_BOOT_ENTERED: executing the recompiled ROM entrypoint.");
    run_wrapped_body(WrappedBody::boot_entry, rdram, ctx);
    std::puts("Guest boot entry returned after starting the idle thread.");
}

}  // namespace velkor
