// The game heap against its host model: seeded operation sequences compared after every step
// (blocks, handle cells, results, the fill of freed memory) and the heap's invariants; the
// edge cases as a table; sub-heaps, reference counts and an exhausted heap.
#include "game/core_services/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/symbols/main_section_globals.h"
#include "game/vehicle_simulation/heap_management.h"
#include "runtime/start/game_start.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/heap_model.h"

namespace core_services_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
namespace hb = game::heap_block;
namespace hr = game::heap_record;

constexpr std::uint32_t kDefaultHeap = game::g_default_heap.address;
// This is the address of a block header. A block's data starts 32 bytes after its header, which is
// why the tests below reach a header with `data - 32`.
constexpr std::uint32_t kFirstBlock = 0x8017A680u;

// The guest is the code under test and the model is the reference. The single-case tests below
// check guest memory directly, without a model.
class Heap : public CoreServicesTest {
protected:
    std::vector<HeapModel::Block> guest_blocks(std::uint32_t heap) { return guest_heap_blocks(rdram(), heap); }

    void expect_invariants(std::uint32_t heap) { expect_heap_invariants(rdram(), heap); }

    // Runs `operations` on the guest heap `heap` (0 = default) and the model side by side.
    void run_against_model(std::uint32_t heap, HeapModel& model, const std::vector<HeapOperation>& operations) {
        // `address` is what the allocation returned: the data address for a plain block, the cell
        // address for a handle. `handle` keeps the two apart, because a cell can be freed in two
        // ways.
        struct Live {
            std::uint32_t address;
            bool handle;
        };
        std::vector<Live> live;
        // The guest calls take 0 for the default heap, but the checks read the heap record from
        // memory and need its real address.
        const std::uint32_t record = heap != 0 ? heap : kDefaultHeap;
        for (std::size_t step = 0; step < operations.size(); ++step) {
            const HeapOperation& op = operations[step];
            SCOPED_TRACE(::testing::Message() << "step " << step << " kind " << op.kind << " size " << op.size);
            std::uint32_t guest = 0;
            std::uint32_t expected = 0;
            switch (op.kind) {
                case HeapOperation::Alloc:
                    guest = call().u32(heap).u32(op.size).call(game::mem_alloc);
                    expected = model.alloc(op.size);
                    // A failed allocation returns 0 and is not listed, so later steps cannot pick
                    // it. The step still counts: both sides must have failed, and the blocks are
                    // compared as usual.
                    if (guest != 0) live.push_back({guest, false});
                    break;
                case HeapOperation::AllocTop:
                    guest = call().u32(heap).u32(op.size).call(game::mem_alloc_top);
                    expected = model.alloc_top(op.size);
                    if (guest != 0) live.push_back({guest, false});
                    break;
                case HeapOperation::AllocHandle:
                    guest = call().u32(heap).u32(op.size).call(game::mem_alloc_handle);
                    expected = model.alloc_handle(op.size);
                    if (guest != 0) live.push_back({guest, true});
                    break;
                case HeapOperation::Free:
                case HeapOperation::FreeByHandle: {
                    // This goes on to the next step and skips the comparisons below, which is fine
                    // because neither side has changed since the last one.
                    if (live.empty()) continue;
                    // The pick is folded onto the list as it stands now: 17 with 5 live
                    // allocations gives index 2. The guest and the model get the same address, so
                    // they stay in step.
                    const std::size_t index = op.pick % live.size();
                    // A handle is freed through its cell or through the data it points to.
                    std::uint32_t address = live[index].address;
                    // The cell has to be read before the free, which empties it. The guest's cell
                    // can serve for both sides because each compared step has checked the cells
                    // against the model. The 8 added makes this an address inside the data, not
                    // its start, so the lookup by containing block is exercised too.
                    if (live[index].handle && op.kind == HeapOperation::Free) address = mem_u32(rdram(), address) + 8;
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
                    call().u32(address).call(game::mem_free);
                    model.free(address);
                    // The model lists the ranges this free should have filled, as start and byte
                    // count. They are checked before the next operation, since a later allocation
                    // may write a header into them.
                    for (const auto& [start, bytes] : model.last_fill()) {
                        for (std::uint32_t w = 0; w < bytes; w += 4) {
                            ASSERT_EQ(mem_u32(rdram(), start + w), game::kHeapFillPattern) << std::hex << start + w;
                        }
                    }
                    break;
                }
                case HeapOperation::RaiseReference:
                case HeapOperation::LowerReference: {
                    if (live.empty()) continue;
                    const std::uint32_t address = live[op.pick % live.size()].address;
                    const bool lower = op.kind == HeapOperation::LowerReference;
                    call().u32(address).u32(lower ? 1 : 0).call(game::mem_block_ref);
                    model.reference(address, lower);
                    break;
                }
                case HeapOperation::BlockSize: {
                    if (live.empty()) continue;
                    const std::uint32_t address = live[op.pick % live.size()].address;
                    guest = call().u32(address).call(game::heap_block_size);
                    expected = model.block_size(address);
                    break;
                }
            }
            // Steps without a result leave both values at 0 and pass here. For allocations this
            // compares the addresses themselves, so the guest must choose the same block as the
            // model and not merely one of the right size.
            ASSERT_EQ(guest, expected);
            ASSERT_EQ(guest_blocks(record), model.blocks());
            for (const HeapModel::Table& table : model.tables()) {
                for (std::size_t i = 0; i < table.values.size(); ++i) {
                    // Cells are four bytes each. All of them are compared, free ones included, so
                    // a cell that was not emptied shows up at the step that left it.
                    ASSERT_EQ(mem_u32(rdram(), table.cells + 4 * static_cast<std::uint32_t>(i)), table.values[i]);
                }
            }
            // An ASSERT inside the helper ends just the helper. The wrapper ends this function as
            // well, so the sequence does not run on over a damaged heap.
            ASSERT_NO_FATAL_FAILURE(expect_invariants(record));
        }
    }
};

