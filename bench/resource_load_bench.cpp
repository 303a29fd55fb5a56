// resource_load of a DEFLATE resource of about 330 KiB with 1,000 object definitions, each
// with a display list and a vertex run to prepare, against zlib inflating the same stream in
// the same run. The guest path reads the stream from the synthetic ROM through the runtime's
// cartridge DMA in 4 KiB chunks, inflates it with the guest inflater into a heap block and
// links its chunk directory; zlib only inflates from memory into memory.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/support/ratio_report.h"
#include "game/core_services/display_list_prep.h"
#include "game/core_services/heap.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/string_search.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/heap_management.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_entries.h"
#include "runtime/start/game_start.h"
#include "tests/game/core_services/resource_world.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using core_services_test::ResourceImage;

constexpr std::uint32_t kId = 40;
constexpr std::uint32_t kRom = 0x400000u;
constexpr std::uint32_t kObjects = 1000;
constexpr std::uint32_t kListBytes = 80;    // a vertex load, eight triangles, the end
constexpr std::uint32_t kVertexBytes = 64;  // a run of four vertices
// With the sizes above, the whole resource comes to 64 + 1000 * (88 + 80 + 64) + 98,304 = 330,368
// bytes.
constexpr std::uint32_t kImageBytes = 96 * 1024;

// A directory of three chunks: the object definitions, their lists and vertices in the
// data, and image data.
ResourceImage make_large_resource() {
    // A fixed seed gives the same bytes, and so the same compressed stream, on each run.
    std::mt19937 random(17);
    ResourceImage r;
    const std::uint32_t defs = 0x40;
    // The sections lie back to back after the first 64 bytes: definitions at 64, lists at 88,064,
    // vertices at 168,064 and image data at 232,064. Definition i, list i and vertex run i belong
    // together.
    const std::uint32_t lists = defs + 88 * kObjects;
    const std::uint32_t vertices = lists + kListBytes * kObjects;
    const std::uint32_t image = vertices + kVertexBytes * kObjects;
    r.reserve(0, image + kImageBytes);
    // Word 0 holds 8, the offset at which the directory entries begin. An entry is three words:
    // kind, offset, then a count for the objects or a byte size for the image data.
    r.set_word(0, 8);
    r.set_word(4, 2);
    r.set_word(8, game::kChunkObjects);
    r.set_word(12, defs);
    r.set_word(16, kObjects);
    r.set_word(20, game::kChunkImageData);
    r.set_word(24, image);
    r.set_word(28, kImageBytes);
    for (std::uint32_t i = 0; i < kObjects; ++i) {
        const std::uint32_t def = defs + 88 * i;
        char name[16];
        std::snprintf(name, sizeof(name), "OBJ%05u", i);
        for (std::uint32_t c = 0; name[c] != 0; ++c) r.bytes[def + c] = static_cast<std::uint8_t>(name[c]);
        r.set_half(def + 0x16, 1);
        // The list and vertex references are offsets from the start of the resource, not guest
        // addresses.
        r.set_word(def + 0x20, lists + kListBytes * i);
        r.set_word(def + 0x24, vertices + kVertexBytes * i);
        const std::uint32_t list = lists + kListBytes * i;
        r.set_word(list, 0x01004040u);
        r.set_word(list + 4, vertices + kVertexBytes * i);
        // Commands are 8 bytes long: the load at 0, eight triangles at 8 to 64 and the end at 72,
        // which fills the 80 bytes of kListBytes exactly.
        for (std::uint32_t t = 0; t < 8; ++t) r.set_word(list + 8 + 8 * t, 0x06000204u + t);
        r.set_word(list + 72, 0xDF000000u);
        for (std::uint32_t v = 0; v < 4; ++v) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                r.set_half(vertices + kVertexBytes * i + 16 * v + 2 * c, static_cast<std::uint16_t>(random() & 0x3FF));
            }
            r.set_word(vertices + kVertexBytes * i + 16 * v + 12, static_cast<std::uint32_t>(random()));
            // The top bit is set on the first three vertices of a run and clear on the fourth.
            r.set_half(vertices + kVertexBytes * i + 16 * v + 6, static_cast<std::uint16_t>(v < 3 ? 0x8020 : 0x0020));
        }
    }
    // Image data compresses about as well as the game's code does.
    const std::vector<std::uint8_t> texels = test_support::fabricated_code(kImageBytes, 5);
    std::copy(texels.begin(), texels.end(), r.bytes.begin() + image);
    return r;
}

