#pragma once
// Benchmarks of whole processes against a reference program doing the same work. A process
// takes tens of milliseconds, and under a swinging load the same process varies by more than
// the difference being measured; sides whose runs lie seconds apart then compare the load, not
// the programs. So each repetition is one round that runs ours and the reference back to back
// (which goes first alternates), and the comparison is the median of the rounds' ratios
// (RatioReport::paired with the counters "ours_s", `reference_counter` and "ratio").
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace bench_support {

// Starts `arguments` (the first found on PATH when it has no slash) with its output thrown
// away, and returns its exit status, or -1 when it could not be started or did not exit.
int run_process(const std::vector<std::string>& arguments);

// Seconds that one run of `command` took, or nothing when it did not exit with 0.
std::optional<double> timed_run(const std::vector<std::string>& command);

// One round of `ours` and `reference` back to back, each program started once beforehand so
// that reading it from disk is not what is compared.
void run_process_round(benchmark::State& state, const std::vector<std::string>& ours,
                       const std::vector<std::string>& reference, const std::string& reference_counter);

}  // namespace bench_support
