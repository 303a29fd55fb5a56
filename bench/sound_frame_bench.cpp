// The audio frame routine for one retrace at 22050 Hz (two 192-frame blocks) with 32 voices
// playing (formats 0 and 3, samples in RAM and on the cartridge, short and long loops,
// pitches from 0.5 to 2.0) and a song ticking on 16 slots, against a bare loop that writes
// the same command-list bytes into guest memory in the same run. The figure of merit is the
// audio time one call renders over the CPU time it takes: a multiple of real time.
//
// The game's operations answer at once: a DMA list is reported done without moving data (the
// samples' values do not change the engine's work) and a task is neither copied nor run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "runtime/os/message_queue.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace {

using sound_test::SoundMachine;
using sound_test::VoiceSpec;

constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kVoices = 32;
constexpr std::uint32_t kBlocksPerRetrace = 2;
constexpr double kAudioSecondsPerRetrace = kBlocksPerRetrace * 192.0 / kRate;
constexpr std::uint32_t kQuickOperations = 0x80F20000u;
constexpr std::uint32_t kSampleBytes = 0x20000;

// An engine with its voices and a song, answering the game's operations at once.
class Scene {
public:
    Scene() : dma_done_(kQuickOperations), submit_(kQuickOperations + 4), wait_(kQuickOperations + 8) {
        machine_.start_engine(kVoices, kRate);
        dma_done_.on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            guestos::send_message(rdram, runtime::arg_u32(rdram, ctx, 2), 0, guestos::kMessageNoBlock);
        });
        using C = game::SoundEngineConfig;
        const std::uint32_t config = game::g_sound_engine_config_data.address;
        runtime::write_u32(rdram(), config + C::kStartDmaList, kQuickOperations);
        runtime::write_u32(rdram(), config + C::kSubmitTask, kQuickOperations + 4);
        runtime::write_u32(rdram(), config + C::kWaitTask, kQuickOperations + 8);
        start_voices();
        start_song();
        // The first call only notes the ring's position; a few more fill the caches.
        for (int i = 0; i < 8; ++i) retrace();
        const std::vector<std::uint8_t> list = machine_.last_rendered_list();
        if (list.size() < 2 || ((list[0] << 8) | list[1]) != kVoices) throw std::runtime_error("A voice is silent.");
    }

    void retrace() {
        queued_ = (queued_ + kBlocksPerRetrace) % runtime::mem_u16(rdram(), game::g_sound_out_count.address);
        machine_.frame(queued_);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    SoundMachine& machine() { return machine_; }

private:
    void start_voices() {
        const std::uint32_t ram_sample = machine_.allocate(kSampleBytes);
        machine_.cartridge().assign(kSampleBytes, 0);
        for (std::uint32_t v = 0; v < kVoices; ++v) {
            const bool cartridge = (v & 1) != 0;
            const std::uint8_t format = (v & 2) != 0 ? 3 : 0;
            const bool short_loop = (v & 4) != 0;
            VoiceSpec spec{cartridge ? sound_test::kCartridgeBase : ram_sample};
            spec.format = format;
            spec.start = 37 * v;
            spec.loop_start = 1000 + 13 * v;
            spec.loop_length = short_loop ? 700 + 11 * v : 40000;
            spec.end = spec.loop_start + spec.loop_length;
            // Pitches from 0.5 (0x800) to 2.0 (0x2000) in even steps.
            spec.pitch = static_cast<std::uint16_t>(0x800 + (0x1800 * v) / (kVoices - 1));
            machine_.start_voice(v, spec);
        }
    }

    void start_song() {
        test_support::SongSpec song;
        for (std::uint32_t s = 0; s < 16; ++s) {
            test_support::PatternListEntrySpec loop{4000, 0xFFFE};
            loop.jump = 0;
            song.slots[s] = {{0, static_cast<std::uint16_t>(s % 4)}, loop};
            song.channels[s] = static_cast<std::uint8_t>(s);
        }
        for (std::uint32_t p = 0; p < 4; ++p) {
            test_support::SongEvents events;
            for (int n = 0; n < 80; ++n) {
                events.note(static_cast<std::uint16_t>(24 + 6 * p), static_cast<std::uint8_t>(40 + (n * 7 + p) % 40),
                            100, 30);
                if (n % 8 == 0) events.controller(0, 7, static_cast<std::uint8_t>(60 + n % 60));
            }
            events.end(0);
            test_support::ControllerStream bend;
            for (int i = 0; i < 100; ++i) bend.item(40, (i % 2) != 0 ? 300 : -300, true);
            bend.end();
            song.patterns.push_back({events, bend.bytes(), {}});
        }
        test_support::GuestImage image(machine_.allocate(0x8000));
        const std::uint32_t address = test_support::write_song(image, song);
        // One program record: every program plays reference 1.
        const std::uint32_t programs = image.here();
        image.u32(1);
        image.u8(255);
        image.u8(0);
        image.u16(0);
        image.u32(0);
        image.u8(255);
        image.u8(255);
        image.u16(0);
        image.write_to(rdram());
        const auto handle = static_cast<std::int32_t>(
            machine_.call().u32(programs).u32(programs).u32(0).u32(address).u32(0).call(game::sound_player_start));
        if (handle < 0) throw std::runtime_error("The song did not start.");
    }

    SoundMachine machine_;
    test_support::FakeGuestFunction dma_done_;
    test_support::FakeGuestFunction submit_;
    test_support::FakeGuestFunction wait_;
    std::uint32_t queued_ = 0;
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_SoundFrameRoutine(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.retrace();
        benchmark::DoNotOptimize(s.rdram());
    }
    if (s.machine().last_rendered_count() != kBlocksPerRetrace)
        throw std::runtime_error("A call rendered no 2 blocks.");
}
BENCHMARK(BM_SoundFrameRoutine)->Unit(benchmark::kMicrosecond);