// The stream is compressed from the plain bytes, so plain has to stay declared first: members are
// initialised in declaration order.
struct Corpus {
    ResourceImage plain = make_large_resource();
    std::vector<std::uint8_t> stream = test_support::raw_deflate(plain.bytes);
};

// Both benchmarks draw on this one instance, so they work on identical data. It is first needed
// during their setup, which keeps building and compressing it out of the timed loops.
const Corpus& corpus() {
    static const Corpus c;
    return c;
}

struct ResourceMachine {
    test_support::GuestMachine machine;
    test_support::SyntheticRom rom;

    // Sets up in dependency order: the guest functions and OS calls are registered, the resource
    // and its tables are put in place, the memory size is written as 8 MiB, and heap_init runs
    // last, on a world that is ready for it.
    ResourceMachine() {
        for (runtime::GuestFunctionRows rows :
             {game::heap_rows(), game::heap_management_rows(), game::resource_slot_rows(), game::resource_chunk_rows(),
              game::display_list_prep_rows(), game::string_search_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        core_services_test::register_decoder_rows();
        guestos::register_os_entries();
        runtime::register_function(game::os::kCreateMesgQueue, guestos::osCreateMesgQueue);
        runtime::register_function(game::os::kRecvMesg, guestos::osRecvMesg);
        runtime::register_function(game::os::kSendMesg, guestos::osSendMesg);
        runtime::register_function(game::os::kPiStartDma, guestos::osPiStartDma);
        const std::vector<core_services_test::StoredResource> resources = {{kId, 2, kRom, corpus().plain.bytes, true}};
        core_services_test::install_resources(rom, resources);
        core_services_test::prepare_resource_world(machine.rdram(), resources);
        runtime::write_u32(machine.rdram(), runtime::kBootMemorySizeWord, 0x800000u);
        machine.call().u32(50).u32(10).call(game::heap_init);
    }
    // Returns the slot the resource was loaded into; the caller treats a negative value as
    // failure.
    std::int32_t load() {
        return static_cast<std::int32_t>(machine.call().u32(kId).u32(1).u32(0).u32(0).u32(0).call(game::resource_load));
    }
    // Must follow each successful load, so that slots and heap blocks do not pile up over the
    // iterations.
    void unload(std::int32_t slot) { machine.call().u32(static_cast<std::uint32_t>(slot)).call(game::resource_unload); }
};

void BM_ResourceLoad(benchmark::State& state) {
    ResourceMachine machine;
    // One untimed load and unload first, so the measured loads do not include the work of touching
    // everything for the first time.
    machine.unload(machine.load());
    for (auto _ : state) {
        const std::int32_t slot = machine.load();
        // The check and the unload are kept out of the figure.
        state.PauseTiming();
        // The slot is tested first because a negative one would index outside the table. Entries
        // are 8 bytes with the object count in the second word, so slot 3 is read at byte 28 and
        // must hold 1000.
        if (slot < 0 ||
            runtime::mem_u32(machine.machine.rdram(), game::g_object_def_tables.address +
                                                          8 * static_cast<std::uint32_t>(slot) + 4) != kObjects) {
            throw std::runtime_error("The resource did not load and link.");
        }
        machine.unload(slot);
        state.ResumeTiming();
    }
    // Counts inflated bytes, as the zlib benchmark does, so the two throughput figures compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().plain.bytes.size()));
}
BENCHMARK(BM_ResourceLoad)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Corpus& c = corpus();
    std::vector<std::uint8_t> out(c.plain.bytes.size());
    for (auto _ : state) {
        z_stream stream{};
        // Negative window bits select raw DEFLATE with no header or checksum, with a window of up
        // to 32 KiB. Setting up and freeing the zlib state are part of each timed iteration.
        inflateInit2(&stream, -15);
        stream.next_in = const_cast<Bytef*>(c.stream.data());
        stream.avail_in = static_cast<uInt>(c.stream.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        // The buffer has exactly the plain size, so a single Z_FINISH call must reach the end of
        // the stream; any other result means bad data or a wrong length.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib rejected the stream.");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.plain.bytes.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "resource_load / zlib inflate";
    report.ours = "BM_ResourceLoad";
    report.reference = "BM_ZlibInflate";
    // The goal is relative to zlib: if zlib took 2 ms, resource_load would have 5 ms.
    report.goal = 2.5;
    return bench_support::run_with_ratios(argc, argv, {report});
}
