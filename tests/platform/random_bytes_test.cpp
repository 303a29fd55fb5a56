#include "platform/random_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// Sixteen draws of 32 bytes: all distinct, and most byte values met. A generator
// that returned zeros or repeated itself fails at once.
TEST(RandomBytes, DrawsDiffer) {
    std::set<std::array<std::uint8_t, 32>> draws;
    std::set<std::uint8_t> values;
    for (int i = 0; i < 16; ++i) {
        std::array<std::uint8_t, 32> bytes{};
        ASSERT_TRUE(platform::fill_random(bytes));
        draws.insert(bytes);
        values.insert(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(draws.size(), 16u);
    EXPECT_GT(values.size(), 100u);
    std::array<std::uint8_t, 0> nothing{};
    EXPECT_TRUE(platform::fill_random(nothing));
}

}  // namespace
