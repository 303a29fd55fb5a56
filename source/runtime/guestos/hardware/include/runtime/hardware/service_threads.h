#pragma once
// The runtime's service threads as a whole, for runtime start: started on the "Game Start
// Thread" before the game's first instruction, and all joined at shutdown before guest
// memory is released, since every one of them writes guest memory or posts guest messages.
#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace guestos {

// Hands the start configuration's audio, input, event and RSP callbacks to the services.
void install_service_callbacks(const runtime::RuntimeConfiguration& configuration);

// The event threads ("Gfx Thread" and "SP Task Thread", then the "VI Thread"), the "Timer
// Thread", and the 48000 Hz audio rate. Throws std::runtime_error("Failed to initialize the
// renderer") with nothing left running when the renderer cannot start.
void start_service_threads(std::uint8_t* rdram, const runtime::WindowHandle& window);

// First step of shutdown, once the host loop has stopped: lets the "Gfx Thread" shut the
// renderer down.
void wake_service_threads();

// After the exit flag is set: joins the "Gfx Thread", the "VI Thread", the "SP Task Thread"
// and the "Timer Thread".
void join_service_threads();

}  // namespace guestos
