// Live code of ordinary C programs (tests/runtime/recompiler/ordinary: hashing, ciphers,
// table-driven state machines, sorting, float kernels, a picture decoder's transform) against
// the same MIPS code under user-mode emulation and against the same C built for this machine.
// The programs' sections are made into one mod, which the mod system loads and recompiles as a
// game start does. Each program runs a fixed number of times, seeded with the run's number; the
// emulator runs the same in one process per program, with the start-up of a process that runs
// none taken off. Goals: no program's live code takes more than 0.6 of the emulator's time, the
// geometric mean over the programs is at most 0.33 of it, and at most twice the host build's.
// A third row a program, without a goal, gives the host build against the emulator: where the
// emulator's code is already near the host compiler's, the first goal asks of the live code
// more than the host build itself does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/emulated_run.h"
#include "bench/support/ratio_report.h"
#include "ordinary_table.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/formats/mod_system.h"
#include "tests/support/guest_harness/mips_elf.h"

extern "C" {
#define ORDINARY_DECLARE(name, runs) unsigned ordinary_##name(unsigned seed);
VELKOR_ORDINARY_TABLE(ORDINARY_DECLARE)
#undef ORDINARY_DECLARE
}

namespace {

struct Program {
    std::string name;
    int runs;
    unsigned (*host)(unsigned seed);
};

const std::vector<Program>& programs() {
#define ORDINARY_ROW(name, runs) {#name, runs, ordinary_##name},
    static const std::vector<Program> table = {VELKOR_ORDINARY_TABLE(ORDINARY_ROW)};
#undef ORDINARY_ROW
    return table;
}

std::uint32_t combine(std::uint32_t sum, std::uint32_t result) { return sum * 31u + result; }

// The programs as one loaded mod.
class LivePrograms : public test_support::ModSystem {
public:
    LivePrograms() {
        const test_support::MipsElf program = test_support::MipsElf::read(VELKOR_ORDINARY_MOD_PROGRAM);
        test_support::ElfModSpec spec;
        spec.sections = {".ordinary_text", ".ordinary_data", ".ordinary_bss"};
        for (const Program& entry : programs()) spec.exports.push_back("ordinary_" + entry.name);
        add_archive("ordinary.nrm", test_support::code_mod_files(test_support::manifest_of("ordinary"),
                                                                 test_support::mod_code_from_program(program, spec)));
        if (!registry_.scan_mod_folder(mods_folder()).empty()) throw std::runtime_error("the program mod did not open");
        registry_.apply_saved_mod_list();
        if (!load().empty()) throw std::runtime_error("the program mod did not load");
        for (const Program& entry : programs()) {
            runtime::RecompiledFunction function = registry_.get_mod_export("ordinary", "ordinary_" + entry.name);
            if (function == nullptr) throw std::runtime_error("a program is not exported");
            functions_[entry.name] = function;
        }
        test_support::GuestMachine::reset_to_thread_start(machine_.ctx());
    }

    std::uint32_t run(const Program& entry) {
        runtime::RecompiledFunction function = functions_.at(entry.name);
        std::uint8_t* rdram = machine_.rdram();
        runtime::GuestCpuContext& ctx = machine_.ctx();
        std::uint32_t sum = 0;
        for (int run = 0; run < entry.runs; ++run) {
            ctx.r[runtime::kA0] = static_cast<std::uint64_t>(run);
            function(rdram, &ctx);
            sum = combine(sum, static_cast<std::uint32_t>(ctx.r[runtime::kV0]));
        }
        return sum;
    }

private:
    std::map<std::string, runtime::RecompiledFunction> functions_;
};

LivePrograms& live_programs() {
    static LivePrograms live;
    return live;
}

using bench_support::EmulatedRun;

// One process of the emulator running `program`.
EmulatedRun run_emulated(const std::string& program) { return bench_support::run_emulated(VELKOR_QEMU_MIPS, program); }

std::string emulated_program(const Program& entry) {
    return std::string(VELKOR_ORDINARY_PROGRAM_FOLDER) + "/" + entry.name + "_runs";
}

// What the emulated program wrote: every side must give the same sum.
std::uint32_t expected_sum(const Program& entry) {
    static std::map<std::string, std::uint32_t> sums;
    auto found = sums.find(entry.name);
    if (found != sums.end()) return found->second;
    const EmulatedRun reference = run_emulated(emulated_program(entry));
    if (!reference.good) throw std::runtime_error("the emulated program " + entry.name + " failed");
    return sums[entry.name] = reference.sum;
}

void live(benchmark::State& state, const Program& entry) {
    LivePrograms& programs = live_programs();
    std::uint32_t sum = 0;
    for (auto _ : state) sum = programs.run(entry);
    if (sum != expected_sum(entry)) state.SkipWithError("the live code's sum differs from the emulated program's");
}

void emulated(benchmark::State& state, const Program& entry) {
    const std::string program = emulated_program(entry);
    for (auto _ : state) {
        const EmulatedRun runs = run_emulated(program);
        const EmulatedRun start_up = run_emulated(VELKOR_ORDINARY_START_UP_PROGRAM);
        if (!runs.good || !start_up.good || runs.sum != expected_sum(entry)) {
            state.SkipWithError("the emulated program failed");
            break;
        }
        state.SetIterationTime(runs.seconds > start_up.seconds ? runs.seconds - start_up.seconds : 1e-9);
    }
}

void host(benchmark::State& state, const Program& entry) {
    std::uint32_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (int run = 0; run < entry.runs; ++run) sum = combine(sum, entry.host(static_cast<unsigned>(run)));
        benchmark::DoNotOptimize(sum);
    }
    if (sum != expected_sum(entry)) state.SkipWithError("the host build's sum differs from the emulated program's");
}

