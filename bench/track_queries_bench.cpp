// One race frame's track queries for four players on the 2,000-polygon synthetic track: six
// sight lines between the vehicles, 24 projectile traces resolving contact frames and 24 section
// contact frames, through the guest entries as the game calls them. The goal is a share of the
// frame: at most 2 % of 16.7 ms. The same 30 segments searched over every polygon in double
// precision are timed beside it, to show what the cell walk saves.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/system_services/track_machine.h"
#include "tests/game/system_services/track_reference.h"

namespace {

using system_services_test::kScratch;
using system_services_test::TrackMachine;
using system_services_test::Vec3f;

// Each pair in `sights` and `shots` holds the two ends of a segment; `contacts` holds single
// points. The lists are filled before the timing loop starts, so drawing the random numbers is not
// timed.
struct Frame {
    std::vector<std::pair<Vec3f, Vec3f>> sights, shots;
    std::vector<Vec3f> contacts;
};

const test_support::TrackGeometry& track() {
    static const test_support::TrackGeometry t = test_support::synthetic_track(20261217);
    return t;
}

// A new generator with a fixed seed makes every call return the same queries, which is how both
// benchmarks get identical segments. Adding or reordering a draw changes the values drawn after
// it.
Frame frame_queries() {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> ground(-400, 400), height(-30, 30), step(-40, 40);
    Frame f;
    std::vector<Vec3f> vehicles;
    for (int v = 0; v < 4; ++v) vehicles.push_back({ground(rng), height(rng), ground(rng)});
    // Starting b at a + 1 takes each pair once: 3 + 2 + 1 = 6 lines, and none from a vehicle to
    // itself.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            f.sights.push_back({vehicles[static_cast<std::size_t>(a)], vehicles[static_cast<std::size_t>(b)]});
    for (int s = 0; s < 24; ++s) {
        const Vec3f from{ground(rng), height(rng), ground(rng)};
        // A shot reaches up to 40 units along x and z but only 10 in height, as that step is
        // divided by 4.
        f.shots.push_back({from, {from[0] + step(rng), from[1] + step(rng) / 4, from[2] + step(rng)}});
        f.contacts.push_back({ground(rng) / 2, height(rng), ground(rng) / 2});
    }
    return f;
}

void BM_TrackQueriesOneFrame(benchmark::State& state) {
    TrackMachine m;
    m.bind(track());
    const Frame f = frame_queries();
    for (auto _ : state) {
        // The 0.5 and the masks 0xFFFF and 6 are also what the search over every polygon is given;
        // change them in both benchmarks or the two no longer do the same search.
        for (const auto& [from, to] : f.sights) benchmark::DoNotOptimize(m.collide(from, to, 0.5f, false, 0xFFFF));
        for (const auto& [from, to] : f.shots) benchmark::DoNotOptimize(m.collide(from, to, 0.5f, true, 6));
        for (std::size_t k = 0; k < f.contacts.size(); ++k) {
            // The routine takes its point by guest address, so the point goes to scratch memory
            // first. The remainder keeps the section number below kTrackSectionLoop, and even and
            // odd k share the 24 calls evenly between the two routines, 12 each.
            m.vec(kScratch + 0x100, f.contacts[k]);
            m.machine()
                .call()
                .u32(0)
                .u32(static_cast<std::uint32_t>(k % test_support::kTrackSectionLoop))
                .u32(kScratch + 0x100)
                .u32(kScratch + 0x110)
                .u32(kScratch + 0x120)
                .u32(std::bit_cast<std::uint32_t>(250.0f))
                .call(k % 2 == 0 ? game::routine::vehicle_track_contact : game::routine::vehicle_wheel_contact);
        }
    }
}
BENCHMARK(BM_TrackQueriesOneFrame)->Unit(benchmark::kMicrosecond);

void BM_EverySegmentAgainstEveryPolygon(benchmark::State& state) {
    const Frame f = frame_queries();
    for (auto _ : state) {
        for (const auto& [from, to] : f.sights)
            benchmark::DoNotOptimize(system_services_test::search_every_polygon(track(), from, to, 0.5, 0xFFFF));
        for (const auto& [from, to] : f.shots)
            benchmark::DoNotOptimize(system_services_test::search_every_polygon(track(), from, to, 0.5, 6));
    }
}
BENCHMARK(BM_EverySegmentAgainstEveryPolygon)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The report finds its reference by name among the benchmarks that ran, so the frame budget
    // has to be registered before run_with_ratios.
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport report;
    report.label = "track queries of one four-player frame / the 60 Hz frame";
    report.ours = "BM_TrackQueriesOneFrame";
    report.reference = bench_support::kFrameBudget60Hz;
    report.figure = bench_support::Figure::real_time;
    // An upper bound, since higher_is_better stays false: 0.02 of 16.7 ms is about 333
    // microseconds.
    report.goal = 0.02;
    const int result = bench_support::run_with_ratios(argc, argv, {report});
    std::printf("beside it: BM_EverySegmentAgainstEveryPolygon, the same segments over all %zu polygons\n",
                track().polygons.size());
    return result;
}
