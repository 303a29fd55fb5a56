// One race frame's vehicle effects and pace factors on guest memory: vehicle_effects_update over
// a full pool of 100 effects of every kind (attached ones of the four attached types, pulsing
// ones, free ones of every other type, the jittering one among them) and vehicle_pace_update
// for six vehicles, against the same matrix, scale and position updates on native structs.
// The goal is a share of the frame: at most 1 % of 16.7 ms, which the time per frame shows.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "bench/support/ratio_report.h"
#include "game/core_services/effect_particles.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/pace_factors.h"
#include "game/flow/vehicle_effect_update.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace item = game::effect_particle;

// One frame at 60 Hz is 1e6 / 60 = 16666.7 us. It feeds only the goal line that main prints, where
// 1 % of it comes out as 167 us.
constexpr double kFrameMicroseconds = 1e6 / 60.0;
// Both benchmarks size their effect list from this count. With types taken as i % 16, 100 effects
// give types 0 to 3 seven entries each and the other twelve types six each: 28 attached, 6 of type
// 5 and 66 others.
constexpr std::uint32_t kEffects = 100;

// The type goes in from bit 17 up, and bit 0x10 is added for types 0 to 3. The shift binds tighter
// than the |, so i = 18 gives type 2 and 0x10 | 0x40000 = 0x40010, while i = 5 gives 0xA0000
// without the extra bit.
std::uint32_t kind_flags(std::uint32_t i) {
    const std::uint32_t type = i % 16;
    return (type < 4 ? 0x10u : 0u) | type << 17;
}

// Fills guest memory once, before the timed loop. Nothing puts it back between iterations, so the
// values have to hold up over any number of frames.
void set_up(test_support::GuestMachine& machine) {
    std::uint8_t* rdram = machine.rdram();
    test_support::GuestMachine::register_rows(game::vehicle_effect_update_rows());
    test_support::GuestMachine::register_rows(game::pace_factor_rows());
    test_support::GuestMachine::register_rows(game::scene_node_rows());
    test_support::GuestMachine::register_rows(game::vector_math_rows());
    // Ten consecutive floats, 0.01 to 0.10.
    for (std::uint32_t k = 0; k < 10; ++k) write_f32(rdram, game::kEffectTuning + 4 * k, 0.01f * (k + 1));
    // The second of the four floats is 400 and the others are 0.5, the same figures that the
    // native pace blend has written into its formulas. Change both together or the two sides stop
    // doing the same work.
    for (std::uint32_t k = 0; k < 4; ++k) write_f32(rdram, game::kPaceTuning + 4 * k, k == 1 ? 400.0f : 0.5f);
    write_f32(rdram, game::g_frame_seconds.address, 1.0f / 60.0f);
    write_u8(rdram, game::g_ram_expanded.address, 1);
    write_u16(rdram, game::g_player_count.address, 2);
    write_u8(rdram, game::g_pace_mode.address, 2);
    for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
        const std::uint32_t vehicle = game::vehicle_record(v), race = game::vehicle_race_record(v);
        write_u16(rdram, vehicle + game::vehicle::kSpeed, 400);
        // Components 0 and 2 are 3 and 4, so with a zero middle component the speed is 5 and a
        // direction can be had by dividing by it. The native vehicles start with the same {3, 0,
        // 4}.
        write_f32(rdram, vehicle + game::vehicle::kVelocity, 3.0f);
        write_f32(rdram, vehicle + game::vehicle::kVelocity + 8, 4.0f);
        // Progress is spread from 0 to 500 in steps of 100, so the gaps to the leader fall on both
        // sides of the 400 in the tuning.
        write_f32(rdram, vehicle + game::vehicle::kProgress, 100.0f * v);
        write_u8(rdram, vehicle + game::vehicle::kOwnView, static_cast<std::uint8_t>(v % 4));
        for (std::uint32_t t = 0; t < 4; ++t) write_u16(rdram, race + game::race::kSurfaces + 2 * t, 2);
        write_u8(rdram, race + game::race::kOutOfPlay, 1);
        write_u16(rdram, race + game::race::kActive, 1);
        write_u8(rdram, race + game::race::kDriverKind, 2);
        write_f32(rdram, race + game::race::kPaceFactor, 1.0f);
    }
    // The word at 0x10 of the pool holds the address of the first effect, and the effects are then
    // chained from there.
    write_u32(rdram, game::g_effect_particle_pool.address + 0x10, game::g_effect_particles.address);
    for (std::uint32_t i = 0; i < kEffects; ++i) {
        const std::uint32_t e = game::g_effect_particles.address + game::kEffectParticleSize * i;
        // The first word of an effect links to the next one. The last gets 0 to end the chain:
        // entry 98 points to entry 99, and entry 99 holds 0.
        write_u32(rdram, e, i + 1 < kEffects ? e + game::kEffectParticleSize : 0);
        // Effect i owns scene node i, the same node whose scale is set to 1 at the end of this
        // loop body.
        write_u32(rdram, e + item::kNode, i);
        write_u32(rdram, e + item::kKind, kind_flags(i));
        write_u16(rdram, e + item::kVehicle, static_cast<std::uint16_t>(i % game::kVehicleCount));
        // A lifetime this long keeps the pool at 100 effects, however many iterations the library
        // chooses to run.
        write_f32(rdram, e + item::kLifetime, 1e9f);
        write_f32(rdram, e + item::kVelocity, 0.5f);
        write_f32(rdram, game::scene_node_address(static_cast<std::int32_t>(i)) + game::scene_node::kScale, 1.0f);
    }
}

