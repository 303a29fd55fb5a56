// Where the runtime's service threads start and stop. The graphics, SP task, video-interface
// and timer threads write guest memory and post guest messages, so they must be running
// before the game's first instruction and joined before guest memory goes away; runtime
// start calls these functions exactly there.
#include "runtime_service_threads.h"

#include "runtime/hardware/service_threads.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/start/game_status.h"
#include "runtime/start/runtime_start.h"

namespace runtime {

void start_runtime_service_threads(std::uint8_t* rdram, const WindowHandle& window) {
    guestos::install_service_callbacks(runtime_configuration());
    guestos::set_game_started_query(is_game_started);
    guestos::start_service_threads(rdram, window);
}

void wake_runtime_service_threads() { guestos::wake_service_threads(); }

void join_runtime_service_threads() { guestos::join_service_threads(); }

}  // namespace runtime
