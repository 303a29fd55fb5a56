#pragma once
// The runtime's start configuration as the game program fills it.
#include "runtime/base/runtime_configuration.h"

namespace velkor {

// Audio and input callbacks are installed only in playing runs (startup-run level or deeper).
runtime::RuntimeConfiguration make_start_configuration(const runtime::WindowHandle& window, bool playing_run);

// The program's part of every renderer it builds, set before the runtime starts: a graphics task
// the renderer refuses is a failed boot check, and a renderer that is set up gets the options
// overlay.
void set_program_renderer_hooks();

}  // namespace velkor
