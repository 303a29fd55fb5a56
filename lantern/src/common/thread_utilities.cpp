// Every long-lived renderer thread names itself first, so that debuggers and process lists
// show what it is for; shader and stream threads also step back in priority so that the
// game's own threads keep their share of the processor.

#include "lantern/src/common/thread_utilities.h"

#include "lantern/src/common/utf8_conversion.h"
#include "platform/thread_name.h"

namespace Lantern {

void nameCurrentThread(std::string_view name) {
    // The name must convert for the wide interface even where the host takes bytes.
    win32::convertUtf8ToUtf16(name);
    platform::set_current_thread_name(name);
}

platform::ThreadPriority threadPriorityForLevel(uint32_t level) {
    switch (level) {
        case 0:
        case 1:
            return platform::ThreadPriority::Lowest;
        case 2:
            return platform::ThreadPriority::BelowNormal;
        case 4:
            return platform::ThreadPriority::AboveNormal;
        case 5:
            return platform::ThreadPriority::Highest;
        default:
            return platform::ThreadPriority::Normal;
    }
}

void applyThreadPriority(uint32_t level) { platform::request_current_thread_priority(threadPriorityForLevel(level)); }

}  // namespace Lantern
