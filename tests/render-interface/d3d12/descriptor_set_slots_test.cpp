/*
 * Checks how the descriptor numbers of a set map to slots in the view heap and the sampler heap.
 * Numbers run through all ranges in order, while each heap counts its own slots from 0, so a
 * number and its slot index drift apart as soon as the kinds mix. The tests build a description
 * from a list of ranges, construct the slots from it and look numbers up with locate(), which
 * gives nothing for a number without a slot.
 */
#include "render-interface/d3d12/descriptor_set_slots.h"

#include "render-interface/d3d12/d3d12_sampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace rhi {
namespace {

using Heap = DescriptorSetSlots::Heap;
using T = RenderDescriptorRangeType;

// Holds what a description points at. The fixture has to outlive the use of desc(), and ranges
// must not be resized in between, because the description borrows the vector's memory; the
// immutable pointers likewise refer to this object's own sampler.
struct SlotSetFixture {
    D3D12Sampler sampler{RenderSamplerDesc{}};
    const RenderSampler* immutable[2] = {&sampler, &sampler};
    std::vector<RenderDescriptorRange> ranges;

    RenderDescriptorSetDesc desc(bool boundless = false, uint32_t boundlessSize = 0) const {
        return {ranges.data(), static_cast<uint32_t>(ranges.size()), boundless, boundlessSize};
    }
};

void expectSlot(const DescriptorSetSlots& slots, uint32_t number, T type, Heap heap, uint32_t index) {
    const auto slot = slots.locate(number);
    // The assertion returns from this helper, so an empty slot is never dereferenced below.
    ASSERT_TRUE(slot) << "descriptor " << number;
    EXPECT_EQ(slot->type, type) << "descriptor " << number;
    EXPECT_EQ(slot->heap, heap) << "descriptor " << number;
    EXPECT_EQ(slot->index, index) << "descriptor " << number;
}

TEST(DescriptorSetSlots, ViewsAndSamplersAreNumberedInTheirOwnHeaps) {
    SlotSetFixture set;
    set.ranges = {{T::CONSTANT_BUFFER, 1, 0}, {T::TEXTURE, 2, 1}, {T::SAMPLER, 1, 0}};
    const DescriptorSetSlots slots(set.desc());
    EXPECT_EQ(slots.viewCount(), 3u);
    EXPECT_EQ(slots.samplerCount(), 1u);
    EXPECT_EQ(slots.lastDescriptorIndex(), 3u);
    expectSlot(slots, 0, T::CONSTANT_BUFFER, Heap::VIEW, 0);
    expectSlot(slots, 2, T::TEXTURE, Heap::VIEW, 2);
    // Number 3 follows the three views, yet it is the first sampler and gets index 0 in its heap.
    expectSlot(slots, 3, T::SAMPLER, Heap::SAMPLER, 0);
}

TEST(DescriptorSetSlots, ImmutableSamplersKeepTheirNumbersButTakeNoSlot) {
    SlotSetFixture set;
    set.ranges = {{T::CONSTANT_BUFFER, 1, 0},
                  {T::SAMPLER, 1, 0, set.immutable},
                  {T::SAMPLER, 1, 1, set.immutable},
                  {T::CONSTANT_BUFFER, 1, 1}};
    const DescriptorSetSlots slots(set.desc());
    EXPECT_EQ(slots.viewCount(), 2u);
    EXPECT_EQ(slots.samplerCount(), 0u);
    // View slot 1 is the root signature's table offset of the last range.
    expectSlot(slots, 3, T::CONSTANT_BUFFER, Heap::VIEW, 1);
    EXPECT_FALSE(slots.locate(1));
    EXPECT_FALSE(slots.locate(2));
}

TEST(DescriptorSetSlots, ABoundlessLastRangeReservesItsSizeAndIsAddressedFromItsFirstNumber) {
    SlotSetFixture set;
    set.ranges = {{T::CONSTANT_BUFFER, 1, 0}, {T::SAMPLER, 1, 0}, {T::TEXTURE, 1, 1}};
    const DescriptorSetSlots slots(set.desc(true, 1000));
    // One constant buffer and 1000 reserved textures; the range's own count of 1 is not added.
    EXPECT_EQ(slots.viewCount(), 1001u);
    EXPECT_EQ(slots.samplerCount(), 1u);
    EXPECT_EQ(slots.lastDescriptorIndex(), 2u);
    // Numbers 0 and 1 are the bounded ranges and 2 to 1001 the boundless one, so 1002 in all.
    EXPECT_EQ(slots.descriptorNumberCount(), 1002u);
    expectSlot(slots, slots.lastDescriptorIndex() + 5, T::TEXTURE, Heap::VIEW, 1 + 5);
    // The last reserved element, number 1001, sits in view slot 1000.
    expectSlot(slots, slots.lastDescriptorIndex() + 999, T::TEXTURE, Heap::VIEW, 1 + 999);
}

TEST(DescriptorSetSlots, ABoundlessRangeTakesItsReservedSizeNotItsCount) {
    SlotSetFixture set;
    set.ranges = {{T::TEXTURE, 64, 0}};
    const DescriptorSetSlots slots(set.desc(true, 8));
    EXPECT_EQ(slots.viewCount(), 8u);
    EXPECT_FALSE(slots.locate(8));
}

// Without these refusals a write past the set's slots lands in the next set's descriptors.
TEST(DescriptorSetSlots, WritesPastTheSetsSlotsFindNoSlot) {
    SlotSetFixture bounded;
    bounded.ranges = {{T::CONSTANT_BUFFER, 1, 0}, {T::TEXTURE, 2, 1}};
    const DescriptorSetSlots boundedSlots(bounded.desc());
    EXPECT_TRUE(boundedSlots.locate(2));
    EXPECT_FALSE(boundedSlots.locate(3));
    // The largest number catches a bounds check whose arithmetic wraps around.
    EXPECT_FALSE(boundedSlots.locate(UINT32_MAX));

    SlotSetFixture boundless;
    boundless.ranges = {{T::CONSTANT_BUFFER, 1, 0}, {T::TEXTURE, 1, 1}};
    const DescriptorSetSlots boundlessSlots(boundless.desc(true, 16));
    // The boundless range starts at number 1 and reserves 16, so 16 is its last number and 17 is
    // past the set.
    EXPECT_TRUE(boundlessSlots.locate(1 + 15));
    EXPECT_FALSE(boundlessSlots.locate(1 + 16));

    const DescriptorSetSlots empty(RenderDescriptorSetDesc{});
    EXPECT_EQ(empty.viewCount() + empty.samplerCount(), 0u);
    EXPECT_FALSE(empty.locate(0));
}

}  // namespace
}  // namespace rhi
