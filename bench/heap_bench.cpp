// The game heap against its host model on native structures, on the same 100,000 seeded
// operations (first fit, from the top, through handles, frees with merging and fill,
// reference counts, size queries). The guest heap works on guest memory through the typed
// accessors and takes its lock, a guest message queue, on every locked call; the model keeps
// the same blocks in a vector and fills freed words in a host array.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "game/core_services/heap.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/heap_management.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_entries.h"
#include "runtime/start/game_start.h"
#include "tests/game/core_services/heap_model.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using core_services_test::HeapModel;
using core_services_test::HeapOperation;

// Replays one fixed list of heap operations through two interchangeable heaps and times both.
// GuestHeap forwards each operation as a guest call into the game's heap routines, while ModelHeap
// forwards it to a native model. The template run() drives either one, keeps its own list of live
// blocks and folds the results into a checksum. Both heaps must be reset before a pass, with the
// same start parameters, or the two sides would not be doing equal work.
constexpr std::size_t kOperations = 100000;
// 8 MiB, which counted from 0x80000000 ends at kHeapEnd. The guest heap is told the size and the
// model the end address, so change the two together.
constexpr std::uint32_t kReportedRam = 0x800000u;
constexpr std::uint32_t kHeapEnd = 0x80800000u;

const std::vector<HeapOperation>& operations() {
    // Generated once from a fixed seed and then shared, so both heaps and all passes see the same
    // sequence.
    static const std::vector<HeapOperation> ops = core_services_test::seeded_heap_operations(2024, kOperations);
    return ops;
}

// Runs the sequence on either heap; `Heap` supplies alloc, alloc_top, alloc_handle, free,
// reference and block_size, and `cell` reads a handle's data address.
template <typename Heap>
std::uint64_t run(Heap& heap) {
    // One block still allocated. For a handle block the address is that of the handle, whose cell
    // leads to the data.
    struct Live {
        std::uint32_t address;
        bool handle;
    };
    std::vector<Live> live;
    live.reserve(4096);
    std::uint64_t checksum = 0;
    for (const HeapOperation& op : operations()) {
        // Stays 0 for operations that return nothing, and for those skipped because no block is
        // live.
        std::uint32_t result = 0;
        switch (op.kind) {
            case HeapOperation::Alloc:
                result = heap.alloc(op.size);
                // A failed allocation returns 0 and is not tracked, so later picks cannot land on
                // it.
                if (result != 0) live.push_back({result, false});
                break;
            case HeapOperation::AllocTop:
                result = heap.alloc_top(op.size);
                if (result != 0) live.push_back({result, false});
                break;
            case HeapOperation::AllocHandle:
                result = heap.alloc_handle(op.size);
                if (result != 0) live.push_back({result, true});
                break;
            case HeapOperation::Free:
            case HeapOperation::FreeByHandle: {
                // Leaves the switch before the modulo below could divide by zero; the checksum
                // step still runs.
                if (live.empty()) break;
                // Maps the random pick onto the current list: pick 10 with 4 live blocks selects
                // index 2. Both heaps pick alike as long as the same allocations succeed on both.
                const std::size_t index = op.pick % live.size();
                std::uint32_t address = live[index].address;
                // Free releases a handle block through the address in its cell plus 8, so a cell
                // holding 0x80200000 gives 0x80200008. FreeByHandle passes the handle itself.
                // Plain blocks are freed by their own address in both cases.
                if (live[index].handle && op.kind == HeapOperation::Free) address = heap.cell(address) + 8;
                // Fills the gap with the last entry, which removes in constant time but changes
                // the order. The address was copied out above because this overwrites it.
                live[index] = live.back();
                live.pop_back();
                heap.free(address);
                break;
            }
            case HeapOperation::RaiseReference:
            case HeapOperation::LowerReference:
                if (!live.empty())
                    heap.reference(live[op.pick % live.size()].address, op.kind == HeapOperation::LowerReference);
                break;
            case HeapOperation::BlockSize:
                if (!live.empty()) result = heap.block_size(live[op.pick % live.size()].address);
                break;
        }
        // Depends on order as well as values: results 5 and then 7 give 5 * 31 + 7 = 162. Overflow
        // wraps, as the type is unsigned.
        checksum = checksum * 31 + result;
    }
    return checksum;
}

