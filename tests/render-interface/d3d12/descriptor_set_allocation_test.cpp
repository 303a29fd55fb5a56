/*
 * Checks the pairing of one view run and one sampler run that a descriptor set holds for its
 * lifetime. Construction takes the runs from two shared allocators and destruction returns them,
 * so the tests compare the allocators' free counts before, during and after. Failed construction
 * leaves an object that is not complete() but must still be destroyed without disturbing the
 * heaps.
 */
#include "render-interface/d3d12/descriptor_set_allocation.h"

#include <gtest/gtest.h>

#include <optional>

namespace rhi {
namespace {

TEST(DescriptorSetAllocation, ASetTakesARunOfEachHeapItNeedsAndReturnsThem) {
    DescriptorRangeAllocator views(100);
    DescriptorRangeAllocator samplers(10);
    {
        // The inner scope ends both sets before the heaps are counted again.
        const DescriptorSetAllocation set(views, samplers, 30, 2);
        ASSERT_TRUE(set.complete());
        ASSERT_TRUE(set.viewRun());
        ASSERT_TRUE(set.samplerRun());
        EXPECT_EQ(set.viewRun()->count, 30u);
        EXPECT_EQ(set.samplerRun()->count, 2u);
        EXPECT_EQ(views.freeCount(), 70u);
        EXPECT_EQ(samplers.freeCount(), 8u);
        // A count of 0 means no run is wanted, so the set is complete without one.
        const DescriptorSetAllocation viewsOnly(views, samplers, 5, 0);
        EXPECT_TRUE(viewsOnly.complete());
        EXPECT_FALSE(viewsOnly.samplerRun());
        EXPECT_EQ(samplers.freeCount(), 8u);
    }
    EXPECT_EQ(views.freeCount(), 100u);
    EXPECT_EQ(samplers.freeCount(), 10u);
    EXPECT_EQ(views.freeRunCount(), 1u);
}

// A failed run used to be freed too, putting offset -1 among the free runs, so that later
// sets were handed descriptors outside the heap.
TEST(DescriptorSetAllocation, CreationAndDestructionWithAFailedAllocationLeaveTheHeapsWhole) {
    DescriptorRangeAllocator views(16);
    DescriptorRangeAllocator samplers(4);
    testing::internal::CaptureStderr();
    // The optional lets reset() run the destructor at a chosen point. Twenty views cannot fit in
    // 16.
    std::optional<DescriptorSetAllocation> noViews(std::in_place, views, samplers, 20, 1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "Allocator was unable to find free space for the set.");
    EXPECT_FALSE(noViews->complete());
    EXPECT_FALSE(noViews->viewRun());
    EXPECT_FALSE(noViews->samplerRun()) << "the sampler run is not tried after a failed view run";
    EXPECT_EQ(samplers.freeCount(), 4u);
    noViews.reset();
    EXPECT_EQ(views.freeCount(), 16u);
    EXPECT_EQ(views.freeRunCount(), 1u);

    testing::internal::CaptureStderr();
    // Six views fit but five samplers do not fit in four, so the set holds a view run alone until
    // reset() returns it.
    std::optional<DescriptorSetAllocation> noSamplers(std::in_place, views, samplers, 6, 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Allocator was unable to find free space for the set.");
    EXPECT_TRUE(noSamplers->viewRun());
    EXPECT_FALSE(noSamplers->samplerRun());
    noSamplers.reset();
    EXPECT_EQ(views.freeCount(), 16u);
    EXPECT_EQ(samplers.freeCount(), 4u);

    // Every later set still gets descriptors inside the heaps.
    const DescriptorSetAllocation whole(views, samplers, 16, 4);
    // Taking both heaps whole succeeds only if each is again a single run from offset 0.
    ASSERT_TRUE(whole.complete());
    EXPECT_EQ(whole.viewRun()->offset, 0u);
    EXPECT_EQ(whole.samplerRun()->offset, 0u);
}

}  // namespace
}  // namespace rhi
