// Saving a note onto the player's pak file, against the cost of its durable writes alone. A
// 2064-byte note is marked dirty and flushed through the game's save service, the pak file
// system and the joybus exchange onto an image on disk: 65 blocks, each a durable 32 KiB
// replacement of the pak file. The reference does the same 65 replacements bare, in the same
// folder. Both are timed by the wall clock, since most of the time is spent waiting for the
// disk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "platform/durable_file.h"
#include "runtime/base/guest_memory.h"
#include "runtime/hardware/controller_pak.h"
#include "runtime/hardware/pif_exchange.h"
#include "tests/game/system_services/pak_service_machine.h"
#include "tests/support/formats/pak_format.h"

namespace {

constexpr std::uint32_t kNoteBytes = 2064;
constexpr int kBlocksWritten = (kNoteBytes + 31) / 32;

// A folder for the pak files, on the disk the temporary folder lives on.
class BenchFolder {
public:
    BenchFolder() : path_(std::filesystem::temp_directory_path() / "velkor-pak-note-bench") {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path blank_pak(const char* name) const {
        std::vector<std::uint8_t> bytes = test_support::pak_format::PakWriter().bytes();
        std::filesystem::path path = path_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path path_;
};

void BM_NoteWriteThroughTheGame(benchmark::State& state) {
    BenchFolder folder;
    velkor_pak::Image image(folder.blank_pak("controller.mpk"));
    pak_test::PakServiceMachine machine;
    guestos::plug_controller_pak(0, &image);
    machine.set_device(0, pak_test::kControllerWithPak);
    machine.start_service();
    machine.set_port(0, true, 0x01);
    machine.update_presence();
    machine.scan();
    std::uint32_t handle = machine.create_note(0, "VELKOR SAVE", "A", kNoteBytes, 0x3031, 0x4E565A45u);
    if (handle == 0) throw std::runtime_error("The note could not be created.");
    runtime::fill_guest(machine.rdram(), machine.note_data(handle), 0x5A, kNoteBytes);
    machine.request_save(handle, 0, kNoteBytes);
    if (machine.flush_note(handle) != 1) throw std::runtime_error("The first flush failed.");
    for (auto _ : state) {
        machine.request_save(handle, 0, kNoteBytes);
        if (machine.flush_note(handle) != 1) throw std::runtime_error("A flush failed.");
    }
    guestos::plug_controller_pak(0, nullptr);
}
BENCHMARK(BM_NoteWriteThroughTheGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DurableReplacements(benchmark::State& state) {
    BenchFolder folder;
    std::filesystem::path pak = folder.blank_pak("controller.mpk");
    std::filesystem::path temporary = pak;
    temporary += ".native-test.tmp";
    std::vector<std::uint8_t> bytes(velkor_pak::kImageBytes, 0x5A);
    for (auto _ : state) {
        for (int block = 0; block < kBlocksWritten; ++block) {
            bytes[32 * block] ^= 1;
            if (!platform::write_new_file_durably(temporary, bytes, nullptr) ||
                !platform::replace_file_durably(temporary, pak, nullptr)) {
                throw std::runtime_error("A durable replacement failed.");
            }
        }
    }
}
BENCHMARK(BM_DurableReplacements)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "2064-byte note through the game / 65 bare durable 32 KiB replacements";
    report.ours = "BM_NoteWriteThroughTheGame";
    report.reference = "BM_DurableReplacements";
    report.figure = bench_support::Figure::real_time;
    report.goal = 1.2;
    return bench_support::run_with_ratios(argc, argv, {report});
}
