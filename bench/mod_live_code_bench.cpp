// Live code of mods against the same MIPS code run by user-mode emulation: the test mods'
// kernels (a CRC, a float matrix product, a byte-code interpreter with a jump table) are made
// into a mod, which the mod system loads and recompiles as a game start does; the same
// program's kernels run under the emulator in one process of many runs, with the start-up of
// a process that runs none taken off. The live code must take at most a third of the
// emulator's time. The kernels built for this machine are timed too, for the ratio to native
// code (no goal).
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/support/emulated_run.h"
#include "bench/support/ratio_report.h"
#include "runtime/base/guest_memory.h"
#include "runtime/mods/base_exports.h"
#include "tests/support/formats/mod_system.h"
#include "tests/support/guest_harness/mips_elf.h"

extern "C" {
// The kernels compiled for this machine from the same source, and what that source imports.
unsigned kernel_crc32(const unsigned char* data, int length);
void kernel_matrix(float* window);
int kernel_bytecode(const unsigned char* program, int steps);
int game_scale(int value) { return value * 3 - 2; }
int provider_twice(int value) { return value * 2 + 1; }
void raise_tick() {}
}

namespace {

constexpr int kRuns = VELKOR_KERNEL_RUNS;
constexpr int kInputBytes = 256;
constexpr std::uint32_t kInputAddress = 0x80400000u;
constexpr std::uint32_t kMatrixAddress = 0x80400200u;

// The inputs the MIPS program makes for itself, made the same way.
struct Inputs {
    std::array<std::uint8_t, kInputBytes> bytes{};
    std::array<float, 48> matrices{};

    Inputs() {
        std::uint32_t seed = 0x2468ACE1u;
        for (std::uint8_t& byte : bytes) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(seed >> 24);
        }
        for (int i = 0; i < 32; ++i) matrices[i] = static_cast<float>(static_cast<int>(bytes[i] % 17u) - 8) / 4.0f;
    }
};

