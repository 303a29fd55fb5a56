// One Controller Pak commit (a complete new copy of the 32 KiB pak file, flushed and moved
// over the old one, with the folder flushed) against the cheapest durable change of 32 bytes:
// writing them in place and flushing the data. The difference is the price of never leaving
// a half-written pak behind. Timed by the wall clock.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "runtime/hardware/controller_pak.h"

namespace {

std::filesystem::path blank_file(const char* name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "velkor-pak-commit-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::path path = folder / name;
    std::vector<char> bytes(velkor_pak::kImageBytes, 0);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void BM_PakCommit(benchmark::State& state) {
    velkor_pak::Image image(blank_file("commit.mpk"));
    std::array<std::uint8_t, 32> block{};
    std::uint16_t address = 0;
    for (auto _ : state) {
        block[0] = static_cast<std::uint8_t>(address);
        if (!image.commit(address, block)) throw std::runtime_error("A commit failed.");
        address = static_cast<std::uint16_t>((address + 32) % velkor_pak::kImageBytes);
    }
}
BENCHMARK(BM_PakCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_InPlaceWrite(benchmark::State& state) {
    std::filesystem::path path = blank_file("in-place.mpk");
    int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("The file could not be opened.");
    std::array<std::uint8_t, 32> block{};
    off_t address = 0;
    for (auto _ : state) {
        block[0] = static_cast<std::uint8_t>(address);
        if (::pwrite(descriptor, block.data(), block.size(), address) != static_cast<ssize_t>(block.size()) ||
            ::fdatasync(descriptor) != 0) {
            throw std::runtime_error("An in-place write failed.");
        }
        address = (address + 32) % static_cast<off_t>(velkor_pak::kImageBytes);
    }
    ::close(descriptor);
}
BENCHMARK(BM_InPlaceWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "pak commit / in-place 32-byte write";
    report.ours = "BM_PakCommit";
    report.reference = "BM_InPlaceWrite";
    report.figure = bench_support::Figure::real_time;
    int result = bench_support::run_with_ratios(argc, argv, {report});
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "velkor-pak-commit-bench", ignored);
    return result;
}
