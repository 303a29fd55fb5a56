/*
 * Checks the conversion of raw GPU timestamp ticks to nanoseconds with one table of cases: exact
 * results, truncation, a frequency that was never read, and saturation.
 */
#include "render-interface/d3d12/d3d12_timestamps.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

TEST(D3D12Timestamps, TicksBecomeNanosecondsAtTheQueuesFrequency) {
    // The expected value is ticks times 1e9 over the frequency: 5 ticks at 2 GHz are 2.5 ns, cut
    // to 2.
    const struct {
        const char* name;
        uint64_t ticks, frequency, nanoseconds;
    } cases[] = {
        {"10 MHz: ten million ticks are a second", 10'000'000, 10'000'000, 1'000'000'000},
        {"10 MHz: one tick is 100 ns", 1, 10'000'000, 100},
        {"5 ticks at 2 GHz truncate to 2 ns", 5, 2'000'000'000, 2},
        {"an unread frequency of 1 gives ticks times 1e9", 7, 1, 7'000'000'000},
        {"a frequency of 0 counts as 1", 7, 0, 7'000'000'000},
        {"values past the result's range saturate", UINT64_MAX, 1, UINT64_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d3d12TimestampToNanoseconds(c.ticks, c.frequency), c.nanoseconds) << c.name;
    }
}

}  // namespace
}  // namespace rhi
