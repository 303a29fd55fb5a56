/*
 * Turns a present trace into absolute start times by adding up its gaps, then measures the pace of
 * those that fall inside a time window. The second step relies on the starts being in rising
 * order, as the first yields them for gaps that are not negative.
 */
#include "bench/support/present_pace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace bench_support {

std::vector<double> present_starts(const std::string& trace, double first_start) {
    std::vector<double> starts;
    std::istringstream lines(trace);
    std::string line;
    double at = first_start;
    while (std::getline(lines, line)) {
        unsigned long long count = 0;
        double gap_ms = 0.0, call_ms = 0.0;
        int result = 0;
        if (std::sscanf(line.c_str(), "%llu,%lf,%lf,%d", &count, &gap_ms, &call_ms, &result) != 4) continue;
        at += gap_ms * 1e-3;
        starts.push_back(at);
    }
    return starts;
}

std::optional<PresentPace> present_pace(const std::vector<double>& starts, double from, double to) {
    PresentPace pace;
    std::vector<double> intervals;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] < from || starts[i] > to) continue;
        ++pace.presents;
        // The first present inside the window adds to the count but gives no interval, as its
        // predecessor started outside.
        if (i > 0 && starts[i - 1] >= from) intervals.push_back((starts[i] - starts[i - 1]) * 1e3);
    }
    if (intervals.empty() || to <= from) return std::nullopt;
    pace.per_second = static_cast<double>(pace.presents) / (to - from);
    std::sort(intervals.begin(), intervals.end());
    // With 150 intervals the rank is ceil(148.5) = 149, which is index 148 after sorting; a single
    // interval gives rank 1, index 0.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(intervals.size())));
    pace.p99_interval_ms = intervals[std::clamp<std::size_t>(rank, 1, intervals.size()) - 1];
    return pace;
}

}  // namespace bench_support
