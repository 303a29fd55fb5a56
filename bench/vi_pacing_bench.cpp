// How late the "VI Thread"'s retraces come: the retrace loop as the thread runs it (set up for
// punctual sleeps, each retrace's work done, up to the port's per-retrace call) against a
// plain sleep to the same deadlines on the same clock, with the host's default timer slack.
// Lateness is the time from a retrace's due time to the port's call (for the reference, to
// its wake-up). Each side runs on a thread of its own, so that neither inherits the other's
// setting, at the ordinary host priority a player's unprivileged process gets; each runs
// twice, on processors of their own and with a busy thread on every processor given.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/background_load.h"
#include "bench/support/ratio_report.h"
#include "platform/monotonic_clock.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/os/runtime_clock.h"

namespace {

constexpr int kRetraces = 120;  // two seconds of retraces per run

enum class Load { none, busy };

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

double microseconds_late(std::uint64_t woke, std::uint64_t due) {
    return static_cast<double>(woke - std::min(woke, due)) / 1000.0;
}

// Runs `pace` (which fills the lateness of kRetraces retraces) on a fresh thread, with the
// background load asked for, and reports what it measured.
template <typename Pace>
void measure(benchmark::State& state, Load load, Pace pace) {
    std::optional<bench_support::BackgroundLoad> busy;
    if (load == Load::busy) busy.emplace();
    std::vector<double> late;
    for (auto _ : state) {
        late.clear();
        std::thread(pace, std::ref(late)).join();
    }
    report_lateness(state, late);
}

// The runtime's retrace loop, as the "VI Thread" runs it, with a game that has started but
// set no mode or event: each retrace queues its screen update and calls the port.
void runtime_retraces(std::vector<double>& late) {
    guestos::keep_punctual_sleeps();
    guestos::reset_video_interface();
    guestos::RuntimeClock& clock = guestos::runtime_clock();
    std::uint64_t called = 0;
    guestos::ViRetraceLoop loop(nullptr, clock,
                                guestos::ViRetraceLoop::Seams{[] { return true; }, [](const guestos::GfxAction&) {},
                                                              [&] { called = clock.elapsed_nanoseconds(); }});
    loop.run_retrace();  // the first retrace is the one already due when the loop starts
    for (int i = 0; i < kRetraces; ++i) {
        std::uint64_t due = guestos::retrace_due_nanoseconds(loop.next_retrace());
        loop.run_retrace();
        late.push_back(microseconds_late(called, due));
    }
}

// Reference: a nanosecond sleep to each retrace's due time.
void exact_deadline_sleeps(std::vector<double>& late) {
    guestos::RuntimeClock& clock = guestos::runtime_clock();
    std::uint64_t retrace = guestos::retrace_after(clock.elapsed_nanoseconds());
    for (int i = 0; i < kRetraces; ++i, ++retrace) {
        std::uint64_t due = guestos::retrace_due_nanoseconds(retrace);
        std::uint64_t now = clock.elapsed_nanoseconds();
        if (due > now) platform::sleep_nanoseconds(due - now);
        late.push_back(microseconds_late(clock.elapsed_nanoseconds(), due));
    }
}

void BM_RuntimeViPacing(benchmark::State& state) { measure(state, Load::none, runtime_retraces); }
void BM_ExactDeadlineSleep(benchmark::State& state) { measure(state, Load::none, exact_deadline_sleeps); }
void BM_RuntimeViPacingBusy(benchmark::State& state) { measure(state, Load::busy, runtime_retraces); }
void BM_ExactDeadlineSleepBusy(benchmark::State& state) { measure(state, Load::busy, exact_deadline_sleeps); }

BENCHMARK(BM_RuntimeViPacing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactDeadlineSleep)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuntimeViPacingBusy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactDeadlineSleepBusy)->Iterations(1)->Unit(benchmark::kMillisecond);

bench_support::RatioReport lateness_report(const std::string& what, const std::string& counter,
                                           const std::string& variant, std::optional<double> goal) {
    bench_support::RatioReport report;
    report.label = "VI pacing / exact deadline sleep, " + what + variant;
    report.ours = "BM_RuntimeViPacing" + std::string(variant.empty() ? "" : "Busy");
    report.reference = "BM_ExactDeadlineSleep" + std::string(variant.empty() ? "" : "Busy");
    report.figure = bench_support::Figure::counter;
    report.counter = counter;
    report.goal = goal;
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    // The mean is held to a goal; the worst retrace of a run is shown beside it, without one:
    // a single wake-up delayed by the host says more about the host than about the pacing.
    std::vector<bench_support::RatioReport> reports;
    for (const char* variant : {"", ", busy processors"}) {
        reports.push_back(lateness_report("mean lateness", "mean_late_us", variant, 1.5));
        reports.push_back(lateness_report("max lateness", "max_late_us", variant, std::nullopt));
    }
    return bench_support::run_with_ratios(argc, argv, reports);
}
