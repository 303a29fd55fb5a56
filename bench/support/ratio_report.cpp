// The ratio reporter shared by every benchmark. A side's rows are found by the benchmark's
// function name (and arguments), never by a name prefix: "BM_Inflate" must not pick up
// "BM_InflateLargest", and with repetitions the "_mean", "_stddev" and "_cv" rows carry the
// same prefix as the "_median" row the comparison wants.
#include "bench/support/ratio_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace bench_support {

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// Builds the key under which rows are stored, such as "BM_Inflate/64" for argument 64, and a
// report has to name its side in the same form. Repetitions and their median row share the key,
// since the run name leaves out the aggregate's suffix.
std::string side_name(const Run& run) {
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// The figure of one row: seconds for times, the counter's value otherwise.
std::optional<double> figure_of(const Run& run, Figure figure, const std::string& counter) {
    switch (figure) {
        case Figure::cpu_time:
            // The library gives the time per iteration in the row's own unit, so dividing by the
            // multiplier brings it back to seconds: 250 us / 1e6 = 0.00025. Sides that print in
            // different units can then be compared.
            return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        case Figure::real_time:
            return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        case Figure::counter: {
            auto found = run.counters.find(counter);
            if (found == run.counters.end()) return std::nullopt;
            return found->second.value;
        }
    }
    return std::nullopt;
}

// Takes a copy, so the caller's order of repetitions survives the sort. The list must not be
// empty. {4, 1, 3} gives 3, and {1, 2, 3, 10} gives 2.5.
double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The test for a divisor: zero, negative, infinite and NaN values fail it.
bool usable(double value) { return std::isfinite(value) && value > 0; }

std::string format_time(double seconds) {
    struct Scale {
        double factor;
        const char* unit;
    };
    static constexpr Scale kScales[] = {{1, "s"}, {1e3, "ms"}, {1e6, "us"}, {1e9, "ns"}};
    for (const Scale& scale : kScales) {
        // The scales go from large to small and the first that brings the value to 1 or more wins:
        // 0.00025 s is 0.25 ms, so it prints as 250 us. Nanoseconds accept whatever is left,
        // including zero.
        if (seconds * scale.factor >= 1 || scale.factor == 1e9) {
            char text[48];
            std::snprintf(text, sizeof(text), "%.3g %s", seconds * scale.factor, scale.unit);
            return text;
        }
    }
    return "";
}

std::string format_counter(double value, const std::string& name) {
    struct Scale {
        double factor;
        const char* prefix;
    };
    static constexpr Scale kScales[] = {{1e9, "G"}, {1e6, "M"}};
    char text[64];
    for (const Scale& scale : kScales) {
        // Compares the magnitude, so negative values are scaled too. 2500000 prints as 2.5M, while
        // 2500 stays as it is.
        if (std::fabs(value) >= scale.factor) {
            std::snprintf(text, sizeof(text), "%.4g%s %s", value / scale.factor, scale.prefix, name.c_str());
            return text;
        }
    }
    std::snprintf(text, sizeof(text), "%.4g %s", value, name.c_str());
    return text;
}

std::string format_figure(const RatioReport& report, const std::optional<double>& value) {
    if (!value) return "-";
    return report.figure == Figure::counter ? format_counter(*value, report.counter) : format_time(*value);
}

std::string format_ratio(const std::optional<double>& ratio) {
    if (!ratio) return "-";
    char text[32];
    // Rounded for display only. The verdict uses the full value, so against a goal of 0.01 a ratio
    // of 0.0104 prints as 0.01 and is still not met.
    std::snprintf(text, sizeof(text), "%.2f", *ratio);
    return text;
}

std::string format_goal(const RatioReport& report) {
    if (!report.goal) return "none";
    char text[32];
    std::snprintf(text, sizeof(text), "%s %.2f", report.higher_is_better ? ">=" : "<=", *report.goal);
    return text;
}

std::string verdict(const std::optional<bool>& met) {
    if (!met) return "-";
    return *met ? "met" : "not met";
}

std::string meaning(const RatioReport& report, const Comparison& comparison) {
    std::string what;
    switch (report.figure) {
        case Figure::cpu_time:
            what = "CPU time per iteration, ours / reference, lower is better";
            break;
        case Figure::real_time:
            what = "real time per iteration, ours / reference, lower is better";
            break;
        case Figure::counter:
            what = report.counter + ", ours / reference, " +
                   (report.higher_is_better ? "higher is better" : "lower is better");
            break;
    }
    // The smaller of the two sides' counts, so it is zero as soon as one side had no median row,
    // and the text then speaks of single runs.
    int runs = std::min(comparison.ours.aggregated_runs, comparison.reference.aggregated_runs);
    if (report.paired) {
        // A single round has no median row and would count as 0, hence the lower limit of 1.
        return what + "; median of the ratios of " + std::to_string(std::max(runs, 1)) +
               " rounds, each running both sides back to back";
    }
    if (runs > 0) return what + "; medians of " + std::to_string(runs) + " repetitions";
    return what + "; one run of each";
}

}  // namespace

void RatioCollector::add(const Run& run) {
    // A benchmark that ended in an error leaves no row, so its side shows up as missing instead of
    // as a bad figure.
    if (run.error_occurred) return;
    Rows& rows = rows_[side_name(run)];
    // Plain rows pile up, one for each repetition, while a later median row replaces an earlier
    // one. The other aggregates, such as mean and deviation, are passed over.
    if (run.run_type == Run::RT_Iteration) {
        rows.iterations.push_back(run);
    } else if (run.aggregate_name == "median") {
        rows.median = run;
    }
}

SideFigures RatioCollector::figures(const std::string& benchmark, const RatioReport& report) const {
    return figures(benchmark, report.figure, report.counter);
}

