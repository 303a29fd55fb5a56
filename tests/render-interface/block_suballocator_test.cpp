/*
 * Exercises an allocator that hands out offsets within a block of fixed size and takes ranges back
 * by their offset alone. Small cases pin exact offsets, refusals and the merging of free ranges; a
 * long random run then compares the allocator with a separate list of live ranges.
 */
#include "render-interface/block_suballocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace rhi {
namespace {

TEST(BlockSuballocator, PlacesRangesAlignedAndWithoutOverlap) {
    BlockSuballocator space(1024);
    EXPECT_EQ(space.allocate(10, 1), 0u);
    EXPECT_EQ(space.allocate(16, 256), 256u);
    // The gap runs from 10 to 255, and 12 is its first multiple of 4. The 126 bytes in use are 10
    // + 16 + 100, so alignment padding still counts as free.
    EXPECT_EQ(space.allocate(100, 4), 12u);  // fills the gap the alignment left
    EXPECT_EQ(space.freeBytes(), 1024u - 126u);
}

TEST(BlockSuballocator, RefusesWhatDoesNotFit) {
    BlockSuballocator space(256);
    EXPECT_EQ(space.allocate(200, 1), 0u);
    EXPECT_FALSE(space.allocate(100, 1).has_value());
    // 56 bytes are left, but the next multiple of 256 is the end of the block. The request after
    // it takes exactly those 56.
    EXPECT_FALSE(space.allocate(40, 256).has_value());
    EXPECT_TRUE(space.allocate(56, 1).has_value());
}

TEST(BlockSuballocator, FreedNeighboursMergeBackIntoOneRange) {
    BlockSuballocator space(300);
    const auto a = space.allocate(100, 1);
    const auto b = space.allocate(100, 1);
    const auto c = space.allocate(100, 1);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(space.free(*a));
    EXPECT_TRUE(space.free(*c));
    EXPECT_EQ(space.freeRangeCount(), 2u);
    // The middle range touches both free ones, so this single free must join three ranges into
    // one.
    EXPECT_TRUE(space.free(*b));
    EXPECT_EQ(space.freeRangeCount(), 1u);
    EXPECT_TRUE(space.isEmpty());
    EXPECT_EQ(space.allocate(300, 1), 0u);
}

TEST(BlockSuballocator, UnknownOrRepeatedFreeIsRefused) {
    BlockSuballocator space(64);
    const auto a = space.allocate(8, 1);
    // Offset 4 lies inside the live range 0 to 7 but does not start it.
    EXPECT_FALSE(space.free(4));
    EXPECT_TRUE(space.free(*a));
    EXPECT_FALSE(space.free(*a));
    EXPECT_EQ(space.freeBytes(), 64u);
}

TEST(BlockSuballocator, ZeroSizedRangesStayDistinct) {
    BlockSuballocator space(16);
    const auto a = space.allocate(0, 1);
    const auto b = space.allocate(0, 1);
    ASSERT_TRUE(a && b);
    // Ranges are freed by offset, so two empty ones at the same place could not be told apart.
    EXPECT_NE(*a, *b);
}

// Random allocations and frees checked against a list of live ranges: no two live ranges
// overlap, each is aligned, and the free byte count always matches.
TEST(BlockSuballocator, RandomUseKeepsRangesDisjointAndAccountsEveryByte) {
    constexpr uint64_t BlockSize = 1 << 16;
    BlockSuballocator space(BlockSize);
    std::mt19937 random(7);
    struct Live {
        uint64_t offset, size;
    };
    std::vector<Live> live;
    uint64_t used = 0;
    for (int step = 0; step < 5000; step++) {
        // Allocates in about two of three steps. The empty test also keeps the free branch from
        // taking a remainder by zero.
        if (live.empty() || random() % 3 != 0) {
            const uint64_t size = 1 + random() % 2000;
            // Gives the powers of two from 1 to 256.
            const uint64_t alignment = uint64_t(1) << (random() % 9);
            const auto offset = space.allocate(size, alignment);
            // A refusal is allowed when nothing fits, and the count stays as it was.
            if (!offset) {
                continue;
            }
            ASSERT_EQ(*offset % alignment, 0u);
            ASSERT_LE(*offset + size, BlockSize);
            for (const Live& other : live) {
                ASSERT_TRUE(*offset + size <= other.offset || other.offset + other.size <= *offset);
            }
            live.push_back({*offset, size});
            used += size;
        } else {
            const size_t index = random() % live.size();
            ASSERT_TRUE(space.free(live[index].offset));
            used -= live[index].size;
            live.erase(live.begin() + static_cast<long>(index));
        }
        ASSERT_EQ(space.freeBytes(), BlockSize - used);
    }
    for (const Live& range : live) {
        ASSERT_TRUE(space.free(range.offset));
    }
    // The ranges are freed in list order, not by offset, and must still merge into one.
    EXPECT_EQ(space.freeRangeCount(), 1u);
}

}  // namespace
}  // namespace rhi
