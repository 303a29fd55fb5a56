// One frame's collision queries for six vehicles on the 2,000-polygon synthetic track, through
// the guest entries as the vehicle step calls them: each vehicle's box collision, its four wheel
// contacts and one ground query. The vehicles stand just over seeded polygons, coming down onto
// them, so the box finds contacts; they are put back before each frame (a copy of their records,
// timed with the rest). The goal is a share of the frame: at most 3 % of 16.7 ms on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/race_support/ground_fixture.h"
#include "tests/game/system_services/track_machine.h"

namespace {

using system_services_test::TrackMachine;
using system_services_test::Vec3f;
namespace race = game::race;

const test_support::TrackGeometry& track() {
    static const test_support::TrackGeometry t = test_support::synthetic_track(20261217);
    return t;
}

// Six vehicles over seeded floor polygons, level, 0.1 above them and coming down.
void place_vehicles(TrackMachine& m) {
    std::uint8_t* rdram = m.rdram();
    std::mt19937 rng(46);
    const auto& polygons = track().polygons;
    for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
        const std::uint32_t r = game::vehicle_race_record(v);
        const test_support::TrackPolygonValues* p = nullptr;
        while (p == nullptr || p->rows[4] < 0.9 || (p->flags & 15) == 15) p = &polygons[rng() % polygons.size()];
        const Vec3f centre{static_cast<float>(p->origin[0]), static_cast<float>(p->origin[1] + 0.6),
                           static_cast<float>(p->origin[2])};
        runtime::write_u16(rdram, r + race::kVehicleNumber, static_cast<std::uint16_t>(v));
        runtime::write_u16(rdram, r + race::kRespawnState, 0);  // no surface events in the bench
        runtime::write_u8(rdram, r + race::kDriverKind, 2);
        runtime::write_f32(rdram, r + race::kMass, 2.0f);
        runtime::write_f32(rdram, r + race::kInverseStepTime, 60.0f);
        for (std::uint32_t k = 0; k < 3; ++k) runtime::write_f32(rdram, r + race::kOrientation + 16 * k, 1.0f);
        m.vec(r + race::kLinearVelocity, {0, -2, 0});
        m.vec(r + race::kPosition, centre);
        for (std::uint32_t k = 0; k < 4; ++k) {
            const float x = centre[0] + ((k & 1) != 0 ? 1.5f : -1.5f);
            const float z = centre[2] + ((k & 2) != 0 ? 2.0f : -2.0f);
            m.vec(r + race::kCornerPoints + 12 * k, {x, centre[1] - 0.5f, z});
            m.vec(r + race::kPreviousCorners + 12 * k, {x, centre[1], z});
            m.vec(r + race::kWheelPoints + 12 * k, {x, centre[1] - 0.6f, z});
            m.vec(r + race::kCollisionCorners + 12 * k, {x - centre[0], -0.5f, z - centre[2]});
        }
    }
    race_support_test::store_box_tables(rdram);
    for (std::uint32_t k = 0; k < 7; ++k) runtime::write_f32(rdram, game::kContactImpulseScale + 4 * k, 0.5f);
    runtime::write_f32(rdram, game::kBoxDeepFacing, -0.5f);
}

void BM_CollisionQueriesOneFrame(benchmark::State& state) {
    TrackMachine m;
    race_support_test::register_ground_rows();
    m.bind(track());
    race_support_test::store_ground_constants(m.rdram());
    place_vehicles(m);
    std::uint8_t* rdram = m.rdram();
    const std::uint32_t records = game::g_vehicle_race_records.address;
    std::vector<std::uint32_t> snapshot(game::g_vehicle_race_records.width / 4);
    for (std::size_t k = 0; k < snapshot.size(); ++k) snapshot[k] = runtime::mem_u32(rdram, records + 4 * k);
    for (auto _ : state) {
        for (std::size_t k = 0; k < snapshot.size(); ++k) runtime::write_u32(rdram, records + 4 * k, snapshot[k]);
        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v);
            m.machine().call().u32(r).call(game::routine::vehicles_track_collision);
            for (std::uint32_t w = 0; w < 4; ++w) {
                m.vec(race_support_test::kPoint, m.vec(r + race::kWheelPoints + 12 * w));
                race_support_test::call_wheel(m.machine(), r, w);
            }
            m.vec(race_support_test::kPoint, m.vec(r + race::kPosition));
            benchmark::DoNotOptimize(m.machine()
                                         .call()
                                         .u32(race_support_test::kPoint)
                                         .u32(race_support_test::kProjected)
                                         .u32(race_support_test::kMatrixOut)
                                         .call(game::routine::track_grid_query));
        }
    }
}
BENCHMARK(BM_CollisionQueriesOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport report;
    report.label = "collision queries of six vehicles in one frame / the 60 Hz frame";
    report.ours = "BM_CollisionQueriesOneFrame";
    report.reference = bench_support::kFrameBudget60Hz;
    report.figure = bench_support::Figure::real_time;
    report.goal = 0.03;
    return bench_support::run_with_ratios(argc, argv, {report});
}