TEST_F(Heap, SeededSequencesOnTheDefaultHeapMatchTheModelAtEveryStep) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Each seed starts from a freshly formatted heap and a new model, so a failure depends on
        // its own seed alone.
        init_heap();
        HeapModel model(kDefaultHeap, kHeapEnd, 50, 10);
        // The formatted state is compared before the first operation, which keeps a formatting
        // difference from being reported as a failure of step 0.
        ASSERT_EQ(guest_blocks(kDefaultHeap), model.blocks());
        run_against_model(0, model, seeded_heap_operations(seed, 2500));
    }
}

TEST_F(Heap, SeededSequencesInASubHeapMatchTheModelAtEveryStep) {
    init_heap();
    const std::uint32_t sub = call().u32(0).u32(600000).u32(20).u32(5).call(game::heap_create);
    ASSERT_NE(sub, 0u);
    // The end is read from the guest's record because creation rounds the size up, so it cannot be
    // taken as `sub` plus 600000. The 20 and 5 must match the arguments of `heap_create`, or the
    // tables would differ.
    HeapModel model(sub, mem_u32(rdram(), sub + hr::kEnd), 20, 5);
    run_against_model(sub, model, seeded_heap_operations(7, 2000));
    // The address lies in the default heap's range as well, since the sub-heap sits inside one of
    // that heap's blocks.
    EXPECT_EQ(call().u32(sub + 0x100).call(game::heap_find_by_address), sub) << "the innermost heap wins";
}

