// The ratio reporter on rows recorded from real Google Benchmark runs: small benchmarks with
// manual timing (so each repetition's time is known exactly) are run through the library
// plainly, with repetitions and their aggregates, and with aggregates only, and the rows it
// reported are handed to the collector.
#include "bench/support/ratio_report.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench_support::Comparison;
using bench_support::Figure;
using bench_support::RatioCollector;
using bench_support::RatioReport;
using BenchmarkRun = benchmark::BenchmarkReporter::Run;

// Keeps every row the library reports, printing nothing.
class RecordingReporter : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the run go on; the library runs no benchmark when a reporter returns
    // false here.
    bool ReportContext(const Context&) override { return true; }
    // The library hands rows over in batches, so each batch is appended; assigning would keep only
    // the last one.
    void ReportRuns(const std::vector<Run>& runs) override { rows.insert(rows.end(), runs.begin(), runs.end()); }
    std::vector<BenchmarkRun> rows;
};

// A benchmark whose k-th call takes seconds[k] per iteration and sets `counter` to
// counter_values[k] (when given), and each named counter to its k-th value.
struct Timed {
    std::string name;
    // Besides the times, the length of this list is the number of repetitions whenever the
    // reporting isn't plain.
    std::vector<double> seconds;
    // Left empty, the "late_us" counter isn't set at all. Values are picked modulo this list's own
    // length, so a shorter list repeats.
    std::vector<double> counter_values = {};
    // Each list here must hold at least one value, because the call number is taken modulo its
    // size.
    std::map<std::string, std::vector<double>> named_counters = {};
};

// Plain runs a benchmark once, so only the first value of each list is used. The other two run one
// repetition for each entry of `seconds`; aggregates_only then has the library leave out the rows
// of the single repetitions.
enum class Reporting { plain, repetitions, aggregates_only };

// Registers the benchmark without running it. The lambda holds its own copy of `timed`, since it
// is called later, when the caller's object may be gone.
benchmark::internal::Benchmark* register_timed(const Timed& timed, Reporting reporting) {
    // The count lives behind a shared pointer so that copies of the lambda go on counting
    // together, and so that the lambda can change it without being mutable.
    auto calls = std::make_shared<std::size_t>(0);
    auto* registered = benchmark::RegisterBenchmark(timed.name.c_str(), [timed, calls](benchmark::State& state) {
        // Counts calls of the function, not iterations: the k-th repetition is the k-th call and
        // takes the k-th value.
        std::size_t call = (*calls)++;
        // With manual time the library takes the duration from SetIterationTime, so it has to be
        // set in every iteration.
        for (auto _ : state) state.SetIterationTime(timed.seconds[call % timed.seconds.size()]);
        if (!timed.counter_values.empty()) {
            state.counters["late_us"] = timed.counter_values[call % timed.counter_values.size()];
        }
        for (const auto& [name, values] : timed.named_counters) state.counters[name] = values[call % values.size()];
    });
    // The fixed single iteration stops the library from making trial calls to find an iteration
    // count; those would use up values meant for the repetitions. The unit makes the rows carry
    // milliseconds, although `seconds` is in seconds.
    registered->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    int repetitions = reporting == Reporting::plain ? 1 : static_cast<int>(timed.seconds.size());
    registered->Repetitions(repetitions);
    if (reporting == Reporting::aggregates_only) registered->ReportAggregatesOnly(true);
    return registered;
}

// Runs the benchmarks and returns their rows in the order reported. The library's registry is
// global, so it is cleared before, to keep out earlier registrations, and after, to leave none for
// the next run.
std::vector<BenchmarkRun> record(const std::vector<Timed>& benchmarks, Reporting reporting) {
    benchmark::ClearRegisteredBenchmarks();
    for (const Timed& timed : benchmarks) register_timed(timed, reporting);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    return reporter.rows;
}

// Fills in a comparison by real time and leaves goal, counter and pairing at their defaults, for
// the tests that need them to set.
RatioReport time_report(const std::string& ours, const std::string& reference) {
    RatioReport report;
    report.label = "ours / reference";
    report.ours = ours;
    report.reference = reference;
    report.figure = Figure::real_time;
    return report;
}

// Uses a new collector each time, so rows of one recording never mix with those of another.
Comparison compare(const std::vector<BenchmarkRun>& rows, const RatioReport& report) {
    RatioCollector collector;
    collector.add(rows);
    return collector.compare(report);
}

