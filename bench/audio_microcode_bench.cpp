// The audio microcode on a typical frame's task, now the audio program run instruction by
// instruction: blocks of 24 voices, four in five ADPCM, with gains on all three buses, first
// without and then with the delay line. The program is the tests' synthetic audio program,
// which does what the game's program does per block (the flow, ADPCM decoding, mixing, the
// delay line, the output) with its own arithmetic; each task runs through the RSP run callback
// exactly as the "SP Task Thread" runs it. The reference is the audio itself: a loop that
// burns one core for as long as the task's blocks last at 22050 Hz, so task time / reference
// time is the share of one core the audio takes (goal: at most 0.03). The counters give the
// same as x_real_time and the instructions executed per second of host time.
#include <cstdint>
#include <ctime>
#include <memory>
#include <random>

#include "NativeRsp/reciprocal_tables.h"
#include "NativeRsp/rsp_task.h"
#include "NativeRsp/rsp_unit.h"
#include "NativeRsp/velkor_audio.h"
#include "bench/support/ratio_report.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/sound_command_list.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"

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
constexpr std::uint32_t kAdpcm = 0x80300000u;
constexpr std::uint32_t kTables = 0x80380000u;
constexpr std::uint32_t kAdpcmVoiceBytes = 112;

void write_sources(std::uint8_t* rdram, std::mt19937& random) {
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::uniform_int_distribution<int> coefficient(-2, 2);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint32_t i = 0; i < 16384; ++i)
        runtime::write_u16(rdram, kPcm + 2 * i, static_cast<std::uint16_t>(sample(random)));
    for (std::uint32_t i = 0; i < 4 * 128; ++i)
        runtime::write_u16(rdram, kTables + 2 * i, static_cast<std::uint16_t>(coefficient(random)));
    for (std::uint32_t i = 0; i < kBlocksPerTask * kVoices * kAdpcmVoiceBytes; ++i)
        runtime::write_u8(rdram, kAdpcm + i, static_cast<std::uint8_t>(byte(random)));
}

// One task of kBlocksPerTask blocks, each with 24 voices: four in five ADPCM (predictor tables
// shared four ways), random gains; gain 2 feeds the delay when it is on.
void write_task(std::uint8_t* rdram, bool delay) {
    std::mt19937 random(42);
    write_sources(rdram, random);
    std::uniform_int_distribution<int> gain(0x1000, 0x5000);
    std::uint32_t delay_record = 0;
    if (delay) {
        delay_record = kDelayRecord;
        test_support::write_sound_delay_effect(rdram, kDelayRecord, {kDelayLine, 2304, {{660, 0x6000}}, 0x4000});
    }
    runtime::write_u32(rdram, kState + 256, 0x7FFF);
    runtime::write_u32(rdram, kState + 260, 0x7FFF);
    for (std::uint32_t b = 0; b < kBlocksPerTask; ++b) {
        std::vector<SoundVoiceEntry> voices;
        for (std::uint32_t v = 0; v < kVoices; ++v) {
            std::uint32_t voice = b * kVoices + v;
            SoundVoiceEntry e = v % 5 == 0 ? test_support::pcm_entry_in_ram(kPcm, 400 * v + 192 * b, 192)
                                           : test_support::adpcm_entry_in_ram(kTables + 256 * (v % 4),
                                                                              kAdpcm + kAdpcmVoiceBytes * voice);
            for (std::uint32_t k = 0; k < 3; ++k) e.gain_start[k] = gain(random) << 16;
            if (!delay) e.gain_start[2] = 0;
            voices.push_back(e);
        }
        voices.back().output = kOutputs + 768 * b;
        test_support::write_sound_block(rdram, kList + b * test_support::kSoundBlockRecordBytes,
                                        {static_cast<std::uint16_t>(b), 0, kState, delay_record}, voices);
    }
    test_support::write_sound_task(rdram, kTask, kList, kBlocksPerTask);
    test_support::write_audio_program(rdram, test_support::synthetic_audio_program());
}

// The instructions one task executes: the same task on a unit of the bench's own, loaded as the
// task runner loads it.
std::uint64_t instructions_per_task(std::uint8_t* rdram) {
    auto dmem = std::make_unique<rsp::Dmem>();
    auto imem = std::make_unique<rsp::Imem>();
    for (std::uint32_t i = 0; i < 64; i += 4) dmem->write_u32(0xFC0 + i, runtime::mem_u32(rdram, kTask + i));
    rsp::rsp_dma_read(*dmem, rdram, 0, runtime::mem_u32(rdram, kTask + 0x18), 0xF7F);
    rsp::rsp_dma_read(*imem, rdram, 0, runtime::mem_u32(rdram, kTask + 0x10), rsp::kImemSize - 1);
    auto unit = std::make_unique<rsp::RspUnit>(rdram, *dmem, *imem);
    return rsp::run_rsp_program(*unit, rsp::kAudioProgramEntry, rsp::kAudioInstructionBound).executed;
}

void run_tasks(benchmark::State& state, bool delay) {
    test_support::GuestMachine machine;
    write_task(machine.rdram(), delay);
    rsp::init_rsp_reciprocal_tables();
    rsp::set_rsp_microcode_selector(rsp::get_rsp_microcode_callback());
    const std::uint64_t instructions = instructions_per_task(machine.rdram());
    for (auto _ : state) {
        if (!rsp::run_rsp_task(machine.rdram(), kTask)) {
            state.SkipWithError("the task failed");
            break;
        }
    }
    auto iterations = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(kTaskAudioSeconds * iterations, benchmark::Counter::kIsRate);
    state.counters["instructions_per_second"] =
        benchmark::Counter(static_cast<double>(instructions) * iterations, benchmark::Counter::kIsRate);
    state.counters["instructions_per_task"] = static_cast<double>(instructions);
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
    // A typical task, run instruction by instruction, must take at most 3% of one core.
    bench_support::RatioReport report;
    report.label = "velkor_audio_rsp, typical task (24 voices, no delay) / its audio's duration on one core";
    report.ours = "BM_VelkorAudioRspTypical";
    report.reference = "BM_AudioDurationOnOneCore";
    report.goal = 0.03;
    return bench_support::run_with_ratios(argc, argv, {report});
}
