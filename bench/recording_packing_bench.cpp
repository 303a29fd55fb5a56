// The packing of a finished three-minute run (10,800 steps, 32,400 raw bytes) against zlib
// deflating the same bytes with the same settings in the same run. The packing gathers the
// three planes out of guest memory, checksums them, deflates and builds the packed recording's
// blocks on the game heap; zlib only deflates. Each side checks its stream once its timing loop
// is done (the packed body inflates back to the run). The packing runs once at the end of a
// race, so its share of a 16.7 ms frame is printed as a counter.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <vector>

#include "bench/support/ratio_report.h"
#include "game/core_services/heap.h"
#include "game/flow/recording_notes.h"
#include "game/flow/recording_packing.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/start/game_start.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

// Three minutes at 60 steps a second. The run holds three planes of one byte a step, so the raw
// size is 3 x 10,800 = 32,400 bytes. This count must agree with the length that kTrackLimit gives.
constexpr std::uint32_t kFrames = 180 * 60;
constexpr std::uint32_t kTrack = 1;
constexpr float kTrackLimit = 170.0f;  // planes of 60 x (10 + 170) = 10,800 steps
// The header takes 88 bytes, which is less than the 0x100 bytes between it and the pages.
constexpr std::uint32_t kHeader = 0x80500000u;
constexpr std::uint32_t kPages = 0x80500100u;
constexpr double kFrameMilliseconds = 1000.0 / 60.0;

// Built once, at the first call, and shared by both benchmarks. The fixed seed gives the same
// bytes in every run of the program, so ratios from different runs can be compared.
const std::vector<std::uint8_t>& run_bytes() {
    static const std::vector<std::uint8_t> raw = [] {
        std::mt19937 random(7);
        std::vector<std::uint8_t> bytes(3 * std::size_t{kFrames});
        for (std::uint32_t p = 0; p < 3; ++p) {
            std::uint8_t value = 0;
            for (std::uint32_t f = 0; f < kFrames; ++f) {
                // A value is held until a one in eight draw replaces it, so it lasts about eight
                // steps on average. These repeats give deflate something to find, which plain
                // random bytes would not.
                if (random() % 8 == 0) value = static_cast<std::uint8_t>(random());
                // The planes lie whole, one after another: step f of plane 2 is at 21,600 + f.
                bytes[p * std::size_t{kFrames} + f] = value;
            }
        }
        return bytes;
    }();
    return raw;
}

