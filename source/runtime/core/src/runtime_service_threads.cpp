// The hooks where the runtime's service threads start and stop. The graphics, SP task,
// video-interface and timer threads write guest memory and post guest messages, so they must
// be running before the game's first instruction and joined before guest memory goes away;
// runtime start calls these hooks exactly there. No service thread exists yet, so each hook
// has nothing to do.
#include "runtime/core/src/runtime_service_threads.h"

namespace runtime {

void start_runtime_service_threads(std::uint8_t* rdram, const WindowHandle& window) {
    (void)rdram;
    (void)window;
}

void wake_runtime_service_threads() {}

void join_runtime_service_threads() {}

}  // namespace runtime
