#pragma once
// The pace of the presents a run of the game program made, from the renderer's present trace:
// one line per present ("count,gap_ms,call_ms,result"), each gap the time from the call before's
// start to this call's start, the first present's start printed apart on the steady clock. Within
// a window of the steady clock: how many presents started, how many a second, and the 99th
// percentile of the intervals between presents that both started inside it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

// The start of every present of `trace` (the trace file's text), in seconds of the steady clock,
// given the first one's; a line that does not read whole is skipped.
std::vector<double> present_starts(const std::string& trace, double first_start);

struct PresentPace {
    std::size_t presents = 0;      // presents that started inside the window
    double per_second = 0.0;       // those over the window's length
    double p99_interval_ms = 0.0;  // nearest-rank 99th percentile of their intervals
};

// The pace within [from, to] (seconds); nothing when fewer than two presents started inside.
std::optional<PresentPace> present_pace(const std::vector<double>& starts, double from, double to);

}  // namespace bench_support