TEST_F(Heap, InitialisationFormatsTheDefaultHeapFromTheReportedRam) {
    struct Case {
        const char* name;
        std::uint32_t ram;
        std::uint32_t end;
        std::uint8_t expanded;
    };
    // The expected end is 0x80000000 plus the reported size, and the flag is expected to be set
    // for the larger size alone.
    const Case cases[] = {{"four_mib", 0x400000u, 0x80400000u, 0}, {"eight_mib", 0x800000u, 0x80800000u, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both words are written before `init_heap`, which reads the memory size. Clearing the
        // flag first means that a 1 found afterwards was set by the initialisation.
        runtime::write_u32(rdram(), runtime::kBootMemorySizeWord, c.ram);
        runtime::write_u8(rdram(), game::g_ram_expanded.address, 0);
        init_heap();
        EXPECT_EQ(mem_u32(rdram(), game::g_heap_list.address), kDefaultHeap);
        EXPECT_EQ(mem_u32(rdram(), kDefaultHeap + hr::kMagic), game::kHeapMagic);
        EXPECT_EQ(mem_u32(rdram(), kDefaultHeap + hr::kFirstBlock), kFirstBlock);
        EXPECT_EQ(mem_u32(rdram(), kDefaultHeap + hr::kEnd), c.end);
        EXPECT_EQ(mem_u8(rdram(), game::g_ram_expanded.address), c.expanded);
        // The first table's 50 cells (200 bytes, a 224-byte block) come from the bottom.
        EXPECT_EQ(mem_u32(rdram(), kDefaultHeap + hr::kFirstTable + 4), kFirstBlock + 32);
        EXPECT_EQ(mem_u32(rdram(), kFirstBlock + hb::kSize), 224u);
        EXPECT_EQ(mem_u8(rdram(), kFirstBlock + hb::kTag), 1);
        if (c.ram == 0x800000u) {
            // The heap spans 0x80800000 - 0x8017A680 = 6838656 bytes. Less the first header's 32
            // that is 6838624, which the table's 224 bytes, the second header's 32 and the free
            // block's data must add up to. The second header is at 32 + 224 = 256.
            EXPECT_EQ(224u + 32u + mem_u32(rdram(), kFirstBlock + 256 + hb::kSize), 6838624u);
        }
    }
}

TEST_F(Heap, AllocationEdgeCases) {
    // With no cells in the first table no table block is taken, so the heap starts as a single
    // free block. The exact addresses and sizes below depend on that.
    init_heap(0, 10);
    struct Case {
        const char* name;
        std::uint32_t request;
        std::uint32_t size;
    };
    // Sizes round up to a multiple of 32, so 33 becomes 64. A request of 0 still succeeds and
    // gives a block that is nothing but a header.
    for (const Case& c :
         {Case{"one_byte", 1, 32}, Case{"thirty_two", 32, 32}, Case{"thirty_three", 33, 64}, Case{"nothing", 0, 0}}) {
        SCOPED_TRACE(c.name);
        const std::uint32_t data = call().u32(0).u32(c.request).call(game::mem_alloc);
        EXPECT_EQ(mem_u32(rdram(), data - 32 + hb::kSize), c.size);
        if (c.size == 0) {
            EXPECT_EQ(mem_u32(rdram(), data - 32 + hb::kNext), data) << "its data is the next header";
        }
        // Each case frees its block, so the next one starts from the same single free block.
        call().u32(data).call(game::mem_free);
    }
    // A free block 32 bytes larger than the request is taken whole; 64 larger is split.
    const std::uint32_t a = call().u32(0).u32(96).call(game::mem_alloc);
    // The fence stays in use behind `a`. Without it, freeing `a` would merge it with the rest of
    // the heap and the exact sizes tested next would be lost.
    const std::uint32_t fence = call().u32(0).u32(32).call(game::mem_alloc);
    call().u32(a).call(game::mem_free);
    // Taking 64 of the 96 bytes leaves 32, just enough for a header and no data, so the block is
    // not split.
    EXPECT_EQ(call().u32(0).u32(64).call(game::mem_alloc), a);
    EXPECT_EQ(mem_u32(rdram(), a - 32 + hb::kSize), 96u) << "remainder 32 stays with the block";
    call().u32(a).call(game::mem_free);
    // Taking 32 of the 96 bytes leaves 64: a 32-byte header and 32 bytes of data. The new free
    // header sits right behind the data, at `a + 32`.
    EXPECT_EQ(call().u32(0).u32(32).call(game::mem_alloc), a);
    EXPECT_EQ(mem_u32(rdram(), a - 32 + hb::kSize), 32u);
    EXPECT_EQ(mem_u32(rdram(), a + 32 + hb::kSize), 32u) << "the split leaves 32 data bytes free";
    (void)fence;

    // From the top of a fresh heap: the highest R bytes.
    init_heap(0, 10);
    // The 1000 bytes round up to 1024, which puts the data at the end less 1024 and its header 32
    // bytes lower.
    EXPECT_EQ(call().u32(0).u32(1000).call(game::mem_alloc_top), kHeapEnd - 1024);
    // The address lies in the free block below the one just taken, so the size lookup answers for
    // free blocks too. The sum takes off that block's own header, the 1024 bytes and the top
    // block's header.
    EXPECT_EQ(call().u32(0x8017A680u + 500).call(game::heap_block_size), kHeapEnd - kFirstBlock - 32 - 1024 - 32)
        << "an address in the middle of a block gives the whole block's size";
}

TEST_F(Heap, FreeingBetweenTwoFreeNeighboursLeavesOneBlockFilledWithThePattern) {
    init_heap(0, 10);
    const std::uint32_t a = call().u32(0).u32(64).call(game::mem_alloc);
    const std::uint32_t b = call().u32(0).u32(96).call(game::mem_alloc);
    const std::uint32_t c = call().u32(0).u32(128).call(game::mem_alloc);
    // This block stays in use so that freeing `c` does not merge it with the free rest of the
    // heap.
    call().u32(0).u32(32).call(game::mem_alloc);
    call().u32(a).call(game::mem_free);
    call().u32(c).call(game::mem_free);
    // `b` is freed last, when both neighbours are already free, so this one call has to merge in
    // both directions.
    call().u32(b).call(game::mem_free);
    // The headers of `b` and `c` become part of the data: 64 + 32 + 96 + 32 + 128 = 352 bytes,
    // which end at `c + 128`, where the next header is.
    EXPECT_EQ(mem_u32(rdram(), a - 32 + hb::kSize), 64u + 32u + 96u + 32u + 128u);
    EXPECT_EQ(mem_u32(rdram(), a - 32 + hb::kNext), c + 128);
    // The range runs across the two absorbed headers, so their old contents must have been
    // overwritten as well.
    for (std::uint32_t w = a; w < c + 128; w += 4)
        ASSERT_EQ(mem_u32(rdram(), w), game::kHeapFillPattern) << std::hex << w;
}

TEST_F(Heap, TheFiftyFirstHandleOpensASecondTableOfTenCells) {
    init_heap();
    std::uint32_t first_cells = mem_u32(rdram(), kDefaultHeap + hr::kFirstTable + 4);
    // The first 50 handles use up the first table, and its cells are given out in ascending order.
    for (std::uint32_t i = 0; i < 50; ++i) {
        ASSERT_EQ(call().u32(0).u32(16).call(game::mem_alloc_handle), first_cells + 4 * i);
    }
    const std::uint32_t handle = call().u32(0).u32(16).call(game::mem_alloc_handle);
    // In a table record the cell count comes first, the cell array's address at +4 and the next
    // table at +8.
    const std::uint32_t table = mem_u32(rdram(), kDefaultHeap + hr::kFirstTable + 8);
    ASSERT_NE(table, 0u);
    EXPECT_EQ(mem_u32(rdram(), table), 10u);
    EXPECT_EQ(handle, mem_u32(rdram(), table + 4)) << "its first cell";
    // The table record and its cell array are two separate blocks. Ten cells take 40 bytes, which
    // round to 64. The first cell is also the start of the array's data, so `handle - 32` is that
    // block's header.
    EXPECT_EQ(mem_u32(rdram(), table - 32 + hb::kSize), 32u);
    EXPECT_EQ(mem_u8(rdram(), table - 32 + hb::kTag), 1);
    EXPECT_EQ(mem_u32(rdram(), handle - 32 + hb::kSize), 64u);
    EXPECT_EQ(mem_u8(rdram(), handle - 32 + hb::kTag), 1);
    // Freeing through the handle frees its block and empties the cell.
    const std::uint32_t data = mem_u32(rdram(), handle);
    call().u32(handle).call(game::mem_free);
    EXPECT_EQ(mem_u32(rdram(), handle), 0u);
    EXPECT_EQ(mem_u8(rdram(), data - 32 + hb::kUsed), 0);
}

TEST_F(Heap, ReferenceCountsSaturateAndSkipHandleBlocks) {
    init_heap();
    const std::uint32_t data = call().u32(0).u32(40).call(game::mem_alloc);
    // The count is one byte, and 300 raises would leave 44 if it wrapped. The address 8 bytes into
    // the data shows that any address inside the block will do.
    for (int i = 0; i < 300; ++i) call().u32(data + 8).u32(0).call(game::mem_block_ref);
    EXPECT_EQ(mem_u8(rdram(), data - 32 + hb::kRefCount), 255);
    // Lowering 300 times from 255 would wrap round to 211 if the count did not stop at 0.
    for (int i = 0; i < 300; ++i) call().u32(data).u32(1).call(game::mem_block_ref);
    EXPECT_EQ(mem_u8(rdram(), data - 32 + hb::kRefCount), 0);
    const std::uint32_t handle = call().u32(0).u32(40).call(game::mem_alloc_handle);
    call().u32(handle).u32(0).call(game::mem_block_ref);
    EXPECT_EQ(mem_u8(rdram(), mem_u32(rdram(), handle) - 32 + hb::kRefCount), 0) << "a block with an owner cell";
    // The plain steps of the vehicle simulation's heap services skip the owner test.
    for (int i = 0; i < 300; ++i) call().u32(mem_u32(rdram(), handle)).call(game::heap_block_retain);
    EXPECT_EQ(mem_u8(rdram(), mem_u32(rdram(), handle) - 32 + hb::kRefCount), 255);
    // The count is already 0 here, so the release must leave it there.
    call().u32(data).call(game::heap_block_release);
    EXPECT_EQ(mem_u8(rdram(), data - 32 + hb::kRefCount), 0);
}

TEST_F(Heap, AnExhaustedHeapReturnsZeroAndChangesNothing) {
    init_heap();
    call().u32(0).u32(0x100000).call(game::mem_alloc);
    const std::uint32_t handle = call().u32(0).u32(64).call(game::mem_alloc_handle);
    ASSERT_NE(handle, 0u);
    // All guest RAM is copied, not just the heap, so a stray write elsewhere is caught as well.
    // The copy comes after the two allocations that are meant to succeed.
    const std::vector<std::uint8_t> before = read_bytes(rdram(), 0x80000000u, runtime::kGuestRamSize);
    EXPECT_EQ(call().u32(0).u32(0x400000).call(game::mem_alloc), 0u);
    // Adding 31 to round up would wrap to 0xF and round to 0, a size the heap does grant, so the
    // call would appear to succeed with an empty block.
    EXPECT_EQ(call().u32(0).u32(0xFFFFFFF0u).call(game::mem_alloc), 0u) << "a request that would wrap when rounded";
    EXPECT_EQ(call().u32(0).u32(0x400000).call(game::mem_alloc_top), 0u);
    // A failed handle allocation must not keep a cell either; the memory comparison below would
    // show it.
    EXPECT_EQ(call().u32(0).u32(0x400000).call(game::mem_alloc_handle), 0u);
    EXPECT_EQ(call().u32(0).u32(0x400000).u32(4).u32(4).call(game::heap_create), 0u);
    const std::vector<std::uint8_t> after = read_bytes(rdram(), 0x80000000u, runtime::kGuestRamSize);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Below the test stack, nothing may change.
        if (0x80000000u + i < test_support::kGuestStackLimit && before[i] != after[i]) ++changed;
    }
    EXPECT_EQ(changed, 0u);
}