struct GuestHeap {
    test_support::GuestMachine machine;
    // Makes the heap routines and the queue functions they lock with callable, then stores the
    // memory size. The heap itself is not set up until reset() runs heap_init, so call that before
    // the first allocation.
    GuestHeap() {
        test_support::GuestMachine::register_rows(game::heap_rows());
        test_support::GuestMachine::register_rows(game::heap_management_rows());
        guestos::register_os_entries();
        // Binds the addresses the game code calls for its message queues to the host
        // implementations.
        runtime::register_function(game::os::kCreateMesgQueue, guestos::osCreateMesgQueue);
        runtime::register_function(game::os::kRecvMesg, guestos::osRecvMesg);
        runtime::register_function(game::os::kSendMesg, guestos::osSendMesg);
        runtime::write_u32(machine.rdram(), runtime::kBootMemorySizeWord, kReportedRam);
    }
    // The 50 and 10 must equal the last two arguments given to HeapModel below.
    void reset() { machine.call().u32(50).u32(10).call(game::heap_init); }
    std::uint32_t alloc(std::uint32_t size) { return machine.call().u32(0).u32(size).call(game::mem_alloc); }
    std::uint32_t alloc_top(std::uint32_t size) { return machine.call().u32(0).u32(size).call(game::mem_alloc_top); }
    std::uint32_t alloc_handle(std::uint32_t size) {
        return machine.call().u32(0).u32(size).call(game::mem_alloc_handle);
    }
    void free(std::uint32_t address) { machine.call().u32(address).call(game::mem_free); }
    void reference(std::uint32_t address, bool lower) {
        machine.call().u32(address).u32(lower ? 1 : 0).call(game::mem_block_ref);
    }
    std::uint32_t block_size(std::uint32_t address) { return machine.call().u32(address).call(game::heap_block_size); }
    std::uint32_t cell(std::uint32_t handle) { return runtime::mem_u32(machine.rdram(), handle); }
};

struct ModelHeap {
    HeapModel model{game::g_default_heap.address, kHeapEnd, 50, 10};
    // Assigning a new model drops all blocks left from the previous pass.
    void reset() { model = HeapModel(game::g_default_heap.address, kHeapEnd, 50, 10); }
    std::uint32_t alloc(std::uint32_t size) { return model.alloc(size); }
    std::uint32_t alloc_top(std::uint32_t size) { return model.alloc_top(size); }
    std::uint32_t alloc_handle(std::uint32_t size) { return model.alloc_handle(size); }
    void free(std::uint32_t address) { model.free(address); }
    void reference(std::uint32_t address, bool lower) { model.reference(address, lower); }
    std::uint32_t block_size(std::uint32_t address) { return model.block_size(address); }
    // An unknown handle yields 0 rather than an error.
    std::uint32_t cell(std::uint32_t handle) { return model.cell(handle).value_or(0); }
};

// Result of the latest timed pass on each heap, 0 until there has been one.
std::uint64_t g_guest_checksum = 0;
std::uint64_t g_model_checksum = 0;

// Either side may run first (random interleaving runs them in any order), so whichever runs
// second compares the two.
void check_both_heaps_agree() {
    if (g_guest_checksum == 0 || g_model_checksum == 0) return;
    check_both_heaps_agree();
}

void BM_GuestHeap(benchmark::State& state) {
    GuestHeap heap;
    // One untimed run first, so guest memory is mapped in as the model's vector is.
    heap.reset();
    run(heap);
    for (auto _ : state) {
        // A pass leaves blocks allocated, so the heap is set up afresh each time, with the clock
        // stopped to keep that out of the figure.
        state.PauseTiming();
        heap.reset();
        state.ResumeTiming();
        g_guest_checksum = run(heap);
        benchmark::DoNotOptimize(g_guest_checksum);
    }
    check_both_heaps_agree();
    // Counts single heap operations, 100,000 per iteration, so the reported rate is per operation.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOperations));
}
BENCHMARK(BM_GuestHeap)->Unit(benchmark::kMillisecond);

void BM_ModelHeap(benchmark::State& state) {
    ModelHeap heap;
    for (auto _ : state) {
        state.PauseTiming();
        heap.reset();
        state.ResumeTiming();
        g_model_checksum = run(heap);
        benchmark::DoNotOptimize(g_model_checksum);
    }
    check_both_heaps_agree();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOperations));
}
BENCHMARK(BM_ModelHeap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "guest heap / host model";
    // These names have to match the functions registered with BENCHMARK above.
    report.ours = "BM_GuestHeap";
    report.reference = "BM_ModelHeap";
    // The guest heap may take up to three times as long as the model.
    report.goal = 3.0;
    return bench_support::run_with_ratios(argc, argv, {report});
}
