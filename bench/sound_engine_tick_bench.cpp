// The sound engine's instance tick with 32 instances running scripts (waits on the musical
// grid, loops, variable arithmetic, modulation route terms and level ramps) while group and
// single-slot fader ramps run, against copying the same 32 instance records in guest memory
// in the same run. The figure of merit is the time one tick serves (384 samples at 22050 Hz)
// over the CPU time it takes: a multiple of real time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "game/sound/engine_instances.h"
#include "game/sound/fader_ramps.h"
#include "game/sound/instance_start.h"
#include "game/sound/instance_tick.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_registries.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_script_writer.h"

namespace {

namespace script = test_support::script;
using test_support::shared_variable;

constexpr std::uint32_t kInstances = 32;
constexpr std::uint32_t kTickStep = 4456;  // 1/256 ms: 384 samples at 22050 Hz
constexpr double kSecondsPerTick = kTickStep / 256.0 / 1000.0;
constexpr std::uint32_t kTempo120 = 120 * 0x3000 / 240;

class Scene {
public:
    Scene() {
        machine_.start_engine(kInstances);
        runtime::write_u32(rdram(), game::g_sound_tick_step.address, kTickStep);
        runtime::write_u32(rdram(), game::g_sound_tempo_table.address + 4 * 8, kTempo120);
        const std::vector<test_support::ScriptCommandBytes> commands = {
            script::raw(64, 0x01, 0x00, 1),            // a route term
            script::raw(15, 0, 0, 100, 0, 200, 1, 0),  // a level ramp
            script::value_add(shared_variable(0), shared_variable(0), 1),
            script::value_operation(2, test_support::instance_variable(1), shared_variable(0)),
            script::wait_ticks(24),
            script::loop(0xFFFF, 2),
        };
        test_support::GuestImage image(machine_.allocate(8 * static_cast<std::uint32_t>(commands.size()) + 8));
        const std::uint32_t address = test_support::write_script(image, commands);
        image.write_to(rdram());
        machine_.call().u32(1).u32(address).u32(0).call(game::sound_registry0_add);
        for (std::uint32_t i = 0; i < kInstances; ++i) {
            game::InstanceStart s;
            s.word = (1u << 16) | 0xFFu;
            s.note = static_cast<std::uint8_t>(40 + i);
            s.level = 100;
            s.pan = 64;
            s.fader_code = static_cast<std::uint8_t>(i % 24);
            if (game::start_instance(rdram(), &machine_.ctx(), s) == game::kNoHandle) {
                throw std::runtime_error("An instance did not start.");
            }
        }
        tick();
    }

    void tick() {
        // Keep ramps running on every slot.
        if (ticks_++ % 64 == 0) {
            game::ramp_main_level(rdram(), static_cast<std::uint32_t>(ticks_ % 127), 2000, 255, 0, 0);
            for (std::uint8_t n = 0; n < 24; ++n) game::ramp_second_level(rdram(), 60, 1500, n);
        }
        game::tick_instances(rdram(), &machine_.ctx());
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

private:
    sound_test::SoundMachine machine_;
    std::uint64_t ticks_ = 0;
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_SoundInstanceTick(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.tick();
        benchmark::DoNotOptimize(s.rdram());
    }
    for (std::uint32_t i = 0; i < kInstances; ++i) {
        if (runtime::mem_u32(s.rdram(), game::engine_instance(i) + game::SoundEngineInstance::kScript) == 0) {
            throw std::runtime_error("An instance ended.");
        }
    }
}
BENCHMARK(BM_SoundInstanceTick)->Unit(benchmark::kMicrosecond);

// The 32 instance records, copied word by word to a second place in guest memory.
void BM_InstanceRecordCopy(benchmark::State& state) {
    Scene& s = scene();
    const std::uint32_t from = game::engine_instance(0);
    const std::uint32_t to = sound_test::kEngineArena + 0x100000u;
    const std::uint32_t words = game::SoundEngineInstance::kSize * kInstances / 4;
    for (auto _ : state) {
        for (std::uint32_t w = 0; w < words; ++w) {
            runtime::write_u32(s.rdram(), to + 4 * w, runtime::mem_u32(s.rdram(), from + 4 * w));
        }
        benchmark::DoNotOptimize(s.rdram());
    }
}
BENCHMARK(BM_InstanceRecordCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The engine tick of 32 scripted instances with their faders ramping, against copying the
    // same instance records word by word: how much the tick costs beyond touching its records.
    bench_support::RatioReport report;
    report.label = "sound engine tick, 32 scripted instances / copying their records";
    report.ours = "BM_SoundInstanceTick";
    report.reference = "BM_InstanceRecordCopy";
    const int result = bench_support::run_with_ratios(argc, argv, {report});
    std::printf("a tick has %.0f us of real time (one engine tick at the driver's rate)\n", kSecondsPerTick * 1e6);
    return result;
}
