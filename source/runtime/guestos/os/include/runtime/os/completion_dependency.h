#pragma once
// The hook that translated game code calls in a few busy-wait loops. It lets runtime
// messages in and gives way to higher priorities; at the known call sites where the main
// thread would otherwise spin against a lower-priority thread it depends on, it hands the
// processor to that thread.
#include <array>
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace guestos {

inline constexpr std::size_t kCompletionDependencySites = 8;

// Where the game keeps what the hand-over watches, and the translated functions whose
// busy-waits on the pending graphics tasks may hand over (0 = none). The game registers them at
// start; until it has, the hook never hands over.
struct CompletionDependencyGlobals {
    std::uint32_t game_init_queue = 0;    // the game-init thread's message queue, which the scheduler fills
    std::uint32_t gfx_tasks_pending = 0;  // s16: graphics tasks not yet completed
    std::array<std::uint32_t, kCompletionDependencySites> sites{};  // guest addresses of the functions
};

void register_completion_dependency_globals(const CompletionDependencyGlobals& globals);

// `caller_vram` is the guest address of the translated function making the call; only a
// registered site may trigger the hand-over.
void completion_dependency_yield(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t caller_vram);

// Runs `target`, the head of the run queue, even though its priority may be lower; the
// caller goes back on the run queue. True once the caller runs again.
bool yield_to_run_queue_head(std::uint8_t* rdram, std::uint32_t target);

// A guest address that can hold a thread record of the console's RAM.
bool is_valid_thread_address(std::uint32_t address);

}  // namespace guestos
