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
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/rom_image.h"

extern char** environ;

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

// Starts `arguments` (the first found on PATH when it has no slash) with its output thrown
// away, and returns its exit status, or -1 when it could not be started or did not exit.
int run_process(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Rounds of each comparison: enough that the median holds when a few rounds meet a swing.
constexpr int kRounds = 30;

// Seconds that one run of `command` took, or nothing when it failed.
std::optional<double> timed_run(const std::vector<std::string>& command) {
    const auto started = std::chrono::steady_clock::now();
    if (run_process(command) != 0) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// One round: `ours` and sha1sum of the same ROM back to back, the first of them alternating
// from round to round so that neither side always runs just after the other.
void run_round(benchmark::State& state, const std::vector<std::string>& ours) {
    static int rounds_run = 0;
    const std::vector<std::string> reference{"sha1sum", fixture().rom.string()};
    // A program's first start reads it from disk; that is not what is compared.
    static std::set<std::string> warmed;
    for (const std::vector<std::string>* command : {&ours, &reference}) {
        if (warmed.insert(command->front()).second) run_process(*command);
    }
    const bool ours_first = rounds_run++ % 2 == 0;
    std::optional<double> ours_seconds;
    std::optional<double> reference_seconds;
    for (auto _ : state) {
        if (ours_first) ours_seconds = timed_run(ours);
        reference_seconds = timed_run(reference);
        if (!ours_first) ours_seconds = timed_run(ours);
    }
    if (!ours_seconds || !reference_seconds) {
        state.SkipWithError("The process failed.");
        return;
    }
    state.counters["ours_s"] = *ours_seconds;
    state.counters["sha1sum_s"] = *reference_seconds;
    state.counters["ratio"] = *ours_seconds / *reference_seconds;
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
