#pragma once

#include "render-interface/render_types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rhi {

// Where each descriptor number of a set lives. Numbers run over the set's ranges in order;
// view descriptors are numbered in the set's run of the view heap and sampler descriptors in
// its run of the sampler heap, each from 0, in step with the root signature's table offsets.
// A range with immutable samplers keeps its numbers but has no slot: the root signature
// bakes those samplers in. A boundless last range has one number entry and holds
// boundlessRangeSize elements from it on.
class DescriptorSetSlots {
public:
    enum class Heap : uint8_t { NONE, VIEW, SAMPLER };

    struct Slot {
        RenderDescriptorRangeType type;
        Heap heap;
        uint32_t index;  // inside the set's run of that heap
    };

    explicit DescriptorSetSlots(const RenderDescriptorSetDesc& desc);

    // The heap a range's descriptors live in (none for immutable samplers); the root
    // signature's tables follow the same split.
    static Heap heapOf(const RenderDescriptorRange& range);

    // The slot a descriptor number writes; empty for a number past the set's descriptors (or
    // past what its boundless range holds) and for the numbers of immutable samplers, so that
    // no write lands in another set's descriptors.
    std::optional<Slot> locate(uint32_t descriptorNumber) const;

    uint32_t viewCount() const { return viewCount_; }
    uint32_t samplerCount() const { return samplerCount_; }
    // The last descriptor number with an entry of its own; -1 (all bits) for an empty set.
    uint32_t lastDescriptorIndex() const { return static_cast<uint32_t>(entries_.size()) - 1; }
    // How many numbers the set answers to, counting every element of a boundless range.
    uint64_t descriptorNumberCount() const;

private:
    struct Entry {
        RenderDescriptorRangeType type;
        Heap heap;
        uint32_t index;
    };

    std::vector<Entry> entries_;
    uint32_t viewCount_ = 0;
    uint32_t samplerCount_ = 0;
    bool lastRangeIsBoundless_ = false;
    uint32_t boundlessRangeSize_ = 0;
};

}  // namespace rhi
