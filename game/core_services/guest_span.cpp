// Faults found while walking ROM data are reported once per walk, so a damaged resource
// shows up in the log without flooding it.
#include "game/core_services/guest_span.h"

#include <cstdio>

#include "runtime/base/guest_memory.h"

namespace game {

GuestSpan guest_ram_span() { return {runtime::kGuestMemoryBase, runtime::kGuestMemoryBase + runtime::kGuestRamSize}; }

void WalkFaults::report(const char* tag, const std::string& subject) const {
    if (count_ == 0) return;
    std::printf("%s: %s: %d skipped, first: %s\n", tag, subject.c_str(), count_, first_.c_str());
}

}  // namespace game
