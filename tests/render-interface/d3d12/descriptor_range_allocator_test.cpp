/*
 * Exercises the allocator that hands out runs of consecutive descriptors by offset and takes them
 * back by offset and count. The single-threaded tests pin the choice of run, the merging of
 * neighbours and the refusals, mostly through freeCount() and freeRunCount(), which together show
 * both how much is free and how scattered it is. The last test shares one heap between four
 * threads and checks the offsets afterwards for overlap.
 */
#include "render-interface/d3d12/descriptor_range_allocator.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace rhi {
namespace {

TEST(DescriptorRangeAllocator, AFreedRunIsReusedByTheBestFitAndLeavesTheRestFree) {
    DescriptorRangeAllocator heap(100);
    const auto a = heap.allocate(10);
    const auto b = heap.allocate(20);
    const auto c = heap.allocate(10);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, 0u);
    EXPECT_EQ(*b, 10u);
    EXPECT_EQ(*c, 30u);
    ASSERT_TRUE(heap.free(*b, 20));
    // The 20-run at 10 fits 15 better than the 60-run at 40.
    EXPECT_EQ(heap.allocate(15), 10u);
    EXPECT_EQ(heap.freeCount(), 100u - 10 - 15 - 10);
    EXPECT_EQ(heap.freeRunCount(), 2u);  // the 5-hole at 25 and the tail at 40
    // Still best fit: the hole at 25 matches exactly, so the 60-run at 40 is not cut.
    EXPECT_EQ(heap.allocate(5), 25u);
}

TEST(DescriptorRangeAllocator, FreeingTheMiddleRunMergesBothNeighboursIntoOne) {
    DescriptorRangeAllocator heap(40);
    const auto a = heap.allocate(10);
    const auto b = heap.allocate(10);
    const auto c = heap.allocate(10);
    const auto d = heap.allocate(10);  // keeps the tail from merging too
    ASSERT_TRUE(a && b && c && d);
    ASSERT_TRUE(heap.free(*a, 10));
    ASSERT_TRUE(heap.free(*c, 10));
    EXPECT_EQ(heap.freeRunCount(), 2u);
    // The run at 10 to 19 touches free runs on both sides, so 0 to 9, 10 to 19 and 20 to 29 become
    // one run of 30.
    ASSERT_TRUE(heap.free(*b, 10));
    EXPECT_EQ(heap.freeRunCount(), 1u);
    EXPECT_EQ(heap.allocate(30), 0u);
}

TEST(DescriptorRangeAllocator, AmongRunsOfEqualSizeTheFirstFreedIsTaken) {
    DescriptorRangeAllocator heap(50);
    std::vector<uint32_t> runs;
    for (int i = 0; i < 5; i++) {
        runs.push_back(*heap.allocate(10));
    }
    // The five runs fill the heap, so these two holes are all there is to choose from. Offset 30
    // is freed before offset 10, which tells order of freeing apart from order of offset.
    heap.free(runs[3], 10);
    heap.free(runs[1], 10);
    EXPECT_EQ(heap.allocate(10), runs[3]);
    EXPECT_EQ(heap.allocate(10), runs[1]);
}

TEST(DescriptorRangeAllocator, RefusesWhatItCannotGive) {
    DescriptorRangeAllocator heap(30);
    EXPECT_FALSE(heap.allocate(31));
    EXPECT_FALSE(heap.allocate(0));
    const auto a = heap.allocate(10);
    const auto b = heap.allocate(10);
    ASSERT_TRUE(a && b);
    heap.free(*a, 10);
    // 20 descriptors are free, but in two runs of 10 that are not adjacent.
    EXPECT_EQ(heap.freeCount(), 20u);
    EXPECT_FALSE(heap.allocate(20));
}

TEST(DescriptorRangeAllocator, RunsThatWereNeverHandedOutAreRefused) {
    DescriptorRangeAllocator heap(30);
    const auto a = heap.allocate(10);
    ASSERT_TRUE(a);
    // With 0 to 9 taken and 10 to 29 free, offset 5 with count 10 is half owned and half free, and
    // must be refused as a whole.
    const struct {
        const char* name;
        uint32_t offset, count;
    } cases[] = {
        {"the offset of a failed allocation", UINT32_MAX, 10},
        {"past the heap", 25, 10},
        {"over free descriptors", 5, 10},
        {"inside the free tail", 12, 3},
        {"empty", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(heap.free(c.offset, c.count)) << c.name;
    }
    // Refused frees must change nothing; the run at 0 can still be given back once.
    EXPECT_EQ(heap.freeCount(), 20u);
    EXPECT_TRUE(heap.free(*a, 10));
    EXPECT_FALSE(heap.free(*a, 10)) << "a second free of the same run";
    EXPECT_EQ(heap.freeCount(), 30u);
    EXPECT_EQ(heap.freeRunCount(), 1u);
}

TEST(DescriptorRangeAllocator, ThreadsSharingAHeapNeverGetOverlappingRuns) {
    DescriptorRangeAllocator heap(4096);
    std::vector<std::vector<uint32_t>> taken(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < taken.size(); t++) {
        // Each thread writes only to its own vector, and taken is already at full size, so the
        // references stay valid without a lock.
        threads.emplace_back([&heap, &mine = taken[t]] {
            for (int round = 0; round < 200; round++) {
                const auto offset = heap.allocate(4);
                ASSERT_TRUE(offset);
                mine.push_back(*offset);
                // Odd rounds give back the run just taken, so a thread keeps 100 of its 200 runs
                // and holds at most 101. Four threads then need at most 1616 of the 4096
                // descriptors, and no allocation fails for lack of space.
                if (round % 2 == 1) {
                    ASSERT_TRUE(heap.free(mine.back(), 4));
                    mine.pop_back();
                }
            }
        });
    }
    // All threads must end before their vectors are read.
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<bool> used(4096, false);
    for (const auto& mine : taken) {
        for (uint32_t offset : mine) {
            for (uint32_t i = offset; i < offset + 4; i++) {
                ASSERT_FALSE(used[i]) << "descriptor " << i << " handed out twice";
                used[i] = true;
            }
        }
    }
    EXPECT_EQ(heap.freeCount(), 4096u - 4 * 100 * 4);
}

}  // namespace
}  // namespace rhi