std::uint32_t float_word(float value) {
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

void game_scale_export(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    const auto value = static_cast<std::int32_t>(ctx->r[runtime::kA0]);
    ctx->r[runtime::kV0] = runtime::sign_extend(static_cast<std::uint32_t>(game_scale(value)));
}

// The kernels as a loaded mod: the provider and kernel mods of the program's sections.
class LiveKernels : public test_support::ModSystem {
public:
    LiveKernels() {
        const test_support::MipsElf program = test_support::MipsElf::read(VELKOR_KERNEL_PROGRAM);
        test_support::ElfModSpec provider;
        provider.sections = {".provider_text"};
        test_support::ElfModSpec kernels;
        kernels.sections = {".kernels_text", ".kernels_data", ".kernels_bss"};
        kernels.imports = {{"game_scale", {"*", "game_scale"}}, {"provider_twice", {"provider", "provider_twice"}}};
        kernels.events = {{"raise_tick", "tick"}};
        add_archive("provider.nrm",
                    test_support::code_mod_files(test_support::manifest_of("provider"),
                                                 test_support::mod_code_from_program(program, provider)));
        add_archive("kernels.nrm",
                    test_support::code_mod_files(test_support::manifest_of("kernels", {"provider:1.0.0"}),
                                                 test_support::mod_code_from_program(program, kernels)));
        runtime::register_base_export("game_scale", game_scale_export);
        if (!registry_.scan_mod_folder(mods_folder()).empty()) throw std::runtime_error("a kernel mod did not open");
        registry_.apply_saved_mod_list();
        if (!load().empty()) throw std::runtime_error("the kernel mods did not load");
        crc_ = registry_.get_mod_export("kernels", "kernel_crc32");
        matrix_ = registry_.get_mod_export("kernels", "kernel_matrix");
        bytecode_ = registry_.get_mod_export("kernels", "kernel_bytecode");
        if (crc_ == nullptr || matrix_ == nullptr || bytecode_ == nullptr) {
            throw std::runtime_error("a kernel is not exported");
        }
        const Inputs inputs;
        runtime::copy_to_guest(machine_.rdram(), kInputAddress, inputs.bytes.data(), inputs.bytes.size());
        for (std::size_t i = 0; i < inputs.matrices.size(); ++i) {
            runtime::write_f32(machine_.rdram(), kMatrixAddress + 4 * static_cast<std::uint32_t>(i),
                               inputs.matrices[i]);
        }
        test_support::GuestMachine::reset_to_thread_start(machine_.ctx());
    }

    std::uint32_t run(int runs) {
        std::uint8_t* rdram = machine_.rdram();
        runtime::GuestCpuContext& ctx = machine_.ctx();
        std::uint32_t sum = 0;
        for (int run = 0; run < runs; ++run) {
            ctx.r[runtime::kA0] = runtime::sign_extend(kInputAddress);
            ctx.r[runtime::kA1] = kInputBytes;
            crc_(rdram, &ctx);
            sum += static_cast<std::uint32_t>(ctx.r[runtime::kV0]);
            ctx.r[runtime::kA0] = runtime::sign_extend(kMatrixAddress);
            matrix_(rdram, &ctx);
            ctx.r[runtime::kA0] = runtime::sign_extend(kInputAddress);
            ctx.r[runtime::kA1] = kInputBytes;
            bytecode_(rdram, &ctx);
            sum += static_cast<std::uint32_t>(ctx.r[runtime::kV0]);
            sum ^= runtime::mem_u32(rdram, kMatrixAddress + 4 * static_cast<std::uint32_t>(32 + run % 16));
        }
        return sum;
    }

private:
    runtime::RecompiledFunction crc_ = nullptr;
    runtime::RecompiledFunction matrix_ = nullptr;
    runtime::RecompiledFunction bytecode_ = nullptr;
};

std::uint32_t run_host_kernels(int runs) {
    Inputs inputs;
    std::uint32_t sum = 0;
    for (int run = 0; run < runs; ++run) {
        sum += kernel_crc32(inputs.bytes.data(), kInputBytes);
        kernel_matrix(inputs.matrices.data());
        sum += static_cast<std::uint32_t>(kernel_bytecode(inputs.bytes.data(), kInputBytes));
        sum ^= float_word(inputs.matrices[static_cast<std::size_t>(32 + run % 16)]);
    }
    return sum;
}

using bench_support::EmulatedRun;

// One process of the emulator running `program`.
EmulatedRun run_emulated(const std::string& program) { return bench_support::run_emulated(VELKOR_QEMU_MIPS, program); }

// What the emulated program wrote for its runs: every side must give the same sum.
std::uint32_t expected_sum() {
    static const EmulatedRun reference = run_emulated(VELKOR_KERNEL_PROGRAM);
    if (!reference.good) throw std::runtime_error("the emulated kernel program failed");
    return reference.sum;
}

void BM_LiveKernels(benchmark::State& state) {
    static LiveKernels live;
    std::uint32_t sum = 0;
    for (auto _ : state) sum = live.run(kRuns);
    if (sum != expected_sum()) state.SkipWithError("the live code's sum differs from the emulated program's");
}
BENCHMARK(BM_LiveKernels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmulatedKernels(benchmark::State& state) {
    for (auto _ : state) {
        const EmulatedRun runs = run_emulated(VELKOR_KERNEL_PROGRAM);
        const EmulatedRun start_up = run_emulated(VELKOR_KERNEL_PROGRAM_WITHOUT_RUNS);
        if (!runs.good || !start_up.good || runs.sum != expected_sum()) {
            state.SkipWithError("the emulated kernel program failed");
            break;
        }
        state.SetIterationTime(runs.seconds > start_up.seconds ? runs.seconds - start_up.seconds : 1e-9);
    }
}
BENCHMARK(BM_EmulatedKernels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_HostKernels(benchmark::State& state) {
    std::uint32_t sum = 0;
    for (auto _ : state) {
        sum = run_host_kernels(kRuns);
        benchmark::DoNotOptimize(sum);
    }
    if (sum != expected_sum()) state.SkipWithError("the host kernels' sum differs from the emulated program's");
}
BENCHMARK(BM_HostKernels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const std::string runs = std::to_string(kRuns);
    bench_support::RatioReport emulated;
    emulated.label = "mod kernels, " + runs + " runs: live code / user-mode emulation without its start-up";
    emulated.ours = "BM_LiveKernels";
    emulated.reference = "BM_EmulatedKernels";
    emulated.figure = bench_support::Figure::real_time;
    emulated.goal = 0.33;
    bench_support::RatioReport native;
    native.label = "mod kernels, " + runs + " runs: live code / the kernels built for this machine";
    native.ours = "BM_LiveKernels";
    native.reference = "BM_HostKernels";
    native.figure = bench_support::Figure::real_time;
    return bench_support::run_with_ratios(argc, argv, {emulated, native});
}
