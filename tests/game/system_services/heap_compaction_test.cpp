// The heap's sweep and compaction between modes against the heap's host model: seeded
// sequences of allocations (plain, tagged, through handles), frees and references, compacted
// every so often, compared block by block with the model, the handle cells checked, and the
// data of every moved block found whole behind its handle. Hand-worked layouts show the
// adjacent move and the surplus a target keeps.
#include "game/system_services/memory/heap_compaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "game/core_services/heap.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/memory/game_strings.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/heap_model.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_services_test {
namespace {

using core_services_test::HeapModel;
using runtime::mem_u32;
using runtime::write_u32;
using runtime::write_u8;
namespace hb = game::heap_block;

constexpr std::uint32_t kHeap = game::g_default_heap.address;

class HeapCompaction : public core_services_test::CoreServicesTest {
protected:
    HeapCompaction() {
        test_support::GuestMachine::register_rows(game::heap_compaction_rows());
        test_support::GuestMachine::register_rows(game::game_string_rows());
        init_heap(50, 10);
    }

    std::vector<HeapModel::Block> blocks() { return core_services_test::guest_heap_blocks(rdram(), kHeap); }

    void compact() { call().u32(0).call(game::heap_sweep_compact); }

    void sign(std::uint32_t data, std::uint32_t bytes, std::uint32_t key) {
        core_services_test::sign_heap_data(rdram(), data, bytes, key);
    }
    void expect_signed(std::uint32_t data, std::uint32_t bytes, std::uint32_t key) {
        core_services_test::expect_heap_data_signed(rdram(), data, bytes, key);
    }
};

TEST_F(HeapCompaction, SeededSequencesMatchTheModelAndEveryHandleStillLeadsToItsData) {
    for (std::uint32_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        init_heap(50, 10);
        HeapModel model(kHeap, core_services_test::kHeapEnd, 50, 10);
        std::mt19937 random(seed);
        struct Live {
            std::uint32_t address;  // the handle cell for handles
            bool handle;
            std::uint32_t bytes;
        };
        std::map<std::uint32_t, Live> live;  // by key
        std::uint32_t next_key = 1;
        int moves = 0;
        for (int step = 0; step < 1500; ++step) {
            SCOPED_TRACE(step);
            const std::uint32_t roll = random() % 100;
            // No empty blocks: the data address of one is the next block's header, so freeing it by
            // that address would free the neighbour.
            const std::uint32_t bytes = 1 + (random() % 3 == 0 ? random() % 4000 : random() % 300);
            if (roll < 30) {
                const std::uint32_t cell = call().u32(0).u32(bytes).call(game::mem_alloc_handle);
                ASSERT_EQ(cell, model.alloc_handle(bytes));
                if (cell != 0) {
                    sign(mem_u32(rdram(), cell), bytes, next_key);
                    live[next_key++] = {cell, true, bytes};
                }
            } else if (roll < 55) {
                // Plain blocks: temporary unless tagged or referenced below.
                const std::uint32_t data = call().u32(0).u32(bytes).call(game::mem_alloc);
                ASSERT_EQ(data, model.alloc(bytes));
                if (data != 0) live[next_key++] = {data, false, bytes};
            } else if (roll < 85 && !live.empty()) {
                auto it = std::next(live.begin(), static_cast<std::ptrdiff_t>(random() % live.size()));
                call().u32(it->second.address).call(game::mem_free);
                model.free(it->second.address);
                live.erase(it);
            } else if (roll < 95 && !live.empty()) {
                // A reference pins a handle's block in place and keeps a plain one from the sweep.
                auto it = std::next(live.begin(), static_cast<std::ptrdiff_t>(random() % live.size()));
                const std::uint32_t data =
                    it->second.handle ? mem_u32(rdram(), it->second.address) : it->second.address;
                write_u8(rdram(), data - hb::kHeaderSize + hb::kRefCount, 1);
                model.set_references(data - hb::kHeaderSize, 1);
            } else {
                std::map<std::uint32_t, std::uint32_t> before;
                for (const auto& [key, block] : live) {
                    if (block.handle) before[key] = mem_u32(rdram(), block.address);
                }
                compact();
                model.sweep_compact();
                ASSERT_EQ(blocks(), model.blocks());
                ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), kHeap));
                // Swept plain blocks are gone from the live set.
                for (auto it = live.begin(); it != live.end();) {
                    const std::uint32_t header = it->second.address - hb::kHeaderSize;
                    const bool kept =
                        it->second.handle ||
                        std::any_of(model.blocks().begin(), model.blocks().end(), [&](const HeapModel::Block& b) {
                            // A handle block may have moved into a swept block's place.
                            return b.used && b.owner == 0 && b.header == header;
                        });
                    it = kept ? std::next(it) : live.erase(it);
                }
                for (const auto& [key, block] : live) {
                    if (!block.handle) continue;
                    if (before.count(key) != 0 && before[key] != mem_u32(rdram(), block.address)) ++moves;
                    ASSERT_EQ(mem_u32(rdram(), block.address), *model.cell(block.address));
                    ASSERT_NO_FATAL_FAILURE(expect_signed(mem_u32(rdram(), block.address), block.bytes, key));
                }
            }
        }
        EXPECT_GT(moves, 20) << "the sequences make the compaction move blocks";
    }
}

