/*
 * Checks how byte offsets and sizes become a first value and a count of 32-bit values.
 */
#include "render-interface/d3d12/push_constant_words.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

TEST(PushConstantWords, ByteOffsetsAndSizesRaisedToWholeValuesWithinTheRange) {
    // Offsets round up: byte 6 gives value 2, and 6 bytes give two values. The cut case asks for
    // four values from value 2, but the 16-byte range holds four, so two remain.
    const struct {
        const char* name;
        uint32_t rangeSize, offset, size, first, count;
    } cases[] = {
        {"offset 6 and size 6 write two values from value 2", 16, 6, 6, 2, 2},
        {"size 0 writes the whole range", 64, 0, 0, 0, 16},
        {"an odd-sized range counts its last partial value", 10, 0, 0, 0, 3},
        {"a write is cut at the range's end", 16, 8, 16, 2, 2},
        {"a write starting past the range writes nothing", 16, 16, 4, 4, 0},
    };
    for (const auto& c : cases) {
        const PushConstantWords words = pushConstantWords(c.rangeSize, c.offset, c.size);
        EXPECT_EQ(words.first, c.first) << c.name;
        EXPECT_EQ(words.count, c.count) << c.name;
    }
}

}  // namespace
}  // namespace rhi
