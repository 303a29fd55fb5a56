/*
 * Checks the choice of Present arguments and swap chain flags from vsync, pacing by the waitable
 * object and tearing support. Both are pure functions, so tables and constants are enough.
 */
#include "render-interface/d3d12/present_flags.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

TEST(PresentFlags, SyncIntervalAndTearingByVsyncPacingAndSystemSupport) {
    // DXGI allows tearing only with a sync interval of 0, so no row pairs the flag with interval
    // 1.
    const struct {
        bool vsync, presentWait, tearing;
        uint32_t interval, flags;
    } cases[] = {
        {true, false, false, 1, 0},
        {true, false, true, 1, 0},
        {true, true, true, 0, 0},  // paced by the waitable object instead
        {false, false, true, 0, kPresentAllowTearing},
        {false, true, true, 0, kPresentAllowTearing},
        {false, false, false, 0, 0},
        {false, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        const PresentCall call = presentCallFor(c.vsync, c.presentWait, c.tearing);
        EXPECT_EQ(call.syncInterval, c.interval) << c.vsync << c.presentWait << c.tearing;
        EXPECT_EQ(call.flags, c.flags) << c.vsync << c.presentWait << c.tearing;
    }
}

TEST(PresentFlags, SwapChainsAlwaysHaveTheLatencyObjectAndTearingWhereAllowed) {
    EXPECT_EQ(swapChainFlagsFor(false), 0x40u);
    // Tearing support adds 0x800 to the 0x40 that is present either way.
    EXPECT_EQ(swapChainFlagsFor(true), 0x840u);
    EXPECT_EQ(kPresentAllowTearing, 0x200u);
}

}  // namespace
}  // namespace rhi