// Hand-worked layouts from a fresh heap (first data block after the 50-cell table).
TEST_F(HeapCompaction, AHandleBlockRightAfterASmallerFreeBlockSlidesDownByThatBlocksRoom) {
    // [plain 64][handle 256][rest]: freeing the plain block leaves 64 free bytes right below.
    const std::uint32_t plain = call().u32(0).u32(64).call(game::mem_alloc);
    const std::uint32_t cell = call().u32(0).u32(256).call(game::mem_alloc_handle);
    const std::uint32_t old_data = mem_u32(rdram(), cell);
    sign(old_data, 256, 7);
    call().u32(plain).call(game::mem_free);
    const std::uint32_t free_header = plain - 32;
    compact();

    EXPECT_EQ(mem_u32(rdram(), cell), old_data - 64 - 32) << "down by the free block's size and header";
    EXPECT_EQ(mem_u32(rdram(), cell), free_header + 32);
    ASSERT_NO_FATAL_FAILURE(expect_signed(mem_u32(rdram(), cell), 256, 7));
    const std::vector<HeapModel::Block> after = blocks();
    auto moved = std::find_if(after.begin(), after.end(), [&](const auto& b) { return b.header == free_header; });
    ASSERT_NE(moved, after.end());
    EXPECT_EQ(moved->size, 256u);
    EXPECT_EQ(moved->owner, cell);
    ASSERT_NE(std::next(moved), after.end());
    EXPECT_FALSE(std::next(moved)->used) << "the freed space ends up behind it";
    ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), kHeap));
}

TEST_F(HeapCompaction, TaggedAndReferencedBlocksStayAndATargetKeepsASurplusUnder64Bytes) {
    // a tagged, b referenced, a 288-byte hole, a tagged fence, c temporary, a 256-byte handle,
    // and a referenced handle.
    const std::uint32_t a = call().u32(0).u32(32).call(game::mem_alloc);
    const std::uint32_t b = call().u32(0).u32(32).call(game::mem_alloc);
    const std::uint32_t hole = call().u32(0).u32(288).call(game::mem_alloc);
    const std::uint32_t fence = call().u32(0).u32(32).call(game::mem_alloc);
    const std::uint32_t c = call().u32(0).u32(32).call(game::mem_alloc);
    const std::uint32_t cell = call().u32(0).u32(256).call(game::mem_alloc_handle);
    const std::uint32_t pinned = call().u32(0).u32(64).call(game::mem_alloc_handle);
    write_u8(rdram(), a - 32 + hb::kTag, 2);
    call().u32(b).u32(0).call(game::mem_block_ref);
    write_u8(rdram(), fence - 32 + hb::kTag, 2);
    call().u32(hole).call(game::mem_free);
    const std::uint32_t pinned_data = mem_u32(rdram(), pinned);
    write_u8(rdram(), pinned_data - 32 + hb::kRefCount, 1);
    sign(mem_u32(rdram(), cell), 256, 9);

    compact();

    EXPECT_EQ(runtime::mem_u8(rdram(), a - 32 + hb::kUsed), 1) << "a tagged block survives the sweep";
    EXPECT_EQ(runtime::mem_u8(rdram(), b - 32 + hb::kUsed), 1) << "a referenced block survives the sweep";
    EXPECT_EQ(runtime::mem_u8(rdram(), fence - 32 + hb::kUsed), 1);
    EXPECT_EQ(runtime::mem_u8(rdram(), c - 32 + hb::kUsed), 0) << "the temporary block was swept";
    EXPECT_EQ(mem_u32(rdram(), cell), hole) << "moved into the first free block that holds it";
    EXPECT_EQ(mem_u32(rdram(), hole - 32 + hb::kSize), 288u) << "32 bytes over: no split";
    EXPECT_EQ(mem_u32(rdram(), hole - 32 + hb::kNext), fence - 32);
    ASSERT_NO_FATAL_FAILURE(expect_signed(hole, 256, 9));
    EXPECT_EQ(mem_u32(rdram(), pinned), pinned_data) << "a referenced handle block never moves";
    ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), kHeap));
}

