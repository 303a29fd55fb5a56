// Matching a workload of 2,000 draw calls against the previous one and making one
// interpolated frame (cameras and world transforms), on the workload thread's clock, against a
// 60 Hz frame's time budget. The reference is the budget itself, reported as a manual time, so
// the ratio is the share of a display frame that interpolation costs; it must stay small enough
// to leave the frame to rendering.
#include <benchmark/benchmark.h>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "lantern/src/gpu/interpolation/frame_interpolator.h"
#include "lantern/src/gpu/interpolation/interpolation_matcher.h"
#include "tests/lantern/gpu/interpolation_scene.h"

namespace {

using namespace Lantern;
using Lantern::testing::Scene;

constexpr uint32_t kDrawCalls = 2000;

void BM_MatchAndInterpolate(benchmark::State& state) {
    Scene scene;
    for (uint32_t frame = 0; frame < 2; frame++) {
        Lantern::testing::addCrowd(scene[frame], frame, kDrawCalls, uint32_t(state.range(0)));
    }
    InterpolationMatcher previous, current;
    Lantern::testing::matchWorkload(scene, previous, nullptr, 0);
    FrameInterpolator interpolator;
    for (auto _ : state) {
        const uint32_t index = 1;
        current.setup(scene.slots, &index, 1);
        bool deltas = false, tiles = false, lookAts = false;
        current.match(nullptr, scene.slots, &previous, nullptr, deltas, tiles, lookAts);
        const InterpolationPassParameters parameters{&scene.slots, &current, &previous, 0.5f, 0.0f, 1.0f};
        interpolator.processViewProjectionTransforms(parameters);
        interpolator.processWorldTransforms(parameters);
        interpolator.processTiles(parameters);
        benchmark::DoNotOptimize(scene[1].drawData.interpolatedWorldTransforms.data());
    }
    state.counters["matched"] = double(current.records[1].worldTransforms[kDrawCalls / 2].matched);
}

BENCHMARK(BM_MatchAndInterpolate)->Arg(250)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMillisecond);
    // Held to a tenth of the frame both with 250 kinds of draw (eight draws share each) and with
    // 16 kinds (125 draws each): the time must not grow with the draws that share a kind.
    bench_support::RatioReport typical;
    typical.label = "matching 2,000 draws (250 kinds) and one interpolated frame / 60 Hz frame budget";
    typical.ours = "BM_MatchAndInterpolate/250";
    typical.reference = bench_support::kFrameBudget60Hz;
    typical.figure = bench_support::Figure::real_time;
    typical.goal = 0.10;
    bench_support::RatioReport crowded = typical;
    crowded.label = "matching 2,000 draws (16 kinds) and one interpolated frame / 60 Hz frame budget";
    crowded.ours = "BM_MatchAndInterpolate/16";
    return bench_support::run_with_ratios(argc, argv, {typical, crowded});
}