SideFigures RatioCollector::figures(const std::string& benchmark, Figure figure, const std::string& counter) const {
    SideFigures side;
    auto found = rows_.find(benchmark);
    if (found == rows_.end()) return side;
    const Rows& rows = found->second;

    std::vector<const Run*> ordered;
    for (const Run& run : rows.iterations) ordered.push_back(&run);
    // compare() pairs the two sides' repetitions by position, so they must be in repetition order
    // whatever order they arrived in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Run* a, const Run* b) { return a->repetition_index < b->repetition_index; });
    for (const Run* run : ordered) {
        // A repetition without the wanted counter is left out, and the ones after it move up a
        // place.
        if (std::optional<double> value = figure_of(*run, figure, counter)) side.repetitions.push_back(*value);
    }

    // The library's own median is preferred when it was reported.
    if (rows.median) {
        side.median = figure_of(*rows.median, figure, counter);
        // In an aggregate row the iteration field holds the number of repetitions behind it, which
        // meaning() prints.
        side.aggregated_runs = static_cast<int>(rows.median->iterations);
    } else if (!side.repetitions.empty()) {
        // A plain run (one row), or repetitions whose aggregates were not reported.
        side.median = median_of(side.repetitions);
    }
    return side;
}

namespace {

// Widens the comparison's min and max to take in one more ratio.
void take_extremes(Comparison& comparison, double ratio) {
    // Both limits start out empty, so the first ratio sets both. After 0.8 and 1.1 the range is
    // 0.8 to 1.1.
    if (!comparison.min_ratio || ratio < *comparison.min_ratio) comparison.min_ratio = ratio;
    if (!comparison.max_ratio || ratio > *comparison.max_ratio) comparison.max_ratio = ratio;
}

void bound(Comparison& comparison, const RatioReport& report) {
    // Without a ratio or a goal, `met` stays empty and prints as "-". A ratio exactly on the goal
    // counts as met.
    if (comparison.ratio && report.goal) {
        comparison.met =
            report.higher_is_better ? *comparison.ratio >= *report.goal : *comparison.ratio <= *report.goal;
    }
}

// Each round's figures are counters of the one benchmark; its ratio is taken as the round
// recorded it, so the median is a median of ratios of neighbours in time.
Comparison compare_rounds(const RatioCollector& collector, const RatioReport& report) {
    const PairedRounds& counters = *report.paired;
    Comparison comparison;
    comparison.ours = collector.figures(report.ours, Figure::counter, counters.ours);
    comparison.reference = collector.figures(report.reference, Figure::counter, counters.reference);
    SideFigures rounds = collector.figures(report.ours, Figure::counter, counters.ratio);
    // This can differ from the ratio of the two medians shown beside it. Rounds of 1/2, 4/4 and
    // 9/3 have ratios 0.5, 1 and 3 with median 1, while the medians 4 and 3 would give 1.33.
    if (rounds.median && std::isfinite(*rounds.median)) comparison.ratio = rounds.median;
    for (double ratio : rounds.repetitions) {
        if (std::isfinite(ratio)) take_extremes(comparison, ratio);
    }
    bound(comparison, report);
    return comparison;
}

}  // namespace

Comparison RatioCollector::compare(const RatioReport& report) const {
    if (report.paired) return compare_rounds(*this, report);
    Comparison comparison;
    comparison.ours = figures(report.ours, report);
    comparison.reference = figures(report.reference, report);
    const std::optional<double>& ours = comparison.ours.median;
    const std::optional<double>& reference = comparison.reference.median;
    // Here the ratio is that of the medians. Ours may be zero, but the reference must be above
    // zero because it is the divisor.
    if (ours && reference && usable(*reference) && std::isfinite(*ours)) comparison.ratio = *ours / *reference;

    // Repetitions are matched by position up to the shorter side: ours 2, 3 against 4, 4, 5 gives
    // 0.5 and 0.75, and the third reference is unused. They affect just the minimum and maximum.
    std::size_t pairs = std::min(comparison.ours.repetitions.size(), comparison.reference.repetitions.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        // Skipping the whole pair keeps the later pairs lined up.
        if (!usable(comparison.reference.repetitions[i])) continue;
        take_extremes(comparison, comparison.ours.repetitions[i] / comparison.reference.repetitions[i]);
    }

    bound(comparison, report);
    return comparison;
}

std::string describe(const RatioReport& report, const Comparison& comparison) {
    std::ostringstream line;
    line << "ratio: " << report.label << " | ours " << format_figure(report, comparison.ours.median) << " | reference "
         << format_figure(report, comparison.reference.median) << " | ratio " << format_ratio(comparison.ratio)
         << " (min " << format_ratio(comparison.min_ratio) << ", max " << format_ratio(comparison.max_ratio)
         << ") | goal " << format_goal(report) << " | " << verdict(comparison.met) << "\n  "
         << meaning(report, comparison);
    return line.str();
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    // The base class prints the usual table rows; the same rows are then stored for the
    // comparisons at the end.
    ConsoleReporter::ReportRuns(runs);
    collector_.add(runs);
}

// The library calls this after the last benchmark, when both sides of each report have been
// collected. A report with one side present is still printed, with "-" for its ratio.
void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const RatioReport& report : reports_) {
        Comparison comparison = collector_.compare(report);
        // A comparison whose benchmarks were filtered out of this run is not printed.
        if (!comparison.ours.median && !comparison.reference.median) continue;
        out << describe(report, comparison) << "\n";
    }
    out.flush();
}

int run_with_ratios(int argc, char** argv, std::vector<RatioReport> reports) {
    // Initialize removes the library's own flags from argv, so whatever remains is unknown and
    // ends the program with 1. A missed goal does not change the exit status.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(reports));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