// The same number of command-list bytes, taken from a call of the routine, written word by
// word into the same guest memory.
void BM_BareRecordWriting(benchmark::State& state) {
    Scene& s = scene();
    s.retrace();
    const std::vector<std::uint8_t> list = s.machine().last_rendered_list();
    std::vector<std::uint32_t> words(list.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = (static_cast<std::uint32_t>(list[4 * i]) << 24) |
                   (static_cast<std::uint32_t>(list[4 * i + 1]) << 16) |
                   (static_cast<std::uint32_t>(list[4 * i + 2]) << 8) | list[4 * i + 3];
    }
    const std::uint32_t target = runtime::mem_u32(s.rdram(), game::g_sound_lists.address);
    for (auto _ : state) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            runtime::write_u32(s.rdram(), target + 4 * static_cast<std::uint32_t>(i), words[i]);
        }
        benchmark::DoNotOptimize(s.rdram());
    }
}
BENCHMARK(BM_BareRecordWriting)->Unit(benchmark::kMicrosecond);

// The frame routine is held to real time (at least 200 times faster than the audio of a
// retrace); the bare writing of the same bytes is its reference for the ratio.
bench_support::RatioReport frame_report() {
    bench_support::RatioReport report;
    report.label = "frame routine (32 voices, a song) / bare writing of its records";
    report.ours = "BM_SoundFrameRoutine";
    report.reference = "BM_BareRecordWriting";
    return report;
}

class SoundFrameReporter : public bench_support::RatioReporter {
public:
    using RatioReporter::RatioReporter;
    void Finalize() override {
        RatioReporter::Finalize();
        const std::optional<double> seconds = collector().compare(frame_report()).ours.median;
        if (!seconds || *seconds <= 0) return;
        std::printf("frame routine: %.1f us per retrace, %.0fx real time (goal 200x)\n", *seconds * 1e6,
                    kAudioSecondsPerRetrace / *seconds);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SoundFrameReporter reporter({frame_report()});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
