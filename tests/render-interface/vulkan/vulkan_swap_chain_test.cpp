// The swap chain on an SDL window under a virtual X server: creation, resizing with the
// window, presenting frames, and the present records and trace the presents leave.

#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include "render-interface/vulkan/vulkan_swap_chain.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace rhi::test {
namespace {

// Each frame records its own list, so the list is not begun here (nor closed at the end).
class VulkanSwapChainTest : public VulkanTest {
protected:
    void SetUp() override {
        // The base SetUp is not called, as it would begin the list. The window comes before the
        // device and the swap chain that is built on it.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("swap chain test", 0, 0, 160, 120, SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        openDevice();
        if (HasFatalFailure()) {
            return;
        }
        // One acquire semaphore is enough because presentFrame waits for its fence before
        // returning, so two frames never overlap.
        acquired = device->createCommandSemaphore();
        RenderSwapChainDesc desc;
        desc.window.window = window;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        // Taken as a lower bound: the tests accept two or more images, and presentFrame sizes its
        // semaphores by the actual count.
        desc.textureCount = 2;
        desc.maxFrameLatency = 1;
        swapChain = queue->createSwapChain(desc);
    }

    void TearDown() override {
        // The swap chain goes first, as it depends on the device, the window and the semaphores
        // its presents waited on. The window outlives the device and is null if SetUp failed
        // before creating it.
        swapChain.reset();
        renderedPerImage.clear();
        acquired.reset();
        closeDevice();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }

