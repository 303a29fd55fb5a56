// Frame interpolation end to end on the software GPU under the virtual display: display lists
// go through the application's interpreter into workloads, the "Lantern Workload" thread
// matches and blends them and draws them, and the drawn render targets are read back. A red
// square moves 40 pixels per game frame at 30 Hz; with a 60 Hz output, the frame between two
// game frames shows it half-way. Any validation message fails the test.

#include "lantern/src/app/application.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "render-interface/render_format.h"
#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "runtime/base/guest_memory.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"
#include "tests/support/renderer/application_test_access.h"
#include "tests/support/renderer/moving_square_scene.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace Lantern {
namespace {

using namespace test_support::moving_square;

// Columns of the first and last red pixel of one row of a read-back colour target.
struct RedSpan {
    int32_t first = -1;
    int32_t last = -1;
};

class FrameInterpolationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        rhi::setVulkanDebugMessageHook(rhi::test::collectMessage);
        core.rdram = rdram.data();
        core.miInterrupt = &interrupts;
    }

    void TearDown() override {
        reader.reset();
        if (application != nullptr) {
            application->end();
            application.reset();
        }
        rhi::test::failOnValidationMessages();
        SDL_Quit();
    }

    void setUp(uint32_t refreshRate) {
        ApplicationOptions options;
        options.configurationFileEnabled = false;
        application = std::make_unique<Application>(core, options);
        application->userConfiguration().resolution = Resolution::Original;
        application->userConfiguration().aspectRatio = AspectRatio::Original;
        application->userConfiguration().antialiasing = Antialiasing::None;
        application->userConfiguration().idleWorkActive = false;
        application->userConfiguration().refreshRate = refreshRate;
        application->userConfiguration().refreshRateTarget = 60;
        testing::internal::CaptureStdout();
        const uint32_t result = application->setup(0);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, SetupResult::Success);
        // A stopped clock: no frame is given up for time, however slow the software GPU is.
        inside().workloadQueue->microsecondClock = [] { return int64_t(0); };
        // A display-refresh rate the virtual display may not report: the manual target holds.
        {
            std::lock_guard lock(inside().frameSharedState->configurationMutex);
            inside().frameSharedState->displayRefreshRate = 0;
        }

        install(*application, rdram.data());
        reader =
            std::make_unique<CommandWorker>(inside().device.get(), "Read Back", rhi::RenderCommandListType::DIRECT);
    }

    // One game frame with the square moved by `steps` x 40 pixels; returns once the workload
    // thread has rendered every frame it yields.
    void runGameFrame(int32_t steps) {
        moveSquare(rdram.data(), steps);
        application->processDisplayLists(rdram.data(), kList, 0, true);
        inside().workloadQueue->waitForWorkloadId(inside().renderState->workloadCounter);
        inside().workloadQueue->waitForProcessingStep();
    }

    // What the present step would have done with the last drawn frame: interpolation only
    // starts for a framebuffer the output has shown.
    void markPresented() {
        FrameSharedState& shared = *inside().frameSharedState;
        std::lock_guard lock(shared.renderTargetMutex);
        Framebuffer* framebuffer = shared.framebufferManager.find(kColorImage);
        ASSERT_NE(framebuffer, nullptr);
        framebuffer->displayed = true;
    }

    RenderTarget* colorTarget() {
        return inside().frameSharedState->renderTargetManager.get({kColorImage, kWidth, 2, TargetUsage::Color});
    }

    RedSpan redSpanOf(RenderTarget* target, uint32_t row) {
        std::lock_guard processing(inside().workloadQueue->processingMutex);
        std::lock_guard targets(inside().frameSharedState->renderTargetMutex);
        RedSpan span;
        if (target == nullptr || target->isEmpty()) {
            ADD_FAILURE() << "no render target";
            return span;
        }
        const uint32_t texel = rhi::formatElementSize(target->format);
        const uint32_t width = target->width;
        const uint32_t pitch = (width * texel + 255) & ~255u;
        const uint32_t y = uint32_t(row * target->resolutionScale[1]);
        rhi::RenderBufferDesc desc;
        desc.size = uint64_t(pitch) * target->height;
        desc.heapType = rhi::RenderHeapType::READBACK;
        auto buffer = inside().device->createBuffer(desc);
        rhi::RenderCommandList* list = reader->commandList.get();
        list->begin();
        const rhi::RenderTextureBarrier toCopy = {target->texture.get(), rhi::RenderTextureLayout::COPY_SOURCE};
        list->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        list->copyTextureRegion(rhi::RenderTextureCopyLocation::PlacedFootprint(buffer.get(), target->format, width,
                                                                                target->height, 1, pitch / texel),
                                rhi::RenderTextureCopyLocation::Subresource(target->texture.get()));
        list->end();
        reader->execute();
        reader->wait();
        const auto* mapped = static_cast<const uint8_t*>(buffer->map());
        const uint8_t* line = mapped + uint64_t(y) * pitch;
        // The most significant byte of each channel (8-bit or 16-bit channels).
        const uint32_t channel = texel / 4;
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t* p = line + x * texel;
            const uint8_t red = p[channel - 1];
            const uint8_t blue = p[2 * channel + channel - 1];
            if (red > 200 && blue < 50) {
                const int32_t column = int32_t(float(x) / target->resolutionScale[0]);
                if (span.first < 0) span.first = column;
                span.last = column;
            }
        }
        buffer->unmap();
        return span;
    }

    static void expectSquareAt(const RedSpan& span, int32_t left, const char* what) {
        SCOPED_TRACE(what);
        // The rasterizer's rounding may move an edge by a pixel.
        EXPECT_NEAR(span.first, left, 1);
        EXPECT_NEAR(span.last, left + kSquareWidth - 1, 1);
    }

    ApplicationInternals inside() { return internals(*application); }

    CoreInterface core;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(runtime::kGuestRamSize);
    uint32_t interrupts = 0;
    std::unique_ptr<Application> application;
    std::unique_ptr<CommandWorker> reader;
};

