#pragma once
// The reference the game's frame benchmarks compare against: one frame of a 60 Hz display, as
// a benchmark whose every iteration takes exactly that long, registered under one name so each
// program's ratio report can name it.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>

#include "bench/support/ratio_report.h"

namespace bench_support {

inline constexpr double kFrameSeconds60Hz = 1.0 / 60.0;
inline constexpr const char* kFrameBudget60Hz = "BM_FrameBudget60Hz";

// Registers the reference under kFrameBudget60Hz, reported in `unit`.
inline void register_frame_budget_60hz(benchmark::TimeUnit unit) {
    benchmark::RegisterBenchmark(kFrameBudget60Hz,
                                 [](benchmark::State& state) {
                                     for (auto _ : state) state.SetIterationTime(kFrameSeconds60Hz);
                                 })
        ->Unit(unit)
        ->UseManualTime()
        ->Iterations(10);
}

// The comparison of `ours`'s wall-clock time per iteration with that frame, held to `goal` when
// one is given.
inline RatioReport frame_share_report(std::string label, std::string ours, std::optional<double> goal) {
    RatioReport report;
    report.label = std::move(label);
    report.ours = std::move(ours);
    report.reference = kFrameBudget60Hz;
    report.figure = Figure::real_time;
    report.goal = goal;
    return report;
}

}  // namespace bench_support
