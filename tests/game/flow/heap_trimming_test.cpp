// Trimming and moving heap blocks against the heap's host model: seeded sequences of
// allocations, frees, resizes (through the data or the handle) and moves down, compared block
// by block after every step, with the kept bytes of every block found whole; and the
// hand-worked cases of a loaded recording's trim.
#include "game/flow/heap_trimming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "game/core_services/heap.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/game_strings.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/heap_model.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace flow_test {
namespace {

using core_services_test::HeapModel;
using runtime::mem_u32;
using runtime::write_u32;
namespace hb = game::heap_block;

constexpr std::uint32_t kHeap = game::g_default_heap.address;

// Starts each test on a fresh heap with the trimming and string routines registered, and wraps the
// guest calls. Blocks are read back from guest memory as a list that can be compared directly with
// the model's.
class HeapTrimming : public core_services_test::CoreServicesTest {
protected:
    HeapTrimming() {
        test_support::GuestMachine::register_rows(game::heap_trimming_rows());
        test_support::GuestMachine::register_rows(game::game_string_rows());
        init_heap(50, 10);
    }

    std::vector<HeapModel::Block> blocks() { return core_services_test::guest_heap_blocks(rdram(), kHeap); }
    void resize(std::uint32_t address, std::uint32_t bytes) {
        call().u32(address).u32(bytes).call(game::routine::heap_block_resize);
    }
    void move_down(std::uint32_t address) { call().u32(address).call(game::routine::heap_block_move_down); }
    // A block's data begins 32 bytes after its header. The address must be the data start of a
    // block now in the heap, as the search result is used without a check for no match.
    HeapModel::Block block_of(std::uint32_t data) {
        const std::vector<HeapModel::Block> all = blocks();
        return *std::find_if(all.begin(), all.end(), [&](const auto& b) { return b.header + 32 == data; });
    }

    // Fills the data with a pattern that depends on the key, so a later check with the same key
    // notices bytes lost or taken from another block.
    void sign(std::uint32_t data, std::uint32_t bytes, std::uint32_t key) {
        core_services_test::sign_heap_data(rdram(), data, bytes, key);
    }
    void expect_signed(std::uint32_t data, std::uint32_t bytes, std::uint32_t key) {
        core_services_test::expect_heap_data_signed(rdram(), data, bytes, key);
    }
};

TEST_F(HeapTrimming, SeededResizesAndMovesMatchTheModelAndKeepTheBlocksBytes) {
    // Fixed seeds make a failure repeatable, and the traces name the seed and step where it
    // happened.
    for (std::uint32_t seed : {21u, 22u, 23u}) {
        SCOPED_TRACE(seed);
        init_heap(50, 10);
        // The model must be given the same two numbers as the guest heap above, or the block lists
        // would differ from the start.
        HeapModel model(kHeap, core_services_test::kHeapEnd, 50, 10);
        std::mt19937 random(seed);
        struct Live {
            std::uint32_t address;  // the cell for handles
            bool handle;
            std::uint32_t kept;  // bytes that must survive
        };
        // Ordered by key, so the same random draw picks the same block on each run.
        std::map<std::uint32_t, Live> live;
        std::uint32_t next_key = 1;
        int moved = 0, resized = 0;
        for (int step = 0; step < 2000; ++step) {
            SCOPED_TRACE(step);
            // Out of 100 rolls, 35 allocate, 20 free, 25 resize and 20 move down. An empty map
            // forces an allocation, which also keeps pick from taking a remainder by zero.
            const std::uint32_t roll = random() % 100;
            const std::uint32_t bytes = 1 + random() % 700;
            auto pick = [&] { return std::next(live.begin(), static_cast<std::ptrdiff_t>(random() % live.size())); };
            // A handle's data address is read from its cell each time because a move can change
            // it; a plain block's address is the data address itself.
            auto data_of = [&](const Live& l) { return l.handle ? mem_u32(rdram(), l.address) : l.address; };
            if (roll < 35 || live.empty()) {
                const bool handle = random() % 2 == 0;
                const std::uint32_t address =
                    call().u32(0).u32(bytes).call(handle ? game::mem_alloc_handle : game::mem_alloc);
                ASSERT_EQ(address, handle ? model.alloc_handle(bytes) : model.alloc(bytes));
                // Both heaps agreed that there is no room, so there is no block to track, and the
                // step's remaining checks are skipped.
                if (address == 0) continue;
                // The kept length is cut to whole words: of 699 bytes, 696 are checked later.
                live[next_key] = {address, handle, bytes & ~3u};
                sign(data_of(live[next_key]), bytes, next_key);
                ++next_key;
            } else if (roll < 55) {
                auto it = pick();
                call().u32(it->second.address).call(game::mem_free);
                model.free(it->second.address);
                live.erase(it);
            } else if (roll < 80) {
                auto it = pick();
                // The size comes from the guest's block before and after the call, so a refused
                // resize or one that rounds to the same size is not counted.
                const std::uint32_t before = block_of(data_of(it->second)).size;
                resize(it->second.address, bytes);
                model.resize(it->second.address, bytes);
                const std::uint32_t after = block_of(data_of(it->second)).size;
                resized += before != after;
                // The kept length can shrink but never grow, because room gained by growth was
                // never signed. A block trimmed to 224 and grown to 384 is still checked for 224
                // bytes.
                it->second.kept = std::min(it->second.kept, after);
            } else {
                auto it = pick();
                const std::uint32_t before = data_of(it->second);
                move_down(it->second.address);
                model.move_down(it->second.address);
                // Counts moves of handle blocks; for a plain block both sides are the same stored
                // address, so it adds nothing.
                moved += before != data_of(it->second);
            }
            ASSERT_EQ(blocks(), model.blocks());
            ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), kHeap));
            // Checks the live blocks that were not touched too, as a wrong split or copy would
            // damage a neighbour's bytes.
            for (const auto& [key, l] : live) {
                if (l.handle) {
                    ASSERT_EQ(mem_u32(rdram(), l.address), *model.cell(l.address));
                }
                ASSERT_NO_FATAL_FAILURE(expect_signed(data_of(l), l.kept, key));
            }
        }
        // Without these minimums the comparison could pass on a sequence in which hardly anything
        // was moved or resized.
        EXPECT_GT(moved, 20);
        EXPECT_GT(resized, 50);
    }
}

