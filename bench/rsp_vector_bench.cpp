// The vector unit's SIMD operations against its per-lane ones (the fallback for processors
// without SSSE3 and SSE4.1), on the same sequence: every operation of the audio microcode under
// a spread of selectors, the way the microcode issues them one after another.
#include <cstdint>
#include <cstdio>
#include <random>

#include "NativeRsp/vector_unit.h"
#include "bench/support/ratio_report.h"

namespace {

// The fixed seed gives both benchmarks the same starting registers, so they work on equal data.
// Whatever else the state holds besides `vr` starts at zero.
rsp::VectorState random_state() {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    rsp::VectorState state{};
    for (auto& reg : state.vr)
        for (auto& lane : reg) lane = static_cast<std::uint16_t>(word(random));
    return state;
}

// 64 operations per call.
void run_sequence(const rsp::VectorOps& ops, rsp::VectorState& s) {
    // Four rounds of sixteen operations make the 64 that both benchmarks report as items; adding
    // or dropping an operation means changing that factor in both. The order matters too: vmudh
    // sets the accumulator that the vmadh, vmadm and vmadn after it add to, and vlt sets the flags
    // vmrg selects by.
    for (unsigned round = 0; round < 4; ++round) {
        // Gives 0, 5, 10 and 15 over the four rounds.
        unsigned e = (round * 5) & 15;
        ops.vmudh(s, 1, 2, 3, 8 + round);
        ops.vmadh(s, 1, 4, 5, 9 + round);
        ops.vmadm(s, 6, 7, 8, 8);
        ops.vmadn(s, 9, 10, 11, 4);
        ops.vmulf(s, 12, 13, 14, e);
        ops.vmudl(s, 15, 16, 17, 9);
        ops.vmudm(s, 18, 19, 20, 10);
        ops.vmudn(s, 21, 22, 23, 12);
        ops.vadd(s, 24, 25, 26, 3 + round);
        ops.vaddc(s, 27, 28, 29, 8 + round);
        ops.vsub(s, 30, 31, 1, 9);
        ops.vlt(s, 2, 3, 4, 9);
        ops.vmrg(s, 5, 6, 7, 0);
        ops.vand(s, 8, 9, 10, e);
        ops.vxor(s, 11, 12, 13, 0);
        ops.vmov(s, 14, round, 15, 12);
    }
}

void BM_SimdVectorOperations(benchmark::State& state) {
    // Checked before the SIMD table is used, since its instructions would fault on a processor
    // without them.
    if (!rsp::simd_vector_ops_supported()) {
        state.SkipWithError("this processor has no SSSE3 and SSE4.1");
        return;
    }
    // Built outside the timed loop; each pass then continues from the registers the last one left.
    rsp::VectorState s = random_state();
    for (auto _ : state) {
        run_sequence(rsp::simd_vector_ops(), s);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

void BM_PerLaneVectorOperations(benchmark::State& state) {
    rsp::VectorState s = random_state();
    for (auto _ : state) {
        run_sequence(rsp::scalar_vector_ops(), s);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

BENCHMARK(BM_SimdVectorOperations);
BENCHMARK(BM_PerLaneVectorOperations);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "vector unit, SIMD / per-lane operations";
    // Both strings must match the function names given to BENCHMARK, so rename them together.
    report.ours = "BM_SimdVectorOperations";
    report.reference = "BM_PerLaneVectorOperations";
    return bench_support::run_with_ratios(argc, argv, {report});
}