// A block a stray writer overwrote links outside the heap: the clean-up between modes stops
// at that link with one record instead of reading outside RAM, and moves nothing on a chain
// it cannot trust. The temporary block before the bad link is still swept.
TEST_F(HeapCompaction, ABrokenChainStopsTheCleanUpWithOneRecord) {
    const std::uint32_t links[] = {0x0000F19Cu, runtime::kGuestRamEnd - 16, core_services_test::kHeapEnd + 0x40, kHeap};
    for (std::uint32_t link : links) {
        SCOPED_TRACE(link);
        init_heap(50, 10);
        const std::uint32_t temporary = call().u32(0).u32(64).call(game::mem_alloc);
        const std::uint32_t kept = call().u32(0).u32(64).call(game::mem_alloc);
        write_u8(rdram(), kept - 32 + hb::kTag, 1);
        const std::uint32_t cell = call().u32(0).u32(128).call(game::mem_alloc_handle);
        write_u32(rdram(), kept - 32 + hb::kNext, link);
        testing::internal::CaptureStdout();
        compact();
        const std::string out = testing::internal::GetCapturedStdout();
        core_services_test::expect_one_bad_link_record(out, kHeap, kept - 32, link);
        EXPECT_EQ(runtime::mem_u8(rdram(), temporary - 32 + hb::kUsed), 0u) << "swept before the bad link";
        EXPECT_EQ(mem_u32(rdram(), cell), kept + 32 + 64) << "the handle block did not move";
    }
}

TEST_F(HeapCompaction, AHeapWithoutFreeRoomBelowItsHandlesIsLeftAsItIs) {
    call().u32(0).u32(100).call(game::mem_alloc_handle);
    call().u32(0).u32(300).call(game::mem_alloc_handle);
    const std::uint32_t plain = call().u32(0).u32(64).call(game::mem_alloc);
    write_u8(rdram(), plain - 32 + hb::kTag, 1);
    const std::vector<HeapModel::Block> before = blocks();
    compact();
    EXPECT_EQ(blocks(), before);
}

TEST_F(HeapCompaction, DeviationAnEmptyBlockIsNeitherSweptNorMovedSoItsNeighbourIsNeverFreedInItsPlace) {
    // An empty plain block's data address is the next block's header: freeing it by that address
    // would free the handle block after it.
    const std::uint32_t hole = call().u32(0).u32(64).call(game::mem_alloc);
    const std::uint32_t empty = call().u32(0).u32(0).call(game::mem_alloc);
    const std::uint32_t cell = call().u32(0).u32(128).call(game::mem_alloc_handle);
    const std::uint32_t empty_handle = call().u32(0).u32(0).call(game::mem_alloc_handle);
    const std::uint32_t last = call().u32(0).u32(64).call(game::mem_alloc_handle);
    ASSERT_NE(empty, 0u);
    ASSERT_NE(empty_handle, 0u);
    sign(mem_u32(rdram(), cell), 128, 5);
    sign(mem_u32(rdram(), last), 64, 6);
    write_u8(rdram(), hole - 32 + hb::kTag, 4);
    call().u32(hole).u32(4).call(game::mem_free_block);

    compact();

    EXPECT_EQ(runtime::mem_u8(rdram(), empty - 32 + hb::kUsed), 1) << "the empty block stays";
    ASSERT_NE(mem_u32(rdram(), cell), 0u);
    ASSERT_NO_FATAL_FAILURE(expect_signed(mem_u32(rdram(), cell), 128, 5));
    ASSERT_NE(mem_u32(rdram(), last), 0u);
    ASSERT_NO_FATAL_FAILURE(expect_signed(mem_u32(rdram(), last), 64, 6));
    ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), kHeap));
}

}  // namespace
}  // namespace system_services_test
