#pragma once
// The runtime's own service threads around the guest: the "Gfx Thread" and "SP Task Thread"
// (graphics and RSP tasks), the "VI Thread" (video-interface clock), the "Timer Thread" and the
// audio rate. Runtime start calls these hooks at fixed points; the services fill them in.
#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace runtime {

// On the Game Start Thread, before the thread cleaner starts: the Gfx and SP task threads
// (waiting until both are ready), then the VI thread, the timer thread and the audio rate.
void start_runtime_service_threads(std::uint8_t* rdram, const WindowHandle& window);

// At shutdown, first of all: lets the graphics thread leave its wait.
void wake_runtime_service_threads();

// At shutdown, after the Game Start Thread has ended and before the guest threads are joined
// and guest memory is released: joins every service thread.
void join_runtime_service_threads();

}  // namespace runtime
