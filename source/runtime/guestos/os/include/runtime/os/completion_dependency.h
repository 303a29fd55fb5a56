#pragma once
// The hook that translated game code calls in a few busy-wait loops. It lets runtime
// messages in and gives way to higher priorities; at one known call site where the main
// thread would otherwise spin against a lower-priority thread it depends on, it hands the
// processor to that thread.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace guestos {

// The translated function whose busy-wait may hand over.
inline constexpr std::uint32_t kCompletionDependencySite = 0x80096130u;

// `caller_vram` is the guest address of the translated function making the call; only
// kCompletionDependencySite may trigger the hand-over.
void completion_dependency_yield(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t caller_vram);

// Runs `target`, the head of the run queue, even though its priority may be lower; the
// caller goes back on the run queue. True once the caller runs again.
bool yield_to_run_queue_head(std::uint8_t* rdram, std::uint32_t target);

// A guest address that can hold a thread record of the console's RAM.
bool is_valid_thread_address(std::uint32_t address);

}  // namespace guestos
