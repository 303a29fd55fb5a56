#pragma once

// Names and priorities of the renderer's threads.

#include "platform/thread_priority.h"

#include <cstdint>
#include <string_view>

namespace Lantern {

// Sets the calling thread's name. The name must be valid UTF-8 (it throws
// win32::Utf8ConversionException otherwise).
void nameCurrentThread(std::string_view name);

// Level 0 idle, 1 lowest, 2 below normal, 4 above normal, 5 highest; 3 and any other value
// normal. Applied where the system grants it; a refusal never stops the caller.
void applyThreadPriority(uint32_t level);

// The host priority a level stands for (idle and lowest share the host's lowest level).
platform::ThreadPriority threadPriorityForLevel(uint32_t level);

}  // namespace Lantern
