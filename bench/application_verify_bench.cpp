// The launcher's "--verify-application" run over an installation of the release's shape (about
// 6,000 files, 135 MB: the programs and libraries at the top, the licence notices, the texture
// pack's database and its many small pictures), against `sha256sum --check` of the same files
// with the same digests, both as whole processes in rounds (see process_rounds.h). Every start
// of the game runs this check, so it must cost little more than hashing the files does. The
// files are made once in a scratch folder and are warm in the page cache for both sides.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/process_rounds.h"
#include "bench/support/ratio_report.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/payload_manifest.h"

namespace {

struct Installation {
    std::filesystem::path folder;       // the scratch folder
    std::filesystem::path application;  // the installed files
    std::filesystem::path manifest;     // "<digest>  <relative path>", for ours
    std::filesystem::path checklist;    // "<digest>  <absolute path>", for sha256sum
    std::filesystem::path verifier;
};

// Bytes of a file from a fixed generator, different for every file.
std::vector<std::uint8_t> file_bytes(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// The release's shape: sizes of the files at the top (programs, libraries, texts), 57 notices,
// the pack's database, and 5,957 pictures of 3 to 27 KiB; 135 MB in all.
std::vector<std::pair<std::string, std::size_t>> release_shape() {
    std::vector<std::pair<std::string, std::size_t>> files = {
        {"VelkorZenvarOriginal", 2500000},
        {"VelkorWindowsLantern", 14000000},
        {"Tidewick", 3000000},
        {"libSDL2.so", 1800000},
        {"libcompiler.so", 20484608},
        {"libil.so", 1500000},
        {"libstdc.so", 2300000},
        {"libruntime.so", 1100000},
        {"release.json", 170},
        {"README.md", 40000},
        {"COPYING", 35000},
        {"ARTWORK-CREDITS.txt", 4000},
        {"VelkorZenvar.svg", 90000},
        {"Integration-Source-v0.3.3.zip", 9000000},
        {"defaults/input.cfg", 900},
        {"remaster-pack/lantern.json", 1111756},
    };
    for (int i = 0; i < 57; ++i) files.emplace_back("notices/notice-" + std::to_string(i) + ".txt", 3000 + i * 211);
    for (int i = 0; i < 5957; ++i) {
        files.emplace_back("remaster-pack/ai-textures/" + std::to_string(i * 7919 % 100000) + ".png",
                           3072 + static_cast<std::size_t>(i * 2654435761u % 24576));
    }
    return files;
}

std::optional<Installation>& made() {
    static std::optional<Installation> installation;
    return installation;
}

const Installation& installation() {
    if (made()) return *made();
    Installation f;
    f.folder = std::filesystem::temp_directory_path() / ("velkor-application-verify-bench-" + std::to_string(getpid()));
    f.application = f.folder / "application";
    for (const auto& [path, size] : release_shape()) {
        std::filesystem::create_directories((f.application / path).parent_path());
        const std::vector<std::uint8_t> bytes =
            file_bytes(size, static_cast<std::uint32_t>(std::hash<std::string>{}(path)));
        std::ofstream(f.application / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The launcher's order: the release build's listing of the folder.
    f.manifest = f.folder / "manifest.txt";
    f.checklist = f.folder / "checklist.txt";
    std::ofstream manifest(f.manifest);
    std::ofstream checklist(f.checklist);
    for (const velkor::tools::ListedEntry& entry : velkor::tools::list_release_folder(f.application)) {
        if (!entry.is_file) continue;
        std::ifstream file(f.application / entry.path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string digest = velkor::tools::hex_digest(bytes, "SHA256");
        manifest << digest << "  " << entry.path << "\n";
        checklist << digest << "  " << (f.application / entry.path).string() << "\n";
    }
    std::filesystem::create_directories(f.folder / "data");
    f.verifier = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "application_verify_process";
    made() = std::move(f);
    return *made();
}

struct RemoveInstallation {
    ~RemoveInstallation() {
        std::error_code ignored;
        if (made()) std::filesystem::remove_all(made()->folder, ignored);
    }
};

constexpr int kRounds = 15;

void BM_VerifyApplicationRound(benchmark::State& state) {
    const Installation& f = installation();
    bench_support::run_process_round(state,
                                     {f.verifier.string(), f.manifest.string(), "--verify-application", "--directory",
                                      f.application.string(), "--data-dir", (f.folder / "data").string()},
                                     {"sha256sum", "--quiet", "--strict", "--check", f.checklist.string()},
                                     "sha256sum_s");
}
BENCHMARK(BM_VerifyApplicationRound)->Iterations(1)->Repetitions(kRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    RemoveInstallation remove_at_exit;
    bench_support::RatioReport report;
    report.label = "launcher --verify-application / sha256sum --check, 6,038 files of 135 MB, whole process";
    report.ours = "BM_VerifyApplicationRound";
    report.reference = "BM_VerifyApplicationRound";
    report.figure = bench_support::Figure::real_time;
    report.paired = bench_support::PairedRounds{"ours_s", "sha256sum_s", "ratio"};
    report.goal = 1.3;
    return bench_support::run_with_ratios(argc, argv, {report});
}
