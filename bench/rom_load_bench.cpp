// Loading and verifying the ROM as a whole process, against `sha1sum` of the same file: each
// iteration starts one process and waits for it. Ours is rom_verify_process (built next to
// this program), which runs the ROM loader and nothing else: reading the 12 MiB file,
// bringing it to big-endian order and checking its SHA-1. It carries its libraries inside;
// rom_verify_process_shared, the same entry on the shared libraries, is timed too (no goal),
// to show what binding them at start-up costs. All read a synthetic ROM made in a scratch
// folder, warm in the page cache after the first run. Run with repetitions and
// --benchmark_enable_random_interleaving=true to pair the sides in time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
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

void run_each_iteration(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        if (run_process(command) != 0) {
            state.SkipWithError("The process failed.");
            break;
        }
    }
}

void BM_RomLoadProcess(benchmark::State& state) {
    const Fixture& f = fixture();
    run_each_iteration(state, {f.loader.string(), f.rom.string(), f.sha1});
}

void BM_RomLoadSharedLibrariesProcess(benchmark::State& state) {
    const Fixture& f = fixture();
    run_each_iteration(state, {f.shared_loader.string(), f.rom.string(), f.sha1});
}

void BM_Sha1sumProcess(benchmark::State& state) { run_each_iteration(state, {"sha1sum", fixture().rom.string()}); }

BENCHMARK(BM_RomLoadProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RomLoadSharedLibrariesProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha1sumProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    RemoveFixture remove_at_exit;
    bench_support::RatioReport report;
    report.label = "ROM load and verify / sha1sum, whole process";
    report.ours = "BM_RomLoadProcess";
    report.reference = "BM_Sha1sumProcess";
    report.figure = bench_support::Figure::real_time;
    report.goal = 1.2;
    bench_support::RatioReport shared;
    shared.label = "ROM load and verify on the shared libraries / sha1sum, whole process";
    shared.ours = "BM_RomLoadSharedLibrariesProcess";
    shared.reference = "BM_Sha1sumProcess";
    shared.figure = bench_support::Figure::real_time;
    return bench_support::run_with_ratios(argc, argv, {report, shared});
}
