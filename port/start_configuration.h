#pragma once
// The runtime's start configuration as the game program fills it.
#include "runtime/base/runtime_configuration.h"

namespace velkor {

// Audio and input callbacks are installed only in playing runs (startup-run level or deeper).
runtime::RuntimeConfiguration make_start_configuration(const runtime::WindowHandle& window, bool playing_run);

}  // namespace velkor
