// Trace gates keep per-frame and per-message records readable: a long run prints the first
// two events of a place (enough to see that it happens) and then a heartbeat every 600 events
// (ten seconds of frames). The verbose switch is read once because the environment does not
// change during a run and the gate sits on hot paths.
#include "port/trace_gate.h"

#include <cstdlib>

namespace velkor {

namespace {

constexpr std::uint64_t kAlwaysOpenEvents = 2;
constexpr std::uint64_t kHeartbeatInterval = 600;

}  // namespace

bool trace_gate_opens(std::uint64_t event_number, bool verbose) {
    return verbose || event_number <= kAlwaysOpenEvents || event_number % kHeartbeatInterval == 0;
}

bool verbose_trace_enabled() {
    static const bool verbose = std::getenv("VELKOR_VERBOSE_TRACE") != nullptr;
    return verbose;
}

bool trace_gate(std::atomic<std::uint64_t>& counter) {
    std::uint64_t event_number = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    return trace_gate_opens(event_number, verbose_trace_enabled());
}

}  // namespace velkor
