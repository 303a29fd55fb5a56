// The game's globals that the runtime reads. The runtime knows no game address of its own: the
// game hands over where it keeps the game-init thread's queue and the count of graphics tasks
// still pending, which the completion-dependency hook inspects before it hands over, and the
// routines whose waits for those tasks may hand over: every routine that waits for them
// (`wait_for_graphics_tasks`, on the main-loop thread). Any of them can meet the stall the hook mends: a graphics task that
// spans a second of retraces lets the game-init thread's queue fill, the scheduler that would
// complete the task blocks on it, and the waiting thread spun forever (seen when a slow frame
// fell on the race settings' teardown).
#include "game/system/scheduler/runtime_registration.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "runtime/os/completion_dependency.h"

namespace game {

void register_game_globals_with_runtime() {
    guestos::register_completion_dependency_globals(
        {kInitThreadQueue.queue,
         g_gfx_tasks_pending.address,
         {routine::resource_unload, routine::func_800FD464, routine::fe_race_settings_teardown,
          routine::fe_course_map_release, routine::game_state_reset, routine::text_bank_replace}});
}

}  // namespace game