// A fresh heap: the handle-cell table first, then the blocks the cases allocate.
TEST_F(HeapTrimming, TrimmingA320ByteBlockTo88BeforeAUsedBlockLeavesA96ByteBlockAndA192ByteFreeOne) {
    const std::uint32_t data = call().u32(0).u32(320).call(game::mem_alloc);
    const std::uint32_t after = call().u32(0).u32(32).call(game::mem_alloc);
    // 88 rounds up to 96, the next multiple of 32. Of the 320 bytes, 96 stay and 32 go to the new
    // header, which leaves 320 - 96 - 32 = 192.
    resize(data, 88);
    const HeapModel::Block trimmed = block_of(data);
    EXPECT_EQ(trimmed.size, 96u);
    // The new header sits right behind the 96 kept bytes, and its data 32 bytes further on.
    const HeapModel::Block rest = block_of(data + 96 + 32);
    EXPECT_FALSE(rest.used);
    EXPECT_EQ(rest.size, 192u);
    // The split must fix the links on both sides: the new block's next and the used block's
    // previous.
    EXPECT_EQ(mem_u32(rdram(), rest.header + hb::kNext), after - 32);
    EXPECT_EQ(mem_u32(rdram(), after - 32 + hb::kPrevious), rest.header);
}

// One resize that must leave the block list as it was. next_free tells whether the block after it
// is free or used.
struct NoChangeCase {
    const char* name;
    std::uint32_t size;
    bool next_free;
    std::uint32_t new_size;
};

TEST_F(HeapTrimming, TrimsTooSmallToMakeABlockAndGrowthIntoAUsedBlockChangeNothing) {
    // With sizes rounded up to 32, 240 becomes 256 and frees nothing, while 200 becomes 224 and
    // frees 32 bytes, too few for a header and some data. 400 becomes 416, which the used
    // neighbour blocks.
    const NoChangeCase cases[] = {
        {"less than 32 bytes before a free block", 256, true, 240},
        {"less than 64 bytes before a used block", 256, false, 200},
        {"growth into a used block (refused)", 256, false, 400},
        {"a size of 0 (the block would become unreachable)", 256, false, 0},
    };
    for (const NoChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        init_heap(50, 10);
        const std::uint32_t data = call().u32(0).u32(c.size).call(game::mem_alloc);
        // A small block allocated right behind makes the neighbour used; without it the heap's
        // free remainder follows.
        if (!c.next_free) call().u32(0).u32(32).call(game::mem_alloc);
        const std::vector<HeapModel::Block> before = blocks();
        resize(data, c.new_size);
        EXPECT_EQ(blocks(), before);
    }
}

TEST_F(HeapTrimming, GrowingIntoAFreeBlockTakesItsRoomOrAllOfIt) {
    const std::uint32_t data = call().u32(0).u32(96).call(game::mem_alloc);
    const std::uint32_t spare = call().u32(0).u32(256).call(game::mem_alloc);
    // This used block fences off the spare one, so freeing the spare leaves exactly 256 bytes of
    // data there instead of joining the rest of the heap.
    call().u32(0).u32(32).call(game::mem_alloc);
    call().u32(spare).call(game::mem_free);
    resize(data, 200);  // 224: 96 + 32 + 256 - 224 = 160 left as a free block
    EXPECT_EQ(block_of(data).size, 224u);
    EXPECT_EQ(block_of(data + 224 + 32).size, 160u - 32u);
    resize(data, 400);  // 416 > 224 + 32 + 128 = 384: more than there is, refused
    EXPECT_EQ(block_of(data).size, 224u);
    // Taking the whole neighbour also gains its 32-byte header: 224 + 32 + 128 = 384, with no free
    // block left between this one and the fence.
    resize(data, 370);  // 384: exactly all of it
    EXPECT_EQ(block_of(data).size, 384u);
    ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), kHeap));
}

TEST_F(HeapTrimming, AMoveDownKeepsTheBytesAndTheHandleFollowsWhileTheLowestBlockStays) {
    const std::uint32_t low = call().u32(0).u32(200).call(game::mem_alloc_handle);
    // This block lies between the two handles; freeing it later opens the 512-byte gap that the
    // 300 bytes, 320 when rounded, move into.
    const std::uint32_t plain = call().u32(0).u32(512).call(game::mem_alloc);
    const std::uint32_t high = call().u32(0).u32(300).call(game::mem_alloc_handle);
    sign(mem_u32(rdram(), high), 300, 3);
    // Taken before the call, since the cell is what a move would update.
    const std::uint32_t low_data = mem_u32(rdram(), low);
    move_down(low);
    EXPECT_EQ(mem_u32(rdram(), low), low_data) << "no free block below it";
    call().u32(plain).call(game::mem_free);
    move_down(high);
    EXPECT_EQ(mem_u32(rdram(), high), plain) << "into the first free block that holds it";
    // The signature is checked at the new address with the old key, so updating the cell without
    // copying the bytes would fail.
    ASSERT_NO_FATAL_FAILURE(expect_signed(plain, 300, 3));
    ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), kHeap));
}

}  // namespace
}  // namespace flow_test
