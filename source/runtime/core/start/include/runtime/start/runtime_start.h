#pragma once
// The one call through which the game program hands control to the runtime.
#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace runtime {

// Prepares the mod folders, reserves guest memory, starts the "Game Start Thread", applies the
// runtime's command line, then services the host every millisecond until an exit is
// requested, and shuts everything down in order. Returns only at shutdown.
void start_runtime(const RuntimeConfiguration& configuration);

// The configuration of the running runtime (empty before start_runtime).
const RuntimeConfiguration& runtime_configuration();

// Whether guest memory is reserved right now (it is from reservation until the very end of
// shutdown, after every guest thread has been joined).
bool guest_memory_is_reserved();

// The window the runtime's threads draw into: the one given at start, or the one
// create_window made.
WindowHandle current_window_handle();

}  // namespace runtime
