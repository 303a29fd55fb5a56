#pragma once
// Every benchmark here measures our code against a reference doing the same work in the same
// run, and is held to a goal on the ratio of the two. This runs the registered benchmarks,
// prints Google Benchmark's usual table, and then one line per comparison:
//
//   ratio: <label> | ours <figure> | reference <figure> | ratio <median> (min <a>, max <b>) | goal <g> | <verdict>
//
// followed by an indented line saying what the ratio means. The median ratio is the ratio of
// the two sides' medians: with --benchmark_repetitions those are the "_median" aggregate rows
// (never the mean, stddev or cv rows); in a plain run, the one row of each side. Min and max
// are the extremes of the ratios of repetitions paired by their index (with
// --benchmark_enable_random_interleaving the pairs ran close together in time); a plain run
// has one pair. A benchmark that times both sides itself, in rounds that run them back to
// back, is compared by the median of its rounds' ratios instead (see RatioReport::paired).
// The verdict is "met", "not met", or "-" without a goal. `bench/run-all` reads these lines;
// keep their shape.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

// What is compared of each side's rows.
enum class Figure {
    cpu_time,   // CPU time per iteration of the benchmark's main thread
    real_time,  // wall-clock time per iteration
    counter,    // a user counter (or items/bytes per second), by name
};

// The counters of a benchmark that runs both sides in each of its repetitions, back to back
// (one round per repetition), so that a swing in the machine's load hits both alike.
struct PairedRounds {
    std::string ours;       // our side's figure in the round
    std::string reference;  // the reference's figure in the same round
    std::string ratio;      // the round's ratio ours / reference
};

struct RatioReport {
    std::string label;      // what is compared, e.g. "guest inflater / zlib, bench stream"
    std::string ours;       // our side's benchmark: its function name, with "/args" if it has any
    std::string reference;  // the reference's benchmark, named the same way
    Figure figure = Figure::cpu_time;
    std::string counter;            // the counter's name when figure is Figure::counter
    bool higher_is_better = false;  // a throughput: the goal is a lower bound
    std::optional<double> goal;     // the bound the ratio ours / reference is held to
    // Set when `ours` and `reference` name one benchmark that times both sides in rounds: the
    // sides' figures are its counters (in seconds for the time figures), and the ratio is the
    // median of the rounds' ratios, min and max their extremes.
    std::optional<PairedRounds> paired;
};

// One side's figures, taken from the rows Google Benchmark reported for it.
struct SideFigures {
    std::optional<double> median;     // seconds for times, the counter's value otherwise
    std::vector<double> repetitions;  // per repetition, in repetition order
    int aggregated_runs = 0;          // repetitions behind the median aggregate; 0 without one
};

struct Comparison {
    SideFigures ours;
    SideFigures reference;
    std::optional<double> ratio;      // median ours / median reference, or the median round's
    std::optional<double> min_ratio;  // over repetitions paired by index
    std::optional<double> max_ratio;
    std::optional<bool> met;  // empty without a goal or without figures
};

// Gathers reported rows and compares two benchmarks' figures. Kept apart from printing so
// that recorded runs can be fed to it.
class RatioCollector {
public:
    void add(const benchmark::BenchmarkReporter::Run& run);
    void add(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
        for (const auto& run : runs) add(run);
    }
    SideFigures figures(const std::string& benchmark, const RatioReport& report) const;
    // The same, for the figure `figure` (and counter `counter`) of the benchmark's rows.
    SideFigures figures(const std::string& benchmark, Figure figure, const std::string& counter) const;
    Comparison compare(const RatioReport& report) const;

private:
    struct Rows {
        std::vector<benchmark::BenchmarkReporter::Run> iterations;
        std::optional<benchmark::BenchmarkReporter::Run> median;
    };
    std::map<std::string, Rows> rows_;  // by function name with its arguments
};

// The line(s) printed for one comparison (without a trailing newline after the last).
std::string describe(const RatioReport& report, const Comparison& comparison);

// Google Benchmark's console table, then the ratio lines once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioReport> reports) : reports_(std::move(reports)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    const RatioCollector& collector() const { return collector_; }

private:
    std::vector<RatioReport> reports_;
    RatioCollector collector_;
};

// Runs the benchmarks chosen on the command line and prints the comparisons. Returns the
// process exit code (1 on an unknown benchmark flag).
int run_with_ratios(int argc, char** argv, std::vector<RatioReport> reports);

}  // namespace bench_support