TEST_F(Heap, SubHeapsAreFormattedInsideABlockAndRemovedAgain) {
    init_heap();
    // The 100 bytes do not include the heap's own 0x40-byte record: 100 + 64 = 164, rounded to
    // 192. That leaves 0xC0 - 0x40 - 0x20 = 0x60 bytes of data in the one block.
    const std::uint32_t sub = call().u32(0).u32(100).u32(0).u32(7).call(game::heap_create);
    ASSERT_NE(sub, 0u);
    EXPECT_EQ(mem_u32(rdram(), sub - 32 + hb::kSize), 192u) << "164 bytes rounded";
    EXPECT_EQ(mem_u8(rdram(), sub - 32 + hb::kTag), 1);
    EXPECT_EQ(mem_u32(rdram(), sub + hr::kEnd), sub + 0xC0);
    EXPECT_EQ(mem_u32(rdram(), sub + hr::kFirstBlock), sub + 0x40);
    EXPECT_EQ(mem_u32(rdram(), sub + 0x40 + hb::kSize), 0x60u);
    EXPECT_EQ(runtime::mem_u16(rdram(), sub + hr::kCellsPerTable), 7);
    EXPECT_EQ(mem_u32(rdram(), kDefaultHeap + hr::kNext), sub) << "appended to the heap list";
    EXPECT_EQ(call().u32(sub).call(game::heap_largest_free), 0x60u);
    const std::uint32_t inner = call().u32(sub).u32(0x60).call(game::mem_alloc);
    EXPECT_EQ(inner, sub + 0x60);
    EXPECT_EQ(call().u32(sub).call(game::heap_largest_free), 0u) << "every block in use";
    EXPECT_EQ(call().u32(inner).call(game::heap_find_by_address), sub);
    // The sub-heap is destroyed with `inner` still allocated. It must leave the list and its block
    // must become free all the same.
    call().u32(sub).call(game::heap_destroy);
    EXPECT_EQ(mem_u32(rdram(), kDefaultHeap + hr::kNext), 0u);
    EXPECT_EQ(mem_u8(rdram(), sub - 32 + hb::kUsed), 0);
    // Neither 0 nor the default heap's own address may remove the first heap.
    call().u32(0).call(game::heap_destroy);
    call().u32(kDefaultHeap).call(game::heap_destroy);
    EXPECT_EQ(mem_u32(rdram(), game::g_heap_list.address), kDefaultHeap) << "the first heap stays";
    ASSERT_NO_FATAL_FAILURE(expect_invariants(kDefaultHeap));
}

