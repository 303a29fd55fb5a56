// Loading and verifying the ROM as a whole process, against `sha1sum` of the same file: each
// side is a process started and waited for. Ours is rom_verify_process (built next to
// this program), which runs the ROM loader and nothing else: reading the 12 MiB file,
// bringing it to big-endian order and checking its SHA-1. It carries its libraries inside;
// rom_verify_process_shared, the same entry on the shared libraries, is timed too (no goal),
// to show what binding them at start-up costs. All read a synthetic ROM made in a scratch
// folder, warm in the page cache after the first run.
//
// A whole process here takes a few tens of milliseconds, and under a swinging load the same
// process varies by more than the difference being measured; sides whose runs lie seconds
// apart then compare the load, not the loaders. So each repetition is one round that runs
// ours and sha1sum back to back (which goes first alternates), and the comparison is the
// median of the rounds' ratios. The rounds are fixed below, whatever
// --benchmark_repetitions asks for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/process_rounds.h"
#include "bench/support/ratio_report.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/rom_image.h"

namespace {

struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path rom;
    std::string sha1;
    std::filesystem::path loader;
    std::filesystem::path shared_loader;
};

// A 12 MiB big-endian ROM: the console's header word, then bytes from a fixed generator.
std::vector<std::uint8_t> synthetic_rom() {
    std::vector<std::uint8_t> bytes(velkor::tools::kRomSize);
    std::uint32_t state = 0x2468ACE1u;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const std::uint8_t header[] = {0x80, 0x37, 0x12, 0x40};
    std::copy(std::begin(header), std::end(header), bytes.begin());
    return bytes;
}

std::optional<Fixture>& made_fixture() {
    static std::optional<Fixture> made;
    return made;
}

const Fixture& fixture() {
    std::optional<Fixture>& made = made_fixture();
    if (!made) {
        Fixture f;
        f.folder = std::filesystem::temp_directory_path() / ("velkor-rom-load-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(f.folder);
        f.rom = f.folder / "rom.z64";
        std::vector<std::uint8_t> bytes = synthetic_rom();
        std::ofstream(f.rom, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        f.sha1 = velkor::tools::hex_digest(bytes, "SHA1");
        const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        f.loader = here / "rom_verify_process";
        f.shared_loader = here / "rom_verify_process_shared";
        made = std::move(f);
    }
    return *made;
}

// Removes the scratch folder, if a benchmark made it, when the program ends.
struct RemoveFixture {
    ~RemoveFixture() {
        std::error_code ignored;
        if (made_fixture()) std::filesystem::remove_all(made_fixture()->folder, ignored);
    }
};

// Rounds of each comparison: enough that the median holds when a few rounds meet a swing.
constexpr int kRounds = 30;

// One round: `ours` and sha1sum of the same ROM back to back.
void run_round(benchmark::State& state, const std::vector<std::string>& ours) {
    bench_support::run_process_round(state, ours, {"sha1sum", fixture().rom.string()}, "sha1sum_s");
}

void BM_RomLoadRound(benchmark::State& state) {
    const Fixture& f = fixture();
    run_round(state, {f.loader.string(), f.rom.string(), f.sha1});
}

void BM_RomLoadSharedLibrariesRound(benchmark::State& state) {
    const Fixture& f = fixture();
    run_round(state, {f.shared_loader.string(), f.rom.string(), f.sha1});
}

BENCHMARK(BM_RomLoadRound)->Iterations(1)->Repetitions(kRounds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RomLoadSharedLibrariesRound)
    ->Iterations(1)
    ->Repetitions(kRounds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

bench_support::RatioReport round_report(const std::string& label, const std::string& benchmark) {
    bench_support::RatioReport report;
    report.label = label;
    report.ours = benchmark;
    report.reference = benchmark;
    report.figure = bench_support::Figure::real_time;
    report.paired = bench_support::PairedRounds{"ours_s", "sha1sum_s", "ratio"};
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    RemoveFixture remove_at_exit;
    bench_support::RatioReport report = round_report("ROM load and verify / sha1sum, whole process", "BM_RomLoadRound");
    report.goal = 1.2;
    bench_support::RatioReport shared = round_report(
        "ROM load and verify on the shared libraries / sha1sum, whole process", "BM_RomLoadSharedLibrariesRound");
    return bench_support::run_with_ratios(argc, argv, {report, shared});
}
