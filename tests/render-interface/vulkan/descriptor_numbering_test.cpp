/*
 * Checks how a flat descriptor index is resolved to a range and an element inside that range. Each
 * numbering is built from the element counts of its ranges, a flag that makes the last range
 * boundless, and the number of elements reserved for that range. A shared helper then compares the
 * result of locate with a table, including indices that must resolve to nothing.
 */
#include "render-interface/vulkan/descriptor_numbering.h"

#include <gtest/gtest.h>

#include <string>

namespace rhi {
namespace {

struct LocateCase {
    std::string name;
    uint32_t index;
    std::optional<uint32_t> range;
    // Not compared when range is nullopt.
    uint32_t element;
};

void expectLocations(const DescriptorNumbering& numbering, const std::vector<LocateCase>& cases) {
    for (const LocateCase& c : cases) {
        const auto slot = numbering.locate(c.index);
        // Stops this helper on a mismatch, so that *c.range below is read only when it holds a
        // value.
        ASSERT_EQ(slot.has_value(), c.range.has_value()) << c.name;
        if (slot) {
            EXPECT_EQ(slot->rangeIndex, *c.range) << c.name;
            EXPECT_EQ(slot->arrayElement, c.element) << c.name;
        }
    }
}

TEST(DescriptorNumbering, NumbersRunOverTheRangesInOrder) {
    // TEXTURE count 1, SAMPLER count 2.
    const DescriptorNumbering numbering({1, 2}, false, 0);
    // Both vectors have one entry per descriptor, not per range. Index 2 has base 1 and binding 1,
    // so it is element 2 - 1 = 1 of the sampler range.
    EXPECT_EQ(numbering.indexBases(), (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(numbering.bindingIndices(), (std::vector<uint32_t>{0, 1, 1}));
    expectLocations(numbering, {
                                   {"texture", 0, 0, 0},
                                   {"first sampler", 1, 1, 0},
                                   {"second sampler", 2, 1, 1},
                                   {"past the set", 3, std::nullopt, 0},
                               });
}

TEST(DescriptorNumbering, BoundlessRangeHoldsOnlyItsAllocatedElements) {
    // A constant buffer, then a boundless texture range of count 4096 given 1 element.
    const DescriptorNumbering small({1, 4096}, true, 1);
    expectLocations(small, {
                               {"fixed range", 0, 0, 0},
                               {"first boundless element", 1, 1, 0},
                               {"second boundless element was never allocated", 2, std::nullopt, 0},
                               {"far past the count", 5000, std::nullopt, 0},
                           });
    // The same with 8192 elements reserved: numbers beyond the range's count still address it.
    const DescriptorNumbering large({1, 4096}, true, 8192);
    // The boundless range starts at index 1, so index 5000 is element 4999 and index 8192 is the
    // last of the 8192 reserved elements.
    expectLocations(large, {
                               {"element inside the count", 100, 1, 99},
                               {"element beyond the count", 5000, 1, 4999},
                               {"last reserved element", 8192, 1, 8191},
                               {"first element past the reservation", 8193, std::nullopt, 0},
                           });
}

TEST(DescriptorNumbering, EmptySetAddressesNothing) {
    // With no ranges there is no last one to be boundless, so the 4 reserved elements do not make
    // index 0 valid.
    const DescriptorNumbering numbering({}, true, 4);
    EXPECT_FALSE(numbering.locate(0).has_value());
}

}  // namespace
}  // namespace rhi
