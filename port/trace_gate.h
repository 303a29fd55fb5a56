#pragma once
// Thinning of repetitive diagnostic records: a traced place lets its first two events through,
// then every 600th, or every one when VELKOR_VERBOSE_TRACE is set.
#include <atomic>
#include <cstdint>

namespace velkor {

// Counts one event at a traced place and says whether its record is printed.
bool trace_gate(std::atomic<std::uint64_t>& counter);

// The rule itself, for the `event_number`-th event (counting from 1).
bool trace_gate_opens(std::uint64_t event_number, bool verbose);

// Whether VELKOR_VERBOSE_TRACE is set; read once, on first use.
bool verbose_trace_enabled();

}  // namespace velkor
