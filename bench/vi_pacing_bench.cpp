// Pacing jitter of the "VI Thread": how far each retrace's wake-up lands from an ideal 60 Hz
// schedule on the host clock. The runtime's pacing sleeps whole milliseconds (rounding up)
// towards absolute deadlines; the reference sleeps to each deadline to the nanosecond. The
// spread is reported as counters (microseconds late) and their ratios, not bounded: it
// depends on the host.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "platform/monotonic_clock.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/os/runtime_clock.h"

namespace {

constexpr int kRetraces = 120;  // two seconds of retraces per run

void report_lateness(benchmark::State& state, const std::vector<double>& late_microseconds) {
    double sum = 0.0;
    double worst = 0.0;
    for (double late : late_microseconds) {
        sum += late;
        worst = std::max(worst, late);
    }
    double mean = sum / static_cast<double>(late_microseconds.size());
    double squares = 0.0;
    for (double late : late_microseconds) squares += (late - mean) * (late - mean);
    state.counters["mean_late_us"] = mean;
    state.counters["max_late_us"] = worst;
    state.counters["stddev_us"] = std::sqrt(squares / static_cast<double>(late_microseconds.size()));
}

// The runtime's own pacing: sleep_until in whole milliseconds towards retrace n's deadline.
void BM_RuntimeViPacing(benchmark::State& state) {
    guestos::RuntimeClock& clock = guestos::runtime_clock();
    std::vector<double> late;
    std::uint64_t retrace = guestos::retrace_after(clock.elapsed_nanoseconds());
    for (auto _ : state) {
        std::uint64_t due = guestos::retrace_due_nanoseconds(retrace);
        guestos::sleep_until(clock, due);
        std::uint64_t woke = clock.elapsed_nanoseconds();
        late.push_back(static_cast<double>(woke - std::min(woke, due)) / 1000.0);
        retrace = guestos::retrace_after(woke);
    }
    report_lateness(state, late);
}

// Reference: a nanosecond sleep to each ideal deadline.
void BM_ExactDeadlineSleep(benchmark::State& state) {
    std::uint64_t origin = platform::monotonic_nanoseconds();
    std::vector<double> late;
    std::uint64_t retrace = 1;
    for (auto _ : state) {
        std::uint64_t due = origin + guestos::retrace_due_nanoseconds(retrace);
        std::uint64_t now = platform::monotonic_nanoseconds();
        if (due > now) platform::sleep_nanoseconds(due - now);
        std::uint64_t woke = platform::monotonic_nanoseconds();
        late.push_back(static_cast<double>(woke - std::min(woke, due)) / 1000.0);
        ++retrace;
    }
    report_lateness(state, late);
}

BENCHMARK(BM_RuntimeViPacing)->Iterations(kRetraces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactDeadlineSleep)->Iterations(kRetraces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // How much later than the exact sleep the runtime's pacing wakes, on average and at worst;
    // whole-millisecond sleeps are late by design, so no bound is set.
    std::vector<bench_support::RatioReport> reports;
    for (const char* counter : {"mean_late_us", "max_late_us"}) {
        bench_support::RatioReport report;
        report.label = std::string("VI pacing / exact deadline sleep, ") + counter;
        report.ours = "BM_RuntimeViPacing";
        report.reference = "BM_ExactDeadlineSleep";
        report.figure = bench_support::Figure::counter;
        report.counter = counter;
        reports.push_back(report);
    }
    return bench_support::run_with_ratios(argc, argv, reports);
}
