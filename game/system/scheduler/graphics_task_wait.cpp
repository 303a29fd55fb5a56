/*
 * Polls the signed 16-bit count of pending graphics tasks, giving way to the runtime after each
 * nonzero read, and returns at once on zero.
 */
#include "game/system/scheduler/graphics_task_wait.h"

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/completion_dependency.h"

namespace game {

void wait_for_graphics_tasks(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t caller) {
    while (runtime::mem_s16(rdram, g_gfx_tasks_pending.address) != 0) {
        guestos::completion_dependency_yield(rdram, ctx, caller);
    }
}

}  // namespace game
