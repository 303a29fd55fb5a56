#pragma once
// The wait before a routine frees or rewrites what a display list still in flight may read: until
// every graphics task handed over has completed. It runs on the main-loop thread, which would
// otherwise spin against the scheduler that completes the tasks; each pass gives way through the
// completion-dependency hook, and the waiting routines are the ones the game registers with it
// (runtime_registration.cpp), so a wait that meets the blocked scheduler hands over.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// `caller` is the guest address of the waiting routine.
void wait_for_graphics_tasks(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t caller);

}  // namespace game
