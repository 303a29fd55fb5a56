// How a descriptor number of the render interface finds its binding and array element.
// Writes outside the set, or past the elements a boundless range was given, are refused
// here instead of reaching the driver, where they would write outside the set's memory.

#include "render-interface/vulkan/descriptor_numbering.h"

namespace rhi {

DescriptorNumbering::DescriptorNumbering(const std::vector<uint32_t>& rangeCounts, bool lastRangeIsBoundless,
                                         uint32_t variableCount)
    : rangeCounts_(rangeCounts),
      lastRangeIsBoundless_(lastRangeIsBoundless && !rangeCounts.empty()),
      variableCount_(variableCount) {
    uint32_t base = 0;
    for (uint32_t range = 0; range < rangeCounts.size(); range++) {
        lastRangeBase_ = base;
        for (uint32_t i = 0; i < rangeCounts[range]; i++) {
            descriptorIndexBases_.push_back(base);
            descriptorBindingIndices_.push_back(range);
        }
        base += rangeCounts[range];
    }
}

std::optional<DescriptorNumbering::Slot> DescriptorNumbering::locate(uint32_t descriptorIndex) const {
    const uint32_t lastRange = static_cast<uint32_t>(rangeCounts_.size()) - 1;
    if (lastRangeIsBoundless_ && descriptorIndex >= lastRangeBase_) {
        const uint32_t element = descriptorIndex - lastRangeBase_;
        if (element >= variableCount_) {
            return std::nullopt;
        }
        return Slot{lastRange, element};
    }
    if (descriptorIndex >= descriptorIndexBases_.size()) {
        return std::nullopt;
    }
    return Slot{descriptorBindingIndices_[descriptorIndex], descriptorIndex - descriptorIndexBases_[descriptorIndex]};
}

}  // namespace rhi
