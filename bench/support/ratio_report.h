#pragma once
// Every benchmark here measures our code against a reference doing the same work in the same
// run. This runs the registered benchmarks and then prints how the two compare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

struct RatioReport {
    RatioReport(std::string ours_name, std::string reference_name, std::string what, bool wall_clock = false)
        : ours(std::move(ours_name)),
          reference(std::move(reference_name)),
          label(std::move(what)),
          real_time(wall_clock) {}

    std::string ours;        // benchmark name (or name prefix) of our code
    std::string reference;   // benchmark name (or name prefix) of the reference
    std::string label;       // what the ratio compares, e.g. "get_function / sorted-vector lookup"
    bool real_time = false;  // compare wall-clock time instead of CPU time
    // Prints the comparison; by default "<label> time ratio: <ours / reference>".
    std::function<void(double ours_time, double reference_time)> print;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(RatioReport report) : report_(std::move(report)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            double time = report_.real_time ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            if (run.benchmark_name().rfind(report_.ours, 0) == 0) ours_ = time;
            if (run.benchmark_name().rfind(report_.reference, 0) == 0) reference_ = time;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (ours_ <= 0 || reference_ <= 0) return;
        if (report_.print) {
            report_.print(ours_, reference_);
        } else {
            std::printf("%s time ratio: %.2f\n", report_.label.c_str(), ours_ / reference_);
        }
    }

private:
    RatioReport report_;
    double ours_ = 0;
    double reference_ = 0;
};

inline int run_with_ratio(int argc, char** argv, RatioReport report) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(report));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
