// The guest inflater against zlib's inflate on the same raw DEFLATE streams in the same run.
// Both decode from memory into a buffer; the guest one goes through mem_inflate, with its
// tables in the work area and its output written into guest memory. Each benchmark checks
// every output byte against the original data once its timing loop is done.
//
// Streams (argument of each benchmark):
//   0  the bench stream: fabricated code the size of the main game section;
//   1  the largest stream the tests decode: the main-section code image of the synthetic ROM;
//   2  the mixed corpus the tests decode at every zlib setting (code, text, runs, random bytes).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "game/system/decoders/rom_inflate.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace {

constexpr std::uint32_t kSource = 0x80500000u;
constexpr std::uint32_t kDestination = 0x80100000u;
constexpr std::uint32_t kWorkArea = 0x80600000u;

struct Corpus {
    const char* name;
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> stream;
};

Corpus make_corpus(const char* name, std::vector<std::uint8_t> plain) {
    std::vector<std::uint8_t> stream = test_support::raw_deflate(plain);
    return {name, std::move(plain), std::move(stream)};
}

const std::array<Corpus, 3>& corpora() {
    static const std::array<Corpus, 3> all{
        make_corpus("bench stream", test_support::fabricated_code(test_support::SyntheticRom::kMainSection.size, 1)),
        make_corpus("main-section code image",
                    test_support::fabricated_code_image(test_support::SyntheticRom::kMainSection.size, 1)),
        make_corpus("mixed corpus", test_support::mixed_corpus()),
    };
    return all;
}

void heap_alloc(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, kWorkArea); }
void heap_free(std::uint8_t*, runtime::GuestCpuContext*) {}

void finish(benchmark::State& state, const Corpus& corpus, bool identical) {
    if (!identical) state.SkipWithError("The output differs from the original data.");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.plain.size()));
    state.SetLabel(corpus.name);
}

void BM_GuestInflate(benchmark::State& state) {
    const Corpus& corpus = corpora()[static_cast<std::size_t>(state.range(0))];
    test_support::GuestMachine machine;
    runtime::register_function(game::routine::mem_alloc_top, heap_alloc);
    runtime::register_function(game::routine::mem_free, heap_free);
    test_support::write_inflate_tables(machine.rdram());
    runtime::copy_to_guest(machine.rdram(), kSource, corpus.stream.data(), corpus.stream.size());
    runtime::fill_guest(machine.rdram(), kDestination, 0xAA, corpus.plain.size());
    bool whole = true;
    for (auto _ : state) {
        std::uint32_t written = machine.call()
                                    .u32(kSource)
                                    .u32(static_cast<std::uint32_t>(corpus.stream.size()))
                                    .u32(kDestination)
                                    .call(game::mem_inflate);
        whole = whole && written == corpus.plain.size();
        benchmark::DoNotOptimize(machine.rdram());
    }
    std::vector<std::uint8_t> output(corpus.plain.size());
    runtime::copy_from_guest(machine.rdram(), kDestination, output.data(), output.size());
    finish(state, corpus, whole && output == corpus.plain);
}
BENCHMARK(BM_GuestInflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Corpus& corpus = corpora()[static_cast<std::size_t>(state.range(0))];
    std::vector<std::uint8_t> out(corpus.plain.size(), 0xAA);
    bool whole = true;
    for (auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, -15);
        stream.next_in = const_cast<Bytef*>(corpus.stream.data());
        stream.avail_in = static_cast<uInt>(corpus.stream.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        whole = inflate(&stream, Z_FINISH) == Z_STREAM_END && whole;
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, corpus, whole && out == corpus.plain);
}
BENCHMARK(BM_ZlibInflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

std::vector<bench_support::RatioReport> reports() {
    std::vector<bench_support::RatioReport> all;
    for (std::size_t i = 0; i < corpora().size(); ++i) {
        bench_support::RatioReport report;
        report.label = std::string("guest inflater / zlib, ") + corpora()[i].name;
        report.ours = "BM_GuestInflate/" + std::to_string(i);
        report.reference = "BM_ZlibInflate/" + std::to_string(i);
        report.figure = bench_support::Figure::cpu_time;
        // Held to 1.2 on the bench stream and the largest stream the tests make.
        if (i < 2) report.goal = 1.2;
        all.push_back(report);
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) { return bench_support::run_with_ratios(argc, argv, reports()); }
