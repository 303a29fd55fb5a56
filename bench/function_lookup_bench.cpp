// The cost of finding a native function by guest address, against a binary search over a
// sorted vector of the same addresses (the simplest alternative), in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/support/ratio_report.h"
#include "runtime/base/function_table.h"

namespace {

// Stands in for every registered function; the benchmarks look it up but don't call it.
void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// About as many functions as the game has.
constexpr int kFunctionCount = 2105;

struct Addresses {
    std::vector<std::uint32_t> sorted;
    std::vector<std::uint32_t> queries;
};

const Addresses& addresses() {
    // Built on the first call and then shared, so the functions are registered once, whichever
    // benchmark runs first, and both sides search the same addresses. The fixed seed gives the
    // same addresses and queries in every run.
    static Addresses a = [] {
        Addresses out;
        std::mt19937 random(7);
        std::uint32_t address = 0x80000400;
        for (int i = 0; i < kFunctionCount; ++i) {
            // Each gap is 8 to 804 bytes and a multiple of 4, so the addresses are word-aligned,
            // ascending and free of duplicates.
            address += 8 + 4 * (random() % 200);
            out.sorted.push_back(address);
        }
        // Queries are drawn from the registered addresses, so every lookup is a hit; misses aren't
        // measured.
        for (int i = 0; i < 4096; ++i) out.queries.push_back(out.sorted[random() % out.sorted.size()]);
        runtime::register_section_table(nullptr, 0, 0, nullptr, 0);
        runtime::init_section_lookup();
        for (std::uint32_t vram : out.sorted) runtime::register_function(vram, nothing);
        return out;
    }();
    return a;
}

void BM_GetFunction(benchmark::State& state) {
    const Addresses& a = addresses();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index after 4096 queries, so it must stay one less than their number,
        // a power of two.
        benchmark::DoNotOptimize(runtime::get_function(a.queries[i++ & 4095]));
    }
}
BENCHMARK(BM_GetFunction);

void BM_SortedVectorLookup(benchmark::State& state) {
    const Addresses& a = addresses();
    std::vector<std::pair<std::uint32_t, runtime::RecompiledFunction>> table;
    // Filled in ascending order, which lower_bound relies on.
    for (std::uint32_t vram : a.sorted) table.emplace_back(vram, nothing);
    std::size_t i = 0;
    for (auto _ : state) {
        std::uint32_t key = a.queries[i++ & 4095];
        auto it = std::lower_bound(table.begin(), table.end(), key,
                                   [](const auto& entry, std::uint32_t k) { return entry.first < k; });
        // Needs no check for the end, because each key is in the table.
        benchmark::DoNotOptimize(it->second);
    }
}
BENCHMARK(BM_SortedVectorLookup);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "get_function / sorted-vector lookup";
    report.ours = "BM_GetFunction";
    report.reference = "BM_SortedVectorLookup";
    return bench_support::run_with_ratios(argc, argv, {report});
}
