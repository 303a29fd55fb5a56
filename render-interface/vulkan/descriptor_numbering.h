#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rhi {

// Descriptor numbers of a set: consecutive over its ranges in order, each range giving
// count numbers. A boundless last range holds variableCount elements, addressed from its
// first number on, however many numbers its count gave it.
class DescriptorNumbering {
public:
    struct Slot {
        uint32_t rangeIndex;
        uint32_t arrayElement;
    };

    DescriptorNumbering() = default;
    DescriptorNumbering(const std::vector<uint32_t>& rangeCounts, bool lastRangeIsBoundless, uint32_t variableCount);

    // Empty for a number outside the set, or past the elements a boundless range holds.
    std::optional<Slot> locate(uint32_t descriptorIndex) const;

    const std::vector<uint32_t>& indexBases() const { return descriptorIndexBases_; }
    const std::vector<uint32_t>& bindingIndices() const { return descriptorBindingIndices_; }

private:
    std::vector<uint32_t> descriptorIndexBases_;
    std::vector<uint32_t> descriptorBindingIndices_;
    std::vector<uint32_t> rangeCounts_;
    bool lastRangeIsBoundless_ = false;
    uint32_t variableCount_ = 0;
    uint32_t lastRangeBase_ = 0;
};

}  // namespace rhi
