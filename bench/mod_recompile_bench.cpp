// Recompiling a mod as it loads: a mod of about 256 KiB of code (the test mods' kernels, their
// sections repeated) is recompiled into live code, against a pass that only decodes the same
// instructions. The goal is at most 500 microseconds of one core per KiB of code; the time
// against the decode pass is printed beside it (no goal).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include "bench/support/ratio_report.h"
#include "runtime/mods/mod_code_handle.h"
#include "runtime/recompiler/mips_decoder.h"
#include "runtime/recompiler/symbol_file.h"
#include "tests/support/formats/mod_builder.h"
#include "tests/support/guest_harness/mips_elf.h"

namespace {

constexpr std::size_t kTargetBytes = 256 * 1024;
constexpr double kSecondsPerKiB = 500e-6;

// The kernels' sections repeated until their code reaches kTargetBytes. Every copy keeps the
// addresses it was linked at, and its relocations point into its own copy.
recompiler::RecompilerContext large_mod() {
    const test_support::MipsElf program = test_support::MipsElf::read(VELKOR_KERNEL_PROGRAM);
    test_support::ElfModSpec spec;
    spec.sections = {".kernels_text", ".kernels_data", ".kernels_bss"};
    spec.imports = {{"game_scale", {"*", "game_scale"}}, {"provider_twice", {"provider", "provider_twice"}}};
    spec.events = {{"raise_tick", "tick"}};
    const test_support::ModCode one = test_support::mod_code_from_program(program, spec);
    test_support::SymbolFileSpec symbols = one.symbols;
    symbols.sections.clear();
    std::vector<std::uint8_t> binary;
    const std::size_t per_copy = one.symbols.sections.size();
    std::size_t code_bytes = 0;
    for (std::size_t copy = 0; code_bytes < kTargetBytes; ++copy) {
        for (const test_support::SymbolFileSpec::Section& section : one.symbols.sections) {
            test_support::SymbolFileSpec::Section moved = section;
            while (binary.size() % 16 != 0) binary.push_back(0);
            moved.rom_offset = static_cast<std::uint32_t>(binary.size());
            binary.insert(binary.end(), one.binary.begin() + section.rom_offset,
                          one.binary.begin() + section.rom_offset + section.size);
            for (test_support::SymbolFileSpec::Relocation& relocation : moved.relocations) {
                const std::uint32_t target = relocation.target_section;
                if (target == test_support::kImportTarget || target == test_support::kEventTarget ||
                    (target & test_support::kLocalSection) == 0) {
                    continue;
                }
                relocation.target_section += static_cast<std::uint32_t>(copy * per_copy);
            }
            for (const test_support::SymbolFileSpec::Function& function : section.functions) {
                code_bytes += function.size;
            }
            symbols.sections.push_back(std::move(moved));
        }
    }
    symbols.exports.clear();
    recompiler::RecompilerContext context;
    const std::vector<std::uint8_t> file = test_support::write_symbol_file(symbols);
    const recompiler::SymbolFileStatus status = recompiler::parse_mod_symbol_file(file, binary, {}, context);
    if (status != recompiler::SymbolFileStatus::Ok) {
        std::fflush(stdout);
        throw std::runtime_error("the large mod's symbol file does not read: status " +
                                 std::to_string(static_cast<int>(status)));
    }
    // As the loader does: the recompiler reads jump tables from the image and calls through
    // the game's sections' run-time addresses.
    context.rom = std::move(binary);
    context.relocatable_reference_sections = true;
    return context;
}

const recompiler::RecompilerContext& mod() {
    static const recompiler::RecompilerContext context = [] {
        recompiler::configure_mips_decoder();
        return large_mod();
    }();
    return context;
}

double code_kib(const recompiler::RecompilerContext& context) {
    std::size_t words = 0;
    for (const recompiler::FunctionInfo& function : context.functions) words += function.words.size();
    return static_cast<double>(words * 4) / 1024.0;
}

void BM_RecompileMod(benchmark::State& state) {
    const recompiler::RecompilerContext& context = mod();
    const runtime::mods::CodeHandleInputs inputs = runtime::mods::runtime_code_handle_inputs(0);
    for (auto _ : state) {
        runtime::mods::LiveRecompilerCodeHandle handle(context, inputs, {}, {}, {}, false);
        if (!handle.is_loaded()) {
            state.SkipWithError("the large mod did not recompile");
            break;
        }
    }
    state.counters["KiB"] = code_kib(context);
}
BENCHMARK(BM_RecompileMod)->Unit(benchmark::kMillisecond);

void BM_DecodeMod(benchmark::State& state) {
    const recompiler::RecompilerContext& context = mod();
    for (auto _ : state) {
        std::size_t valid = 0;
        for (const recompiler::FunctionInfo& function : context.functions) {
            std::uint32_t vram = function.vram;
            for (std::uint32_t word : function.words) {
                valid += recompiler::Instruction(__builtin_bswap32(word), vram).is_valid() ? 1 : 0;
                vram += 4;
            }
        }
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(BM_DecodeMod)->Unit(benchmark::kMillisecond);

// As long on one core as the goal allows for the mod's code.
void BM_BudgetOnOneCore(benchmark::State& state) {
    const auto ticks = static_cast<std::clock_t>(kSecondsPerKiB * code_kib(mod()) * CLOCKS_PER_SEC);
    for (auto _ : state) {
        const std::clock_t end = std::clock() + ticks;
        while (std::clock() < end) {}
    }
}
BENCHMARK(BM_BudgetOnOneCore)->Unit(benchmark::kMillisecond)->MinTime(0.2);

bench_support::RatioReport budget_report() {
    bench_support::RatioReport report;
    report.label = "recompiling a ~256 KiB mod / 500 us of one core per KiB";
    report.ours = "BM_RecompileMod";
    report.reference = "BM_BudgetOnOneCore";
    report.goal = 1.0;
    return report;
}

// Also prints the time per KiB.
class RecompileReporter : public bench_support::RatioReporter {
public:
    using RatioReporter::RatioReporter;
    void Finalize() override {
        RatioReporter::Finalize();
        const bench_support::Comparison c = collector().compare(budget_report());
        if (!c.ours.median) return;
        std::printf("recompiling: %.1f us per KiB of code (goal 500)\n", *c.ours.median * 1e6 / code_kib(mod()));
    }
};

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport decode;
    decode.label = "recompiling a ~256 KiB mod / decoding its instructions only";
    decode.ours = "BM_RecompileMod";
    decode.reference = "BM_DecodeMod";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecompileReporter reporter({budget_report(), decode});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
