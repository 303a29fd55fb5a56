// A set's descriptors are split between the device's two shader-visible heaps, and the
// numbers callers write by must find the right heap and position in it. Numbers that lead
// nowhere are refused here: past the set's last slot a heap position belongs to another set.

#include "render-interface/d3d12/descriptor_set_slots.h"

namespace rhi {

// The immutable sampler test comes first, so such a range gets no heap whatever its type.
DescriptorSetSlots::Heap DescriptorSetSlots::heapOf(const RenderDescriptorRange& range) {
    if (range.immutableSampler != nullptr) {
        return DescriptorSetSlots::Heap::NONE;
    }
    return range.type == RenderDescriptorRangeType::SAMPLER ? DescriptorSetSlots::Heap::SAMPLER
                                                            : DescriptorSetSlots::Heap::VIEW;
}

DescriptorSetSlots::DescriptorSetSlots(const RenderDescriptorSetDesc& desc) {
    const uint32_t rangeCount = desc.descriptorRanges == nullptr ? 0 : desc.descriptorRangesCount;
    lastRangeIsBoundless_ = desc.lastRangeIsBoundless && rangeCount > 0;
    const uint32_t boundedCount = lastRangeIsBoundless_ ? rangeCount - 1 : rangeCount;
    // Returns the heap's running count as the index, then advances it. Ranges of 2 buffers, 1
    // sampler and 3 textures get view indices 0-1, sampler index 0 and view indices 2-4. NONE
    // moves neither count.
    auto nextIndex = [this](Heap heap, uint32_t count) {
        uint32_t& heapCount = heap == Heap::SAMPLER ? samplerCount_ : viewCount_;
        const uint32_t index = heap == Heap::NONE ? 0 : heapCount;
        if (heap != Heap::NONE) {
            heapCount += count;
        }
        return index;
    };
    for (uint32_t r = 0; r < boundedCount; r++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[r];
        const Heap heap = heapOf(range);
        for (uint32_t i = 0; i < range.count; i++) {
            entries_.push_back({range.type, heap, nextIndex(heap, 1)});
        }
    }
    if (lastRangeIsBoundless_) {
        const RenderDescriptorRange& range = desc.descriptorRanges[rangeCount - 1];
        const Heap heap = heapOf(range);
        boundlessRangeSize_ = desc.boundlessRangeSize;
        // One entry stands for the whole boundless range, yet the heap count grows by its full
        // size, so viewCount() or samplerCount() still covers every element.
        entries_.push_back({range.type, heap, nextIndex(heap, boundlessRangeSize_)});
    }
}

std::optional<DescriptorSetSlots::Slot> DescriptorSetSlots::locate(uint32_t descriptorNumber) const {
    if (entries_.empty()) {
        return std::nullopt;
    }
    const uint32_t last = lastDescriptorIndex();
    // Numbers past the last entry are clamped to it and the excess becomes the element. With 3
    // bounded entries and a boundless range of 10, number 12 gives entry 3, element 9, and 13
    // gives element 10, which is refused. Without a boundless range any excess is refused.
    const uint32_t entryNumber = descriptorNumber < last ? descriptorNumber : last;
    const uint32_t element = descriptorNumber - entryNumber;
    const uint32_t elementsOfEntry = lastRangeIsBoundless_ && entryNumber == last ? boundlessRangeSize_ : 1;
    const Entry& entry = entries_[entryNumber];
    if (element >= elementsOfEntry || entry.heap == Heap::NONE) {
        return std::nullopt;
    }
    return Slot{entry.type, entry.heap, entry.index + element};
}

// Summed in 64 bits because a large boundless size plus the bounded entries can pass 32 bits.
// Immutable samplers are counted too, although locate refuses them.
uint64_t DescriptorSetSlots::descriptorNumberCount() const {
    if (lastRangeIsBoundless_) {
        return entries_.size() - 1 + uint64_t{boundlessRangeSize_};
    }
    return entries_.size();
}

}  // namespace rhi