    // Acquire, clear the image, move it to PRESENT, submit and present; waits for the frame.
    bool presentFrame(RenderColor colour) {
        uint32_t index = 0;
        // Returns before the list is begun, so after a failed acquire the list is still closed.
        if (!swapChain->acquireTexture(acquired.get(), &index)) {
            return false;
        }
        // There is one semaphore per image rather than per frame, because the fence covers the
        // submission but not the presentation's wait on the semaphore. Once an image is acquired
        // again, its earlier present is done with it. The vector only grows, so a resize that
        // yields more images adds the missing ones.
        while (renderedPerImage.size() < swapChain->getTextureCount()) {
            renderedPerImage.push_back(device->createCommandSemaphore());
        }
        RenderTexture* texture = swapChain->getTexture(index);
        auto framebuffer = makeFramebuffer(texture);

        commandList->begin();
        RenderTextureBarrier toColor = {texture, RenderTextureLayout::COLOR_WRITE};
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
        commandList->setFramebuffer(framebuffer.get());
        commandList->clearColor(0, colour);
        // Recorded last, since an image must be in the PRESENT layout when it is handed to the
        // presentation engine.
        RenderTextureBarrier toPresent = {texture, RenderTextureLayout::PRESENT};
        commandList->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        commandList->end();
        const RenderCommandList* lists[] = {commandList.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {renderedPerImage[index].get()};
        // The clear waits until the acquired image is really available, and the present in turn
        // waits on the semaphore signalled here.
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        const bool presented = swapChain->present(index, signals, 1);
        // Waits even if the present failed: the framebuffer is destroyed on return, and the next
        // frame reuses the list, the fence and the acquire semaphore.
        queue->waitForCommandFence(fence.get());
        return presented;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<RenderCommandSemaphore> acquired;
    std::vector<std::unique_ptr<RenderCommandSemaphore>> renderedPerImage;
    std::unique_ptr<RenderSwapChain> swapChain;
};

TEST_F(VulkanSwapChainTest, StartsEmptyAndTakesTheWindowSizeOnResize) {
    EXPECT_TRUE(swapChain->isEmpty());
    // No images exist until the first resize, so each test that presents calls resize beforehand.
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_EQ(swapChain->getWidth(), 160u);
    EXPECT_EQ(swapChain->getHeight(), 120u);
    EXPECT_GE(swapChain->getTextureCount(), 2u);
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_TRUE(swapChain->isVsyncEnabled());
    EXPECT_EQ(swapChain->getWindow().window, window);
    EXPECT_EQ(swapChain->getRefreshRate(), 0u) << "no display timing on this device";
}

TEST_F(VulkanSwapChainTest, ResizedWindowAsksForAResizeAndGetsItsSize) {
    ASSERT_TRUE(swapChain->resize());
    ASSERT_TRUE(presentFrame({1, 0, 0, 1}));
    SDL_SetWindowSize(window, 200, 150);
    // The X server applies the new size in its own time.
    for (int attempt = 0; attempt < 200 && !swapChain->needsResize(); attempt++) {
        // Up to 200 rounds of 10 ms, so about two seconds before the assertion below gives up.
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    ASSERT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_EQ(swapChain->getWidth(), 200u);
    EXPECT_EQ(swapChain->getHeight(), 150u);
    // Images of the old size must not remain in the list beside the new ones.
    EXPECT_EQ(static_cast<VulkanSwapChain*>(swapChain.get())->textures.size(), swapChain->getTextureCount());
    for (int frame = 0; frame < 3; frame++) {
        EXPECT_TRUE(presentFrame({0, 1, 0, 1})) << "frame " << frame;
    }
}

TEST_F(VulkanSwapChainTest, TurningVsyncOffFollowsTheSurfacesPresentModes) {
    ASSERT_TRUE(swapChain->resize());
    const bool immediate = static_cast<VulkanSwapChain*>(swapChain.get())->immediatePresentModeSupported;
    swapChain->setVsyncEnabled(false);
    // Both outcomes are covered. With immediate presents the change asks for a resize and takes
    // effect there; without them the request changes nothing and vsync stays on.
    EXPECT_EQ(swapChain->needsResize(), immediate);
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_EQ(swapChain->isVsyncEnabled(), !immediate);
    EXPECT_TRUE(presentFrame({0, 0, 1, 1}));
}

TEST_F(VulkanSwapChainTest, PresentsLeaveTheirRecordsAndOneTraceLineEach) {
    const std::string tracePath = (std::filesystem::temp_directory_path() / "velkor_present_trace_test.csv").string();
    // A file left by an earlier run would break both the existence check and the line count.
    std::filesystem::remove(tracePath);
    // Set before the first present, which is when the trace file is opened.
    ASSERT_EQ(setenv("VELKOR_NATIVE_PRESENT_TRACE", tracePath.c_str(), 1), 0);
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(std::filesystem::exists(tracePath)) << "the trace opens at the first present";

    ::testing::internal::CaptureStdout();
    // One more than 60, the count at which the summary line matched below is printed.
    constexpr int Frames = 61;
    for (int frame = 0; frame < Frames; frame++) {
        ASSERT_TRUE(presentFrame({frame / 61.0f, 0, 0, 1})) << "frame " << frame;
    }
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_search(
        output, std::regex("^NATIVE_PHASE: present_1 ns=[0-9]+\nNATIVE_PHASE: present_2 ns=[0-9]+\n")))
        << output;
    EXPECT_TRUE(
        std::regex_search(output, std::regex("NATIVE_VK_PRESENT: count=60 gap_ms=[0-9.]+ call_ms=[0-9.]+ result=0\n")))
        << output;
    // Only the first two presents print a phase line.
    EXPECT_EQ(output.find("present_3"), std::string::npos);

    // A null argument flushes every open C output stream. The swap chain is still alive here, so
    // trace lines could otherwise still sit in a buffer.
    std::fflush(nullptr);
    std::ifstream trace(tracePath);
    std::string line;
    int lines = 0;
    while (std::getline(trace, line)) {
        lines++;
        // The first column is the present's number from 1, then two times with six decimals, then
        // the result 0. The counter is raised before the match, so the last line has to start with
        // 61.
        EXPECT_TRUE(
            std::regex_match(line, std::regex(std::to_string(lines) + ",[0-9]+\\.[0-9]{6},[0-9]+\\.[0-9]{6},0")))
            << line;
        if (lines == 1) {
            EXPECT_EQ(line.substr(0, 11), "1,0.000000,");
        }
    }
    // Also catches a trace that could not be opened, as the loop then never runs and the count
    // stays 0.
    EXPECT_EQ(lines, Frames);
    std::filesystem::remove(tracePath);
}

}  // namespace
}  // namespace rhi::test