TEST_F(FrameInterpolationTest, TheFrameBetweenTwoGameFramesShowsTheSquareHalfWay) {
    setUp(RefreshRate::Manual);
    runGameFrame(-1);
    markPresented();
    // The square starts moving: a move out of standing still is not blended in its first frame.
    runGameFrame(0);
    expectSquareAt(redSpanOf(colorTarget(), kHeight / 2), kSquareLeft, "first move, frame at weight 0.5");
    // It keeps moving at the same speed: the frame at weight 0.5 lies half-way, the one at
    // weight 1 (in the first interpolation target) where the game put it.
    runGameFrame(1);
    expectSquareAt(redSpanOf(colorTarget(), kHeight / 2), kSquareLeft + kStepPixels / 2, "weight 0.5");
    RenderTarget* second = nullptr;
    {
        std::lock_guard lock(inside().frameSharedState->renderTargetMutex);
        ASSERT_EQ(inside().frameSharedState->interpolationTargets.size(), 1u);
        second = inside().frameSharedState->interpolationTargets[0].get();
    }
    expectSquareAt(redSpanOf(second, kHeight / 2), kSquareLeft + kStepPixels, "weight 1");
    // Moving back: a reversal is refused by the translation test and drawn where the game put it.
    runGameFrame(0);
    expectSquareAt(redSpanOf(colorTarget(), kHeight / 2), kSquareLeft, "reversal, frame at weight 0.5");
}

TEST_F(FrameInterpolationTest, WithoutATargetRateEachFrameShowsTheGamesPicture) {
    setUp(RefreshRate::Original);
    runGameFrame(-1);
    markPresented();
    runGameFrame(0);
    runGameFrame(1);
    expectSquareAt(redSpanOf(colorTarget(), kHeight / 2), kSquareLeft + kStepPixels, "current frame");
    std::lock_guard lock(inside().frameSharedState->renderTargetMutex);
    EXPECT_TRUE(inside().frameSharedState->interpolationTargets.empty());
}

}  // namespace
}  // namespace Lantern
