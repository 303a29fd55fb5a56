// The guest inflater against zlib's inflate on the same raw DEFLATE stream in the same run:
// a fabricated code image the size of the main game section. Both decode from memory into
// a buffer; the guest one goes through mem_inflate, with its tables in the work area and
// its output written byte by byte into guest memory.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "game/system/rom_decoder_memory.h"
#include "game/system/rom_inflate.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/support/guest_machine.h"
#include "tests/support/synthetic_rom.h"

namespace {

constexpr std::uint32_t kSource = 0x80500000u;
constexpr std::uint32_t kDestination = 0x80100000u;
constexpr std::uint32_t kWorkArea = 0x80600000u;
constexpr std::uint32_t kMainSectionBytes = 647072;

struct Corpus {
    std::vector<std::uint8_t> plain = test_support::fabricated_code(kMainSectionBytes, 1);
    std::vector<std::uint8_t> stream = test_support::raw_deflate(plain);
};

const Corpus& corpus() {
    static const Corpus c;
    return c;
}

void heap_alloc(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, kWorkArea); }
void heap_free(std::uint8_t*, runtime::GuestCpuContext*) {}

void BM_GuestInflate(benchmark::State& state) {
    const Corpus& c = corpus();
    test_support::GuestMachine machine;
    runtime::register_function(game::kMemAllocTop, heap_alloc);
    runtime::register_function(game::kMemFree, heap_free);
    test_support::write_inflate_tables(machine.rdram());
    runtime::copy_to_guest(machine.rdram(), kSource, c.stream.data(), c.stream.size());
    for (auto _ : state) {
        std::uint32_t written = machine.call()
                                    .u32(kSource)
                                    .u32(static_cast<std::uint32_t>(c.stream.size()))
                                    .u32(kDestination)
                                    .call(game::mem_inflate);
        if (written != c.plain.size()) throw std::runtime_error("The guest inflater lost bytes.");
        benchmark::DoNotOptimize(machine.rdram());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.plain.size()));
}
BENCHMARK(BM_GuestInflate)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Corpus& c = corpus();
    std::vector<std::uint8_t> out(c.plain.size());
    for (auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, -15);
        stream.next_in = const_cast<Bytef*>(c.stream.data());
        stream.avail_in = static_cast<uInt>(c.stream.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib rejected the stream.");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.plain.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report("BM_GuestInflate", "BM_ZlibInflate", "guest / zlib", true);
    report.print = [](double ours, double reference) {
        const double megabytes = static_cast<double>(corpus().plain.size()) / 1e6;
        const double seconds_per_unit = 1e-3;  // both report milliseconds
        std::printf("guest inflater: %.1f MB/s, zlib: %.1f MB/s, guest / zlib time ratio: %.2f\n",
                    megabytes / (ours * seconds_per_unit), megabytes / (reference * seconds_per_unit),
                    ours / reference);
    };
    return bench_support::run_with_ratio(argc, argv, report);
}