TEST_F(Heap, AddressesInNoHeapOrBlockAreIgnored) {
    init_heap();
    // The copy starts at the heap record, so it covers the record's fields as well as all the
    // blocks.
    const std::vector<std::uint8_t> before = read_bytes(rdram(), kDefaultHeap, kHeapEnd - kDefaultHeap);
    call().u32(0x80100000u).call(game::mem_free);
    call().u32(0x80100000u).u32(0).call(game::mem_block_ref);
    EXPECT_EQ(call().u32(0x80100000u).call(game::heap_block_size), 0u);
    EXPECT_EQ(call().u32(0x80100000u).call(game::heap_find_by_address), 0u);
    EXPECT_EQ(read_bytes(rdram(), kDefaultHeap, kHeapEnd - kDefaultHeap), before);
}

// A block a stray writer overwrote can link anywhere. The lookup of a block behind it checks
// each link against guest RAM and the heap's range: it finds nothing and says so once, where
// it used to read outside RAM (below it: a host crash) or wander through other memory.
TEST_F(Heap, ALookupStopsAtALinkOutsideTheHeapWithOneRecord) {
    // In order: an address below guest RAM, one too close to the end of RAM for a 32-byte header,
    // one past the heap's end, and the heap record itself, which is in RAM but before the first
    // block.
    const std::uint32_t links[] = {0x0000F19Cu, runtime::kGuestRamEnd - 16, kHeapEnd + 0x40, kDefaultHeap};
    for (std::uint32_t link : links) {
        SCOPED_TRACE(link);
        // The link written in the last round has broken the chain, so each case needs a new heap.
        init_heap();
        call().u32(0).u32(64).call(game::mem_alloc);
        const std::uint32_t middle = call().u32(0).u32(64).call(game::mem_alloc);
        const std::uint32_t last = call().u32(0).u32(64).call(game::mem_alloc);
        // The link is overwritten after the last allocation, so that the setup itself never walks
        // the broken chain.
        write_u32(rdram(), middle - 32 + game::heap_block::kNext, link);
        // Capturing starts after the setup, so the output checked is the lookup's alone.
        testing::internal::CaptureStdout();
        // An address inside the last block's data, so that the lookup walks the chain.
        EXPECT_EQ(call().u32(kDefaultHeap).u32(last + 8).u32(0).call(game::heap_find_block), 0u);
        const std::string out = testing::internal::GetCapturedStdout();
        expect_one_bad_link_record(out, kDefaultHeap, middle - 32, link);
    }
}

}  // namespace
}  // namespace core_services_test