// The median ratio is 2 / 1 = 2, while the means would give 3, so taking the wrong aggregate row
// shows. Pairing by position gives 1, 2 and 6, hence the bounds 1 and 6.
TEST(RatioCollector, PicksTheMedianRowsAndPairsRepetitions) {
    // Ours: 1, 2, 6 ms (median 2, mean 3); reference: 1, 1, 1 ms.
    const std::vector<Timed> benchmarks = {{"BM_Ours", {1e-3, 2e-3, 6e-3}}, {"BM_Reference", {1e-3, 1e-3, 1e-3}}};
    struct Case {
        const char* name;
        Reporting reporting;
        double ratio;
        // Empty means that the comparison must have no bound either: with aggregates only, there
        // are no single repetitions to pair.
        std::optional<double> min_ratio;
        std::optional<double> max_ratio;
        int aggregated_runs;
    };
    const Case cases[] = {
        // A plain run has one row per side: the first call of each.
        {"plain", Reporting::plain, 1.0, 1.0, 1.0, 0},
        {"repetitions", Reporting::repetitions, 2.0, 1.0, 6.0, 3},
        {"aggregates_only", Reporting::aggregates_only, 2.0, std::nullopt, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recording anew for each case registers the benchmarks again, which starts their call
        // counts at 0; the plain case therefore sees 1 ms on both sides.
        Comparison comparison = compare(record(benchmarks, c.reporting), time_report("BM_Ours", "BM_Reference"));
        ASSERT_TRUE(comparison.ratio.has_value());
        EXPECT_DOUBLE_EQ(*comparison.ratio, c.ratio);
        EXPECT_EQ(comparison.min_ratio.has_value(), c.min_ratio.has_value());
        EXPECT_EQ(comparison.max_ratio.has_value(), c.max_ratio.has_value());
        if (c.min_ratio) {
            EXPECT_DOUBLE_EQ(*comparison.min_ratio, *c.min_ratio);
        }
        if (c.max_ratio) {
            EXPECT_DOUBLE_EQ(*comparison.max_ratio, *c.max_ratio);
        }
        EXPECT_EQ(comparison.ours.aggregated_runs, c.aggregated_runs);
    }
}

// The rows are in milliseconds, so a median taken over unconverted would be 3 rather than 0.003.
TEST(RatioCollector, ReadsMediansInSecondsWhateverTheRowsTimeUnit) {
    std::vector<BenchmarkRun> rows =
        record({{"BM_Ours", {4e-3, 2e-3, 3e-3}}, {"BM_Reference", {1e-3, 1e-3, 1e-3}}}, Reporting::repetitions);
    Comparison comparison = compare(rows, time_report("BM_Ours", "BM_Reference"));
    ASSERT_TRUE(comparison.ours.median.has_value());
    EXPECT_DOUBLE_EQ(*comparison.ours.median, 3e-3);
    // The repetitions stay in the order they ran, not sorted, which pairing by position depends
    // on.
    EXPECT_EQ(comparison.ours.repetitions, (std::vector<double>{4e-3, 2e-3, 3e-3}));
}

// A prefix match would bring the 8 ms of the longer name into the 2 ms side. The library also adds
// parts such as the iteration count to the registered name, so the full row name isn't equal to
// the name asked for.
TEST(RatioCollector, NamesMatchWholeBenchmarksNotPrefixes) {
    std::vector<BenchmarkRun> rows =
        record({{"BM_Inflate", {2e-3}}, {"BM_InflateLargest", {8e-3}}, {"BM_Zlib", {1e-3}}}, Reporting::plain);
    Comparison comparison = compare(rows, time_report("BM_Inflate", "BM_Zlib"));
    ASSERT_TRUE(comparison.ratio.has_value());
    EXPECT_DOUBLE_EQ(*comparison.ratio, 2.0);
}

// All times are equal, so a ratio of times would be 1. The counter medians are 30 and 5, and the
// pairs 10/5, 90/5 and 30/15 give 2, 18 and 2.
TEST(RatioCollector, ComparesCountersByTheirMedian) {
    std::vector<BenchmarkRun> rows =
        record({{"BM_Ours", {1e-3, 1e-3, 1e-3}, {10, 90, 30}}, {"BM_Reference", {1e-3, 1e-3, 1e-3}, {5, 5, 15}}},
               Reporting::repetitions);
    RatioReport report = time_report("BM_Ours", "BM_Reference");
    report.figure = Figure::counter;
    report.counter = "late_us";
    Comparison comparison = compare(rows, report);
    ASSERT_TRUE(comparison.ratio.has_value());
    EXPECT_DOUBLE_EQ(*comparison.ratio, 30.0 / 5.0);
    EXPECT_DOUBLE_EQ(*comparison.min_ratio, 2.0);
    EXPECT_DOUBLE_EQ(*comparison.max_ratio, 18.0);
}

TEST(RatioCollector, PairedRoundsGiveTheMedianOfTheRoundsRatios) {
    // Rounds (ours, reference): (2, 1), (3, 6), (10, 4): ratios 2, 0.5, 2.5. The ratio of the
    // sides' medians would be 3 / 4.
    std::vector<BenchmarkRun> rows =
        record({{"BM_Rounds",
                 {1e-3, 1e-3, 1e-3},
                 {},
                 {{"ours_s", {2, 3, 10}}, {"reference_s", {1, 6, 4}}, {"ratio", {2, 0.5, 2.5}}}}},
               Reporting::repetitions);
    // Both sides name the same benchmark, because each of its rows carries the counters of both.
    RatioReport report = time_report("BM_Rounds", "BM_Rounds");
    report.paired = bench_support::PairedRounds{"ours_s", "reference_s", "ratio"};
    report.goal = 1.2;
    Comparison comparison = compare(rows, report);
    ASSERT_TRUE(comparison.ratio.has_value());
    EXPECT_DOUBLE_EQ(*comparison.ratio, 2.0);
    EXPECT_DOUBLE_EQ(*comparison.min_ratio, 0.5);
    EXPECT_DOUBLE_EQ(*comparison.max_ratio, 2.5);
    EXPECT_DOUBLE_EQ(*comparison.ours.median, 3.0);
    EXPECT_DOUBLE_EQ(*comparison.reference.median, 4.0);
    // The goal is an upper bound unless higher_is_better is set, and 2.0 is above 1.2.
    EXPECT_EQ(comparison.met, std::optional<bool>(false));
    EXPECT_NE(bench_support::describe(report, comparison).find("median of the ratios of 3 rounds"), std::string::npos);
}

// With a goal set but no ratio, `met` stays empty instead of turning false, so an unmeasured
// comparison differs from a missed goal.
TEST(RatioCollector, AMissingSideGivesNoRatio) {
    std::vector<BenchmarkRun> rows = record({{"BM_Ours", {1e-3}}}, Reporting::plain);
    RatioReport report = time_report("BM_Ours", "BM_Absent");
    report.goal = 1.5;
    Comparison comparison = compare(rows, report);
    EXPECT_FALSE(comparison.ratio.has_value());
    EXPECT_FALSE(comparison.met.has_value());
}

// The pairs give 1, 2 and 6 and the median ratio is 2. An upper goal of 2.5 is met despite the 6,
// so the median alone decides, and a goal equal to the ratio counts as met.
TEST(RatioCollector, GoalsBoundTheMedianRatioInTheirDirection) {
    std::vector<BenchmarkRun> rows =
        record({{"BM_Ours", {1e-3, 2e-3, 6e-3}}, {"BM_Reference", {1e-3, 1e-3, 1e-3}}}, Reporting::repetitions);
    struct Case {
        const char* name;
        double goal;
        bool higher_is_better;
        bool met;
    };
    const Case cases[] = {
        {"at_most_above", 2.5, false, true}, {"at_most_exact", 2.0, false, true},  {"at_most_below", 1.5, false, false},
        {"at_least_below", 1.5, true, true}, {"at_least_above", 2.5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RatioReport report = time_report("BM_Ours", "BM_Reference");
        report.goal = c.goal;
        report.higher_is_better = c.higher_is_better;
        Comparison comparison = compare(rows, report);
        ASSERT_TRUE(comparison.met.has_value());
        EXPECT_EQ(*comparison.met, c.met);
    }
}

// Registers directly instead of calling record(), since here the reporter under test has to
// receive the rows from the library itself.
TEST(RatioReporter, PrintsOneLineThatRunAllReads) {
    benchmark::ClearRegisteredBenchmarks();
    register_timed({"BM_Ours", {1e-3, 2e-3, 6e-3}}, Reporting::repetitions);
    register_timed({"BM_Reference", {1e-3, 1e-3, 1e-3}}, Reporting::repetitions);
    RatioReport report = time_report("BM_Ours", "BM_Reference");
    report.label = "ours / reference, sample";
    report.goal = 1.5;
    bench_support::RatioReporter reporter({report});
    std::ostringstream out;
    std::ostringstream errors;
    // Both streams are set before the run, so that the report lands in `out` for the checks below.
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&errors);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();

    const std::string text = out.str();
    // The whole line is matched up to its newline: medians 2 ms and 1 ms, pairs from 1 to 6, and
    // 2.00 above the goal of 1.50. The comma in the label must come through unchanged.
    EXPECT_NE(text.find("ratio: ours / reference, sample | ours 2 ms | reference 1 ms | ratio 2.00 (min 1.00, max "
                        "6.00) | goal <= 1.50 | not met\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("real time per iteration, ours / reference, lower is better; medians of 3 repetitions"),
              std::string::npos)
        << text;
}

}  // namespace