// A side a program runs on: its benchmarks are named after it, then the program, and the rows
// call it by what it is, for one program and for all of them.
struct Side {
    std::string benchmark;
    std::string one_program;
    std::string every_program;
};
const Side kLive = {"BM_LiveProgram", "live code", "live code"};
const Side kEmulated = {"BM_EmulatedProgram", "user-mode emulation", "user-mode emulation"};
const Side kHost = {"BM_HostProgram", "the program built for this machine", "the programs built for this machine"};

std::string benchmark_name(const Side& side, const Program& entry) { return side.benchmark + "/" + entry.name; }

void register_benchmarks() {
    for (const Program& entry : programs()) {
        benchmark::RegisterBenchmark(benchmark_name(kLive, entry).c_str(), live, entry)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmark_name(kEmulated, entry).c_str(), emulated, entry)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(benchmark_name(kHost, entry).c_str(), host, entry)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// What a program's row compares: its live code with the emulator or with the host build, or the
// host build with the emulator. The last has no goal: it shows how near the emulator already is
// to the C compiled for this machine, below which a translation of the MIPS code can hardly go.
enum class Comparing { live_to_emulated, live_to_host, host_to_emulated };

// Our side and the reference of a row.
std::pair<const Side&, const Side&> sides_of(Comparing comparing) {
    switch (comparing) {
        case Comparing::live_to_emulated:
            return {kLive, kEmulated};
        case Comparing::live_to_host:
            return {kLive, kHost};
        case Comparing::host_to_emulated:
            return {kHost, kEmulated};
    }
    return {kLive, kEmulated};
}

bench_support::RatioReport program_report(const Program& entry, Comparing comparing) {
    const auto [ours, reference] = sides_of(comparing);
    bench_support::RatioReport report;
    report.label = "ordinary program " + entry.name + ": " + ours.one_program + " / " + reference.one_program;
    report.ours = benchmark_name(ours, entry);
    report.reference = benchmark_name(reference, entry);
    report.figure = bench_support::Figure::real_time;
    if (comparing == Comparing::live_to_emulated) report.goal = 0.6;
    return report;
}

// A program's row and what it compares.
struct ProgramRow {
    Comparing comparing;
    bench_support::RatioReport report;
};

std::vector<bench_support::RatioReport> reports_of(const std::vector<ProgramRow>& rows) {
    std::vector<bench_support::RatioReport> reports;
    for (const ProgramRow& row : rows) reports.push_back(row.report);
    return reports;
}

// The per-program rows, then the geometric means of the live code's two kinds of row over every
// program that reported both sides, held to their own goals.
class ProgramsReporter : public bench_support::RatioReporter {
public:
    ProgramsReporter(std::vector<ProgramRow> rows) : RatioReporter(reports_of(rows)), rows_(std::move(rows)) {}

    void Finalize() override {
        RatioReporter::Finalize();
        std::ostream& out = GetOutputStream();
        for (Comparing comparing : {Comparing::live_to_emulated, Comparing::live_to_host}) {
            const auto [ours, reference] = sides_of(comparing);
            bench_support::RatioReport mean;
            mean.label = "ordinary programs, geometric mean: " + ours.every_program + " / " + reference.every_program;
            mean.ours = ours.benchmark;
            mean.reference = reference.benchmark;
            mean.figure = bench_support::Figure::real_time;
            mean.goal = comparing == Comparing::live_to_host ? 2.0 : 0.33;
            const std::optional<bench_support::Comparison> comparison = geometric_mean(comparing, *mean.goal);
            if (comparison) out << bench_support::describe(mean, *comparison) << "\n";
        }
        out.flush();
    }

private:
    std::optional<bench_support::Comparison> geometric_mean(Comparing comparing, double goal) const {
        double ours = 0, reference = 0, ratio = 0, low = 0, high = 0;
        int count = 0, repetitions = 0;
        for (const ProgramRow& row : rows_) {
            if (row.comparing != comparing) continue;
            const bench_support::Comparison comparison = collector().compare(row.report);
            if (!comparison.ratio || !comparison.min_ratio || !comparison.max_ratio) return std::nullopt;
            ours += std::log(*comparison.ours.median);
            reference += std::log(*comparison.reference.median);
            ratio += std::log(*comparison.ratio);
            low += std::log(*comparison.min_ratio);
            high += std::log(*comparison.max_ratio);
            const int runs = std::min(comparison.ours.aggregated_runs, comparison.reference.aggregated_runs);
            repetitions = count == 0 ? runs : std::min(repetitions, runs);
            ++count;
        }
        if (count == 0) return std::nullopt;
        bench_support::Comparison mean;
        mean.ours.median = std::exp(ours / count);
        mean.ours.aggregated_runs = mean.reference.aggregated_runs = repetitions;
        mean.reference.median = std::exp(reference / count);
        mean.ratio = std::exp(ratio / count);
        mean.min_ratio = std::exp(low / count);
        mean.max_ratio = std::exp(high / count);
        mean.met = *mean.ratio <= goal;
        return mean;
    }

    std::vector<ProgramRow> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    register_benchmarks();
    std::vector<ProgramRow> rows;
    for (Comparing comparing : {Comparing::live_to_emulated, Comparing::live_to_host, Comparing::host_to_emulated}) {
        for (const Program& entry : programs()) rows.push_back({comparing, program_report(entry, comparing)});
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ProgramsReporter reporter(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
