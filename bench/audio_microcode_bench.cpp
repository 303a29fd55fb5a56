// The native audio microcode on the tasks the game submits once its engine runs: blocks of 24
// voices, most of them compressed, at pitches from 0.5 to 2.0 with gain ramps, first without
// and then with the delay line. Each task runs through the RSP run callback exactly as the
// "SP Task Thread" runs it. The reference is the audio itself: a loop that burns one core for
// as long as the task's blocks last at 22050 Hz, so reference time / task time is how many
// times faster than real time one core renders (goal: at least 200). The x_real_time counter
// gives the same figure per case.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

#include "NativeRsp/reciprocal_tables.h"
#include "NativeRsp/rsp_task.h"
#include "bench/support/ratio_report.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_machine.h"
#include "tests/support/sound_command_list.h"

namespace {

using test_support::SoundVoiceEntry;

constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kBlocksPerTask = 4;
constexpr std::uint32_t kVoices = 24;
constexpr double kTaskAudioSeconds = kBlocksPerTask * 192.0 / kRate;

constexpr std::uint32_t kTask = 0x80100000u;
constexpr std::uint32_t kList = 0x80110000u;
constexpr std::uint32_t kState = 0x80120000u;
constexpr std::uint32_t kOutputs = 0x80130000u;
constexpr std::uint32_t kDelayRecord = 0x80140000u;
constexpr std::uint32_t kDelayLine = 0x80150000u;
constexpr std::uint32_t kPcm = 0x80200000u;
constexpr std::uint32_t kCompressed = 0x80300000u;
constexpr std::uint32_t kCompressedFrames = 4000;

void write_samples(std::uint8_t* rdram, std::mt19937& random) {
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::uniform_int_distribution<int> coefficient(-2500, 2500);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint32_t i = 0; i < 16384; ++i)
        runtime::write_u16(rdram, kPcm + 2 * i, static_cast<std::uint16_t>(sample(random)));
    for (std::uint32_t i = 0; i < 128; ++i)
        runtime::write_u16(rdram, kCompressed + 2 * i, static_cast<std::uint16_t>(coefficient(random)));
    for (std::uint32_t i = 0; i < kCompressedFrames * 20; ++i)
        runtime::write_u8(rdram, kCompressed + 0x100 + i, static_cast<std::uint8_t>(byte(random)));
}

// One task of kBlocksPerTask blocks, each with 24 voices: four in five compressed, pitches
// spread over 0.5 to 2.0, random fractions and gain ramps; gain 2 feeds the delay when it is on.
void write_task(std::uint8_t* rdram, bool delay) {
    std::mt19937 random(42);
    write_samples(rdram, random);
    std::uniform_int_distribution<int> fraction(0, 0xFFFF);
    std::uniform_int_distribution<int> gain(0x1000, 0x5000);
    std::uniform_int_distribution<int> step(-0x200, 0x200);
    std::uint32_t delay_record = 0;
    if (delay) {
        delay_record = kDelayRecord;
        test_support::write_sound_delay_effect(rdram, kDelayRecord,
                                               {kDelayLine,
                                                2304,
                                                {{220, 0x8000}, {660, 0x6000}, {1324, 0x4000}, {1800, 0x3000}},
                                                0x8000,
                                                {-2000, 4000, 8000, 16000}});
    }
    for (std::uint32_t b = 0; b < kBlocksPerTask; ++b) {
        std::vector<SoundVoiceEntry> voices;
        for (std::uint32_t v = 0; v < kVoices; ++v) {
            auto pitch = static_cast<std::uint16_t>(0x800 + v * 0x1800 / (kVoices - 1));
            std::uint32_t need = test_support::sound_block_need(pitch);
            std::uint32_t position = 400 * v + b * 192 * pitch / 0x1000;
            SoundVoiceEntry e = v % 5 == 0 ? test_support::pcm_entry_in_ram(kPcm, position, need)
                                           : test_support::compressed_entry_in_ram(kCompressed, position, need);
            e.pitch = pitch;
            e.fraction = static_cast<std::uint16_t>(fraction(random));
            for (std::uint32_t k = 0; k < 3; ++k) {
                e.gain_start[k] = gain(random) << 16;
                e.gain_step[k] = step(random) << 8;
            }
            if (!delay) e.gain_start[2] = e.gain_step[2] = 0;
            voices.push_back(e);
        }
        voices.back().output = kOutputs + 768 * b;
        test_support::write_sound_block(rdram, kList + b * test_support::kSoundBlockRecordBytes,
                                        {static_cast<std::uint16_t>(b), 0, kState, delay_record}, voices);
    }
    test_support::write_sound_task(rdram, kTask, kList, kBlocksPerTask);
}

void run_tasks(benchmark::State& state, bool delay) {
    test_support::GuestMachine machine;
    write_task(machine.rdram(), delay);
    rsp::init_rsp_reciprocal_tables();
    rsp::set_rsp_microcode_selector(rsp::get_rsp_microcode_callback());
    for (auto _ : state) {
        if (!rsp::run_rsp_task(machine.rdram(), kTask)) {
            state.SkipWithError("the task failed");
            break;
        }
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kTaskAudioSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VelkorAudioRspTypical(benchmark::State& state) { run_tasks(state, false); }
void BM_VelkorAudioRspWithDelay(benchmark::State& state) { run_tasks(state, true); }

// As long on one core as the task's audio lasts.
void BM_AudioDurationOnOneCore(benchmark::State& state) {
    const auto ticks = static_cast<std::clock_t>(kTaskAudioSeconds * CLOCKS_PER_SEC);
    for (auto _ : state) {
        std::clock_t end = std::clock() + ticks;
        while (std::clock() < end) {}
    }
}

BENCHMARK(BM_VelkorAudioRspTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VelkorAudioRspWithDelay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioDurationOnOneCore)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
    // A typical task must run at least 200 times faster than the audio it renders, on one core.
    bench_support::RatioReport report;
    report.label = "velkor_audio_rsp, typical task (24 voices, no delay) / its audio's duration on one core";
    report.ours = "BM_VelkorAudioRspTypical";
    report.reference = "BM_AudioDurationOnOneCore";
    report.goal = 1.0 / 200.0;
    return bench_support::run_with_ratios(argc, argv, {report});
}