// Negative window bits mean a raw deflate stream, without zlib's header and checksum. The 15 is
// the largest window, so streams made with a smaller one, such as the 10 used below, can be read
// too.
std::vector<std::uint8_t> inflate_raw(const std::uint8_t* packed, std::size_t length) {
    z_stream stream{};
    inflateInit2(&stream, -15);
    // The spare byte lets a stream that is too long show itself: it yields 32,401 bytes and
    // differs from the run. One that ends early yields fewer, as the result is cut to the bytes
    // really written.
    std::vector<std::uint8_t> out(run_bytes().size() + 1);
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

void BM_PackingOfARun(benchmark::State& state) {
    test_support::GuestMachine machine;
    core_services_test::register_core_service_rows();
    core_services_test::register_runtime_entries();
    for (runtime::GuestFunctionRows rows : {game::recording_packing_rows(), game::recording_notes_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    std::uint8_t* rdram = machine.rdram();
    runtime::write_u32(rdram, runtime::kBootMemorySizeWord, 0x400000u);
    machine.call().u32(50).u32(10).call(game::heap_init);
    runtime::write_u8(rdram, game::g_current_track.address, kTrack);
    // The limits are four-byte floats indexed by track, so track 1 is the second entry.
    runtime::write_f32(rdram, game::kTrackTimeLimits + 4 * kTrack, kTrackLimit);
    runtime::write_f32(rdram, game::g_ticks_per_second.address, 60.0f);
    const std::vector<std::uint8_t>& raw = run_bytes();
    bool whole = true;
    double milliseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The header and the raw body are made afresh on each pass, so every packing starts from
        // the same input. This is done with the timer paused and is not part of the figure.
        runtime::fill_guest(rdram, kHeader, 0, 88);
        const std::uint32_t body = machine.call().u32(0).u32(3 * kFrames).call(game::mem_alloc);
        runtime::copy_to_guest(rdram, body, raw.data(), raw.size());
        runtime::write_u32(rdram, kHeader + 0x4C, body);
        runtime::write_u32(rdram, kHeader + 0x54, kFrames);
        state.ResumeTiming();
        // A separate wall clock around the call alone feeds the frame share counter. It leaves out
        // the cost of pausing and resuming the benchmark's own timer.
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t cell = machine.call().u32(kHeader).u32(kPages).call(game::routine::buffer_deflate_store);
        milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Once false, this stays false, so a single packing that returns no cell fails the whole
        // benchmark after the loop.
        whole = whole && cell != 0;
        if (cell != 0) {
            // The recording is reached through two levels: the cell leads to a block whose word at
            // 0x28 names a second cell, and that one holds the data's address. The free below
            // takes the second cell, not the data address.
            const std::uint32_t data_cell = runtime::mem_u32(rdram, runtime::mem_u32(rdram, cell) + 0x28);
            const std::uint32_t data = runtime::mem_u32(rdram, data_cell);
            if (state.iterations() == 1) {
                std::vector<std::uint8_t> packed(runtime::mem_u32(rdram, data + 0x3C));
                runtime::copy_from_guest(rdram, data + 88, packed.data(), packed.size());
                whole = whole && inflate_raw(packed.data(), packed.size()) == raw;
            }
            machine.call().u32(data_cell).call(game::mem_free);
            runtime::write_u32(rdram, cell, 0);
        }
        // The timer has to be running when a pass ends, because the next pass, or the end of the
        // loop, pauses it again.
        state.ResumeTiming();
    }
    if (!whole) state.SkipWithError("The packed run does not inflate back to the run.");
    // The mean time of one packing as a percentage of a 60 Hz frame: a mean of 5 ms would give 30.
    state.counters["frame_share_percent"] =
        milliseconds / static_cast<double>(state.iterations()) / kFrameMilliseconds * 100.0;
    // Counts raw bytes, not packed ones, as the zlib side does, so the two throughputs can be
    // compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw.size()));
}
BENCHMARK(BM_PackingOfARun)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflateOfARun(benchmark::State& state) {
    const std::vector<std::uint8_t>& raw = run_bytes();
    std::vector<std::uint8_t> out;
    std::size_t length = 0;
    for (auto _ : state) {
        z_stream stream{};
        // Setting up and ending the stream are inside the loop, so their allocations count towards
        // zlib's time.
        deflateInit2(&stream, 9, Z_DEFLATED, -10, 4, Z_DEFAULT_STRATEGY);
        // The bound covers the worst case, so one call with Z_FINISH can write the whole stream.
        // It is the same on each pass, so only the first resize allocates.
        out.resize(deflateBound(&stream, raw.size()));
        stream.next_in = const_cast<Bytef*>(raw.data());
        stream.avail_in = static_cast<uInt>(raw.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        length = stream.total_out;
        deflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    // Checks the last pass's stream, outside the timed loop.
    if (inflate_raw(out.data(), length) != raw) state.SkipWithError("zlib's stream does not inflate back.");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw.size()));
}
BENCHMARK(BM_ZlibDeflateOfARun)->Unit(benchmark::kMillisecond);

std::vector<bench_support::RatioReport> reports() {
    bench_support::RatioReport report;
    report.label = "recording packing / zlib deflate, a three-minute run";
    // Both names must match the registered benchmark functions exactly. The goal is a ratio of CPU
    // times: if zlib takes 4 ms, the packing may take 5.2 ms.
    report.ours = "BM_PackingOfARun";
    report.reference = "BM_ZlibDeflateOfARun";
    report.figure = bench_support::Figure::cpu_time;
    report.goal = 1.3;
    return {report};
}

}  // namespace

int main(int argc, char** argv) { return bench_support::run_with_ratios(argc, argv, reports()); }
