// The video-interface output without a device: where the image lies in swap chains of several
// shapes, with and without fill-screen.
#include "lantern/src/gpu/queues/vi_renderer.h"
#include "tests/support/renderer/vi_image_registers.h"

#include <gtest/gtest.h>

namespace Lantern {
namespace {

// A 320x240 image at 0x100000.
VIRegisters registersFor(uint32_t pixelType) { return test_support::viShowingImage(0x100000, pixelType); }

TEST(VIViewport, TheImageKeepsItsAspectUnlessFillScreenIsInEffect) {
    struct Case {
        const char* name;
        uint32_t swap[2];
        bool fillScreen;
        rhi::RenderViewport viewport;
        // The scissor holds edges, not a size: an image 640 wide starting at 80 has its right edge
        // at 720.
        rhi::RenderRect scissor;
    };
    // The smaller of the two ratios sets the size, and the rest is split evenly. For 800x480 they
    // are 2.5 and 2, so the image is 640x480 with (800 - 640) / 2 = 80 on each side. For 640x600
    // they are 2 and 2.5, leaving 60 above and below. Fill-screen uses each ratio on its own axis
    // and gives up the aspect.
    const Case cases[] = {
        {"same size", {320, 240}, false, {0, 0, 320, 240, 0, 1}, {0, 0, 320, 240}},
        {"twice the size", {640, 480}, false, {0, 0, 640, 480, 0, 1}, {0, 0, 640, 480}},
        {"wide window: pillarboxed", {800, 480}, false, {80, 0, 640, 480, 0, 1}, {80, 0, 720, 480}},
        {"tall window: letterboxed", {640, 600}, false, {0, 60, 640, 480, 0, 1}, {0, 60, 640, 540}},
        {"wide window with fill-screen", {800, 480}, true, {0, 0, 800, 480, 0, 1}, {0, 0, 800, 480}},
    };
    const float scale[2] = {1.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rhi::RenderViewport viewport;
        rhi::RenderRect scissor;
        VIRenderer::getViewportAndScissor(c.swap[0], c.swap[1], registersFor(2), scale, 1, true, c.fillScreen, viewport,
                                          scissor);
        EXPECT_FLOAT_EQ(viewport.x, c.viewport.x);
        EXPECT_FLOAT_EQ(viewport.y, c.viewport.y);
        EXPECT_FLOAT_EQ(viewport.width, c.viewport.width);
        EXPECT_FLOAT_EQ(viewport.height, c.viewport.height);
        EXPECT_EQ(scissor.left, c.scissor.left);
        EXPECT_EQ(scissor.top, c.scissor.top);
        EXPECT_EQ(scissor.right, c.scissor.right);
        EXPECT_EQ(scissor.bottom, c.scissor.bottom);
    }
}

TEST(VIViewport, WholeSourcePixelsNeedAWholeScaleFromAWholePixel) {
    struct Case {
        const char* name;
        rhi::RenderViewport viewport;
        uint32_t filtering;
        bool whole;
    };
    constexpr uint32_t Nearest = 0, Linear = 1, PixelScaling = 2, Unknown = 7;
    // Each axis needs a whole ratio of at least 1, but the two may differ: 960 / 320 = 3 and 480 /
    // 240 = 2 pass together. Linear filtering passes only at the same size, where each sample
    // falls on the centre of a source pixel; at twice the size it mixes neighbours.
    const Case cases[] = {
        {"same size, nearest", {0, 0, 320, 240, 0, 1}, Nearest, true},
        {"same size, linear", {0, 0, 320, 240, 0, 1}, Linear, true},
        {"same size, pixel scaling", {0, 0, 320, 240, 0, 1}, PixelScaling, true},
        {"same size, a filter value read as linear", {0, 0, 320, 240, 0, 1}, Unknown, true},
        {"twice the size, nearest", {0, 0, 640, 480, 0, 1}, Nearest, true},
        {"twice the size, pixel scaling", {0, 0, 640, 480, 0, 1}, PixelScaling, true},
        {"twice the size, linear blends", {0, 0, 640, 480, 0, 1}, Linear, false},
        {"three times across, twice down", {80, 0, 960, 480, 0, 1}, Nearest, true},
        {"pillarboxed on a whole pixel", {80, 0, 640, 480, 0, 1}, PixelScaling, true},
        {"origin between two pixels", {80.5f, 0, 640, 480, 0, 1}, Nearest, false},
        {"one and a half times", {0, 0, 480, 360, 0, 1}, Nearest, false},
        {"a hair off twice across", {0, 0, 640.5f, 480, 0, 1}, Nearest, false},
        {"smaller than the image", {0, 0, 160, 120, 0, 1}, Nearest, false},
    };
    const float video[2] = {320.0f, 240.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VIRenderer::showsWholeSourcePixels(c.viewport, video, c.filtering), c.whole);
    }
    // An image without width has no ratio to test, as 320 / 0 is not a finite number, so the
    // answer must be no.
    const float empty[2] = {0.0f, 240.0f};
    EXPECT_FALSE(VIRenderer::showsWholeSourcePixels({0, 0, 320, 240, 0, 1}, empty, Nearest));
}

TEST(VIViewport, FillScreenNeedsBothSwitches) {
    std::atomic<bool> enabled{true}, fullScreen{false};
    setFillScreenFlags(&enabled, &fullScreen);
    EXPECT_FALSE(fillScreenInEffect());
    // The flags are handed over by address, so a change made here is seen without registering them
    // again.
    fullScreen = true;
    EXPECT_TRUE(fillScreenInEffect());
    enabled = false;
    EXPECT_FALSE(fillScreenInEffect());
    // The two atomics live on this test's stack, so their addresses must be withdrawn before it
    // returns, or a later reader would follow dangling pointers. The checks above are EXPECT and
    // not ASSERT, so a failure cannot skip this line. With no flags registered, fill-screen counts
    // as off.
    setFillScreenFlags(nullptr, nullptr);
    EXPECT_FALSE(fillScreenInEffect());
}

}  // namespace
}  // namespace Lantern