// The machine is built and filled outside the timed loop. One iteration is one frame: the effects
// first, then the pace factors.
void BM_VehicleEffectsAndPace(benchmark::State& state) {
    test_support::GuestMachine machine;
    set_up(machine);
    for (auto _ : state) {
        machine.call().call(game::routine::vehicle_effects_update);
        machine.call().call(game::routine::vehicle_pace_update);
        benchmark::DoNotOptimize(machine.rdram());
    }
}
BENCHMARK(BM_VehicleEffectsAndPace)->Unit(benchmark::kMicrosecond);

// The same updates on native structs: the direction matrix and its scale of the attached
// effects, the pulsing effects' placement, the free effects' drift and growth, the pace blend.
struct NativeEffect {
    // Three rows of three: a horizontal side vector, the up vector and the direction of travel.
    std::array<float, 9> matrix;
    std::array<float, 3> position, velocity;
    float scale, life;
    std::uint32_t type, vehicle;
};
// The loop changes only pace. Progress and velocity stay as they were set, so the same branches
// are taken in each iteration.
struct NativeVehicle {
    std::array<float, 3> position, velocity, right, up, forward;
    float progress, pace;
};

void BM_NativeStructs(benchmark::State& state) {
    std::array<NativeEffect, kEffects> effects{};
    std::array<NativeVehicle, game::kVehicleCount> vehicles{};
    // The i % 6 becomes an index into vehicles, so the 6 must not exceed kVehicleCount.
    for (std::uint32_t i = 0; i < kEffects; ++i) effects[i] = {{}, {}, {0.5f, 0, 0}, 1.0f, 1e9f, i % 16, i % 6};
    for (std::uint32_t v = 0; v < vehicles.size(); ++v) {
        vehicles[v] = {{}, {3, 0, 4}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 100.0f * v, 1.0f};
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (NativeEffect& e : effects) {
            const NativeVehicle& v = vehicles[e.vehicle];
            if (e.type < 4) {
                // The divisions by length and side need a vehicle that moves and does not move
                // straight up or down. The fixed velocity {3, 0, 4} gives length 5, direction
                // (0.6, 0, 0.8) and side 1.
                const float length = std::sqrt(v.velocity[0] * v.velocity[0] + v.velocity[1] * v.velocity[1] +
                                               v.velocity[2] * v.velocity[2]);
                const float x = v.velocity[0] / length, y = v.velocity[1] / length, z = v.velocity[2] / length;
                const float side = std::sqrt(x * x + z * z);
                e.matrix = {z / side, 0, -x / side, 0, 0, 0, x, y, z};
                // Row 1 is the cross product of row 2 and row 0. For direction (0.6, 0, 0.8), row
                // 0 is (0.8, 0, -0.6) and row 1 becomes (0, 1, 0).
                e.matrix[3] = y * e.matrix[2] - z * e.matrix[1];
                e.matrix[4] = z * e.matrix[0] - x * e.matrix[2];
                e.matrix[5] = x * e.matrix[1] - y * e.matrix[0];
                // Scaling has to come after the cross product. If row 0 were scaled first, row 1
                // would carry the 0.75 twice.
                for (float& m : e.matrix) m *= 0.75f;
                // For attached effects, velocity serves as an offset from the vehicle, with 1.25
                // more in height.
                for (int k = 0; k < 3; ++k) e.position[k] = v.position[k] + e.velocity[k] + (k == 1 ? 1.25f : 0.0f);
            } else if (e.type == 5) {
                e.scale += 0.01f;
                // Here velocity is an offset in the vehicle's own axes: component 0 along right,
                // component 2 along forward, plus 2 along up. With {0.5, 0, 0} and a vehicle at
                // the origin, the effect lands at (0.5, 2, 0).
                for (int k = 0; k < 3; ++k)
                    e.position[k] =
                        v.position[k] + v.right[k] * e.velocity[0] + v.forward[k] * e.velocity[2] + v.up[k] * 2.0f;
            } else {
                // Floats near 1e9 are 64 apart, so taking off 1/60 rounds back to the same value.
                // The subtraction is still carried out, and no effect runs out of life.
                e.life -= dt;
                e.scale += 0.02f;
                for (int k = 0; k < 3; ++k) e.position[k] += e.velocity[k] * dt;
            }
        }
        float lead = vehicles[0].progress;
        for (const NativeVehicle& v : vehicles) lead = v.progress > lead ? v.progress : lead;
        for (NativeVehicle& v : vehicles) {
            const float behind = lead - v.progress;
            // Vehicle 0 is 500 behind and gets the cap of 1.5. Vehicle 1, exactly 400 behind,
            // reaches 1.5 through the formula, and the leader gets 1.0.
            const float target = behind > 400.0f ? 1.5f : 1.0f + behind * 0.5f / 400.0f;
            // Half of the old pace remains in each frame, so vehicle 0 goes 1.0, 1.25, 1.375 and
            // on towards 1.5.
            v.pace = 0.5f * v.pace + 0.5f * target;
        }
        // Tells the compiler that the arrays are read, so it cannot drop the loop's stores as
        // unused.
        benchmark::DoNotOptimize(effects.data());
        benchmark::DoNotOptimize(vehicles.data());
    }
}
BENCHMARK(BM_NativeStructs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "vehicle effects and pace, one race frame / the same updates on native structs";
    report.ours = "BM_VehicleEffectsAndPace";
    report.reference = "BM_NativeStructs";
    // The result is kept so that the goal line can follow the reports. That line only informs and
    // does not alter the exit code.
    const int result = bench_support::run_with_ratios(argc, argv, {report});
    std::printf("goal: vehicle effects and pace at most 1 %% of a %.1f us frame (%.0f us)\n", kFrameMicroseconds,
                0.01 * kFrameMicroseconds);
    return result;
}
