// The game's globals that the runtime reads. The runtime knows no game address of its own: the
// game hands over where it keeps the game-init thread's queue and the count of graphics tasks
// still pending, which the completion-dependency hook inspects before it hands over, and the
// routines whose waits for those tasks may hand over: unloading a resource, and the main-loop
// frame before a mode change.
#include "game/system/runtime_registration.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler.h"
#include "game/system/system_threads.h"
#include "runtime/os/completion_dependency.h"

namespace game {

void register_game_globals_with_runtime() {
    guestos::register_completion_dependency_globals(
        {kInitThreadQueue.queue, g_gfx_tasks_pending.address, {routine::resource_unload, routine::func_800FD464}});
}

}  // namespace game
