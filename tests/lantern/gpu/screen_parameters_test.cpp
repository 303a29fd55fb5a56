// The presentation parameters the workload thread derives from the user configuration.

#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/workload_queue.h"

#include <gtest/gtest.h>

#include <functional>

namespace Lantern {
namespace {

// Runs one table of configurations through updateScreenParameters and checks the results. Each row
// lists the video size, the swap chain size and the display rate, then a function that changes the
// default configuration, then the expected values.
TEST(ScreenParametersTest, FollowTheUserConfiguration) {
    struct Case {
        const char* name;
        uint32_t vi[2];
        uint32_t swap[2];
        uint32_t displayRate;
        std::function<void(UserConfiguration&)> configure;
        float scale[2];
        float nativeAspect;
        float targetAspect;
        float blend;
        uint32_t targetRate;
    };
    // 4/3, the shape of the 320x240 video size most rows use.
    const float Native = 320.0f / 240.0f;
    // The automatic scale is the swap chain height over the video height, rounded up: 960 / 240
    // gives 4, while 1000 / 240 is about 4.17 and gives 5. A height of 50 is divided as 60, so 720
    // gives 12, but the aspect is still 100 / 50 = 2. A height of zero expects 720 / 240 = 3 and
    // an aspect of 4/3.
    const Case cases[] = {
        {"integer scale", {320, 240}, {1280, 960}, 60, [](UserConfiguration&) {}, {4, 4}, Native, Native, 0, 0},
        {"integer scale rounds up",
         {320, 240},
         {1280, 1000},
         60,
         [](UserConfiguration&) {},
         {5, 5},
         Native,
         Native,
         0,
         0},
        {"no swap chain size", {320, 240}, {0, 0}, 60, [](UserConfiguration&) {}, {1, 1}, Native, Native, 0, 0},
        {"vi height zero", {320, 0}, {640, 720}, 60, [](UserConfiguration&) {}, {3, 3}, 4.0f / 3.0f, 4.0f / 3.0f, 0, 0},
        {"vi height fifty counts as sixty",
         {100, 50},
         {640, 720},
         60,
         [](UserConfiguration&) {},
         {12, 12},
         2.0f,
         2.0f,
         0,
         0},
        {"original resolution",
         {320, 240},
         {1280, 960},
         60,
         [](UserConfiguration& c) { c.resolution = Resolution::Original; },
         {1, 1},
         Native,
         Native,
         0,
         0},
        {"manual resolution",
         {320, 240},
         {1280, 960},
         60,
         [](UserConfiguration& c) {
             // The multiplier is taken as it is, with no rounding to a whole number and no regard
             // to the swap chain size.
             c.resolution = Resolution::Manual;
             c.resolutionMultiplier = 2.5;
         },
         {2.5f, 2.5f},
         Native,
         Native,
         0,
         0},
        {"expand aspect",
         {320, 240},
         {1920, 1080},
         60,
         [](UserConfiguration& c) { c.aspectRatio = AspectRatio::Expand; },
         {5 * (16.0f / 9.0f) / Native, 5},
         Native,
         16.0f / 9.0f,
         0,
         0},
        {"manual aspect",
         {320, 240},
         {1280, 960},
         60,
         [](UserConfiguration& c) {
             // A wider target stretches only the horizontal scale: 2.0 over 4/3 is 1.5, so 4
             // becomes 6 across and stays 4 down.
             c.aspectRatio = AspectRatio::Manual;
             c.aspectTarget = 2.0;
         },
         {4 * 2.0f / Native, 4},
         Native,
         2.0f,
         0,
         0},
        {"extended aspect expand",
         {320, 240},
         {1280, 960},
         60,
         [](UserConfiguration& c) { c.extAspectRatio = AspectRatio::Expand; },
         {4, 4},
         Native,
         Native,
         1,
         0},
        {"extended aspect manual blends",
         {320, 240},
         {1920, 1080},
         60,
         [](UserConfiguration& c) {
             // The blend places the extended aspect between native at 0 and the target at 1. Here
             // (1.6 - 1.333) / (1.778 - 1.333) gives 0.6. The scale still follows the main aspect
             // ratio: 1080 / 240 rounds up to 5, and the width factor becomes about 6.67.
             c.aspectRatio = AspectRatio::Expand;
             c.extAspectRatio = AspectRatio::Manual;
             c.extAspectTarget = 1.6;
         },
         {5 * (16.0f / 9.0f) / Native, 5},
         Native,
         16.0f / 9.0f,
         (1.6f - Native) / (16.0f / 9.0f - Native),
         0},
        {"display refresh rate",
         {320, 240},
         {1280, 960},
         75,
         [](UserConfiguration& c) { c.refreshRate = RefreshRate::Display; },
         {4, 4},
         Native,
         Native,
         0,
         75},
        {"manual rate capped by the display",
         {320, 240},
         {1280, 960},
         60,
         [](UserConfiguration& c) {
             // The lower of the two rates wins: 144 asked for on a 60 Hz display gives 60.
             c.refreshRate = RefreshRate::Manual;
             c.refreshRateTarget = 144;
         },
         {4, 4},
         Native,
         Native,
         0,
         60},
        {"manual rate without a known display",
         {320, 240},
         {1280, 960},
         0,
         [](UserConfiguration& c) {
             // A display rate of 0 means unknown and must not act as a cap, or the target would
             // become 0 instead of 144.
             c.refreshRate = RefreshRate::Manual;
             c.refreshRateTarget = 144;
         },
         {4, 4},
         Native,
         Native,
         0,
         144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New state and a new queue for every row, so no setting carries over from one case to the
        // next.
        FrameSharedState shared;
        shared.swapChainWidth = c.swap[0];
        shared.swapChainHeight = c.swap[1];
        shared.displayRefreshRate = c.displayRate;
        c.configure(shared.userConfiguration);
        WorkloadQueue queue;
        queue.setupRecord.frameSharedState = &shared;
        ScreenParameters screen;
        queue.updateScreenParameters(c.vi, screen);
        // Compared with a small tolerance, since expected values such as 5 * (16/9) / (4/3) are
        // rounded floats.
        EXPECT_FLOAT_EQ(screen.resolutionScale[0], c.scale[0]);
        EXPECT_FLOAT_EQ(screen.resolutionScale[1], c.scale[1]);
        EXPECT_FLOAT_EQ(screen.nativeAspect, c.nativeAspect);
        EXPECT_FLOAT_EQ(screen.targetAspect, c.targetAspect);
        EXPECT_FLOAT_EQ(screen.aspectScale, c.targetAspect / c.nativeAspect);
        EXPECT_FLOAT_EQ(screen.extendedAspectBlend, c.blend);
        EXPECT_EQ(screen.targetRate, c.targetRate);
        // The rate and scale must also be published to the shared state, not just returned in the
        // screen record.
        EXPECT_EQ(shared.targetRate, c.targetRate);
        EXPECT_FLOAT_EQ(shared.resolutionScale[1], c.scale[1]);
    }
}

// Fills the render targets, tile copies and interpolation targets first, so that finding them
// empty afterwards proves the size change dropped them.
TEST(ScreenParametersTest, SizeChangeDropsTargetsAndConfigurationChangeSetsIdleWork) {
    FrameSharedState shared;
    shared.swapChainSizeChanged = 1;
    shared.userConfiguration.idleWorkActive = true;
    shared.userConfigurationChanged = 1;
    shared.interpolationTargets.push_back(std::make_unique<RenderTarget>(0, 1, rhi::RenderMultisampling{}, false));
    // Looking up a target that does not exist creates it, which is what gives the manager
    // something to drop.
    shared.renderTargetManager.get({0x100000, 320, 2, 1});
    shared.framebufferManager.findTileCopyId(32, 32);
    WorkloadQueue queue;
    queue.setupRecord.frameSharedState = &shared;
    ScreenParameters screen;
    const uint32_t vi[2] = {320, 240};
    queue.updateScreenParameters(vi, screen);
    // The flag has to be consumed by the update; left set, it would make the next call clear
    // everything again.
    EXPECT_EQ(shared.swapChainSizeChanged, 0);
    EXPECT_TRUE(shared.renderTargetManager.targets.empty());
    EXPECT_TRUE(shared.framebufferManager.tileCopies.empty());
    EXPECT_TRUE(shared.interpolationTargets.empty());
    // The queue takes its idle work setting from the configuration once the change flag is seen.
    EXPECT_EQ(queue.idleWork, 1);

    // Nothing changed: nothing cleared.
    shared.renderTargetManager.get({0x100000, 320, 2, 1});
    // Same video size and no flags raised, so the target created just before must survive.
    queue.updateScreenParameters(vi, screen);
    EXPECT_EQ(shared.renderTargetManager.targets.size(), 1u);
}

// The queue has no shared state and no workload with id 1000, so a wait that depended on that id
// being reached would hang the test instead of failing it.
TEST(ScreenParametersTest, WaitForWorkloadIdReturnsOnAStoppedQueue) {
    WorkloadQueue queue;
    queue.waitForWorkloadId(1000);
    EXPECT_EQ(queue.previousWorkloadIndex(), 3u);
}

}  // namespace
}  // namespace Lantern
