// What the present step shows, on the software GPU under a virtual display with the validation
// layer on, read back from the X server: an image the game last drew as a depth buffer, a target
// drawn at twice the resolution and box-filtered down, and an image shown in place of the VI's;
// and what it keeps up to date about the display: its refresh rate after the window moved, the
// swap chain's size after the window was resized.
#include "lantern/src/app/application.h"
#include "lantern/src/app/application_window.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/hle/render_state.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/renderer/moving_square_scene.h"
#include "tests/support/renderer/windowed_application.h"
#include "tests/support/synthetic_game/gbi_writer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

namespace Lantern {
namespace {

using Rgb = std::array<int, 3>;

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr uint32_t Text = 0x100000;
constexpr uint32_t Data = 0x102000;
constexpr uint32_t List = 0x200000;
constexpr uint32_t SecondList = 0x210000;
constexpr uint32_t Vertices = 0x300000;
constexpr uint32_t Model = 0x310000;
constexpr uint32_t Projection = 0x310040;
constexpr uint32_t Viewport = 0x320000;
constexpr uint32_t ColorImage = 0x400000;
constexpr uint32_t DepthImage = 0x440000;
constexpr uint32_t OtherImage = 0x480000;

constexpr uint32_t FillCycle = 3u << 20;
// The farthest depth as a 16-bit word: what a game clears its depth buffer to.
constexpr uint16_t FarDepth = 0xFFFC;
// Depth compare and depth update in the render mode.
constexpr uint32_t DepthCompareAndUpdate = 0x30;

// A 16-bit 5-5-5-1 pixel as 8-bit RGB.
Rgb rgbOf(uint16_t pixel) {
    auto expand = [](uint32_t v) { return int((v << 3) | (v >> 2)); };
    return {expand((pixel >> 11) & 31), expand((pixel >> 6) & 31), expand((pixel >> 1) & 31)};
}

bool near(const uint8_t* pixel, const Rgb& expected, int tolerance) {
    for (int i = 0; i < 3; i++) {
        if (std::abs(int(pixel[i]) - expected[i]) > tolerance) return false;
    }
    return true;
}

class PresentStepTest : public test_support::WindowedApplicationFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindowForApplication("present step", Width, Height)); }

    uint16_t guestPixel(uint32_t image, uint32_t x, uint32_t y) {
        return runtime::mem_u16(rdram.data(), runtime::kGuestMemoryBase | (image + (y * Width + x) * 2));
    }

    // Runs a list as one graphics task and waits until the workload thread drew it.
    void runList(uint32_t list) {
        application->processDisplayLists(rdram.data(), list, 0, true);
        inside().workloadQueue->waitForWorkloadId(inside().renderState->workloadCounter);
        inside().workloadQueue->waitForProcessingStep();
    }

    // Makes a present request and waits until it is on the screen.
    void present() {
        const uint64_t before = inside().presentQueue->presentedFrames();
        application->updateScreen();
        ASSERT_TRUE(waitForPresentedFrames(before + 1));
        inside().presentQueue->syncWithPresentThread();
    }

    // Makes one more present request of a CPU-written image than the last: a pixel of its last
    // row changes every time, so the screen update sees something new to show.
    void presentAnother() {
        presentSerial++;
        runtime::write_u16(rdram.data(), runtime::kGuestMemoryBase | (ColorImage + (Width * Height - 1) * 2),
                           uint16_t(presentSerial));
        present();
    }

    uint32_t storedRefreshRate() {
        FrameSharedState& shared = *inside().frameSharedState;
        std::lock_guard lock(shared.configurationMutex);
        return shared.displayRefreshRate;
    }

    void storeRefreshRate(uint32_t rate) {
        FrameSharedState& shared = *inside().frameSharedState;
        std::lock_guard lock(shared.configurationMutex);
        shared.displayRefreshRate = rate;
    }

    // The rate the present thread is to store: the lower of the window's display's and, when the
    // device reports one, the swap chain's, unknown swap-chain rates taken as no limit.
    uint32_t expectedRefreshRate() {
        uint32_t swapRate = 0xFFFFFFFF;
        if (inside().device->getCapabilities().displayTiming) {
            const uint32_t rate = inside().swapChain->getRefreshRate();
            if (rate != 0) swapRate = rate;
        }
        return std::min(swapRate, uint32_t(std::max(0, inside().appWindow->getRefreshRate())));
    }

    uint32_t presentSerial = 0;
};

TEST_F(PresentStepTest, AnImageLastDrawnAsDepthShowsTheColoursItsDepthWordsSpell) {
    // The game clears the image as a colour image to the farthest depth, then draws a square into
    // it as the depth buffer of another image; the VI then shows the depth buffer, which the GPU
    // last wrote as depth. With render to
    // RAM the full sync leaves the console's depth words in guest memory, which is what the VI
    // shows on the console; without it guest memory keeps nothing of it and only the GPU's depth
    // target can show the picture.
    // An image cleared as the depth buffer too (the interpreter makes that fill a depth clear)
    // was never a colour image: the GPU has no colour picture of it, and the console's picture
    // is guest memory's.
    struct Case {
        const char* name;
        bool renderToRAM;
        bool clearedAsDepth;
    };
    const Case cases[] = {
        {"with render to RAM", true, false},
        {"without render to RAM", false, false},
        {"only ever written as depth, with render to RAM", true, true},
    };
    Rgb squareColour = {-1, -1, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool renderToRAM = c.renderToRAM;
        std::fill(rdram.begin(), rdram.end(), 0);
        ASSERT_NO_FATAL_FAILURE(startApplication([&](Application& app) {
            app.userConfiguration().resolution = Resolution::Original;
            app.userConfiguration().aspectRatio = AspectRatio::Original;
            app.userConfiguration().filtering = Filtering::Nearest;
            app.emulatorConfiguration().renderToRAM = renderToRAM ? 1 : 0;
        }));
        ASSERT_NO_FATAL_FAILURE(installInterpreter(Text, Data));
        test_support::writeFixedMatrix(rdram.data(), Model, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        test_support::writeFixedMatrix(rdram.data(), Projection,
                                       {{{1.0 / 128, 0, 0, 0}, {0, 1.0 / 128, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        test_support::writeViewport(rdram.data(), Viewport, {640, 480, 511}, {640, 480, 511});
        // Model units of 1/128 of the half screen: the square covers [120, 200) x [90, 150).
        test_support::writeVertices(rdram.data(), Vertices,
                                    {{-32, -32, 0, 0, 0, 255, 0, 0, 255},
                                     {32, -32, 0, 0, 0, 255, 0, 0, 255},
                                     {32, 32, 0, 0, 0, 255, 0, 0, 255},
                                     {-32, 32, 0, 0, 0, 255, 0, 0, 255}});
        using namespace test_support;
        // One frame shows the image as a colour image cleared to the farthest depth; the next
        // draws the square with that image as its depth buffer.
        GbiWriter first(rdram.data(), List);
        first.colorImage(0, 2, Width, DepthImage);
        if (c.clearedAsDepth) first.depthImage(DepthImage);
        first.otherModeH(20, 2, FillCycle)
            .fillColor((uint32_t(FarDepth) << 16) | FarDepth)
            .scissor(0, 0, 0, Width << 2, Height << 2)
            .fillRect(0, 0, (Width - 1) << 2, (Height - 1) << 2)
            .pipeSync()
            .fullSync()
            .end();
        runList(List);
        GbiWriter(rdram.data(), SecondList)
            .colorImage(0, 2, Width, ColorImage)
            .depthImage(DepthImage)
            .otherModeH(20, 2, 0)
            .otherModeL(0, 32, DepthCompareAndUpdate)
            .scissor(0, 0, 0, Width << 2, Height << 2)
            .viewport(Viewport)
            .matrix(Projection, kMtxProjection | kMtxLoad | kMtxNoPush)
            .matrix(Model, kMtxModelView | kMtxLoad | kMtxNoPush)
            .geometryMode(kGCullBoth, kGShade | kGShadingSmooth | kGZBuffer)
            .combine(0xFFFFFF, 0xFFFE793C)
            .vertex(Vertices, 4, 0)
            .triangles({0, 1, 2}, {0, 2, 3})
            .pipeSync()
            .fullSync()
            .end();
        runList(SecondList);
        showImage(DepthImage, 2);
        ASSERT_NO_FATAL_FAILURE(present());

        const std::vector<uint8_t> pixels = windowPixels();
        ASSERT_EQ(pixels.size(), size_t(Width) * Height * 3);
        const uint8_t* centre = &pixels[(size_t(120) * Width + 160) * 3];
        if (renderToRAM) {
            // The console's picture: the depth words in guest memory, read as colours.
            const uint16_t word = guestPixel(DepthImage, 160, 120);
            ASSERT_NE(word, FarDepth) << "the square left no depth";
            squareColour = rgbOf(word);
        }
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < Height; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                // The rasterizer's rounding may move an edge by a pixel.
                const bool nearEdge =
                    (x >= 119 && x <= 120) || (x >= 199 && x <= 200) || (y >= 89 && y <= 90) || (y >= 149 && y <= 150);
                if (nearEdge) continue;
                const bool inside = x > 120 && x < 199 && y > 90 && y < 149;
                const Rgb expected = inside ? squareColour : rgbOf(FarDepth);
                const uint8_t* p = &pixels[(size_t(y) * Width + x) * 3];
                if (!near(p, expected, 0) && wrong++ < 4) {
                    ADD_FAILURE() << "window pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                  << int(p[2]) << ", not " << expected[0] << " " << expected[1] << " " << expected[2];
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << "centre " << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
        endApplication();
    }
}

TEST_F(PresentStepTest, ATargetDrawnAtTwiceTheResolutionIsBoxFilteredDownWhenShown) {
    using namespace test_support::moving_square;
    ASSERT_NO_FATAL_FAILURE(startApplication([](Application& app) {
        app.userConfiguration().resolution = Resolution::Manual;
        app.userConfiguration().resolutionMultiplier = 2;
        app.userConfiguration().downsampleMultiplier = 2;
        app.userConfiguration().aspectRatio = AspectRatio::Original;
        app.userConfiguration().filtering = Filtering::Nearest;
        app.userConfiguration().idleWorkActive = false;
    }));
    install(*application, rdram.data());
    // Half a pixel to the right: each side edge of the red square on blue runs through the middle
    // of an output pixel, so that the two target pixels under it differ.
    shiftSquare(rdram.data(), 0.5);
    application->processDisplayLists(rdram.data(), kList, 0, true);
    inside().workloadQueue->waitForWorkloadId(inside().renderState->workloadCounter);
    showImage(kColorImage, 2);
    ASSERT_NO_FATAL_FAILURE(present());

    const std::vector<uint8_t> pixels = windowPixels();
    ASSERT_EQ(pixels.size(), size_t(Width) * Height * 3);
    const Rgb red = {255, 0, 0}, blue = {0, 0, 255}, halfway = {128, 0, 128};
    uint32_t wrong = 0;
    // Rows well inside the square, whose top and bottom edges lie on pixel edges.
    for (uint32_t y = 95; y < 145; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            const int32_t left = kSquareLeft, right = kSquareLeft + kSquareWidth;
            const Rgb expected = (int32_t(x) == left || int32_t(x) == right) ? halfway
                                 : (int32_t(x) > left && int32_t(x) < right) ? red
                                                                             : blue;
            const uint8_t* p = &pixels[(size_t(y) * Width + x) * 3];
            if (!near(p, expected, 2) && wrong++ < 4) {
                ADD_FAILURE() << "window pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                              << int(p[2]) << ", not " << expected[0] << " " << expected[1] << " " << expected[2];
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(PresentStepTest, AnImageNamedInPlaceOfTheVIsIsShownInstead) {
    ASSERT_NO_FATAL_FAILURE(startApplication());
    ASSERT_NO_FATAL_FAILURE(installInterpreter(Text, Data));
    constexpr uint16_t Red = 0xF801, Green = 0x07C1;
    test_support::GbiWriter list(rdram.data(), List);
    for (const auto& [image, colour] : {std::pair{ColorImage, Red}, std::pair{OtherImage, Green}}) {
        list.colorImage(0, 2, Width, image)
            .otherModeH(20, 2, FillCycle)
            .fillColor((uint32_t(colour) << 16) | colour)
            .scissor(0, 0, 0, Width << 2, Height << 2)
            .fillRect(0, 0, (Width - 1) << 2, (Height - 1) << 2)
            .pipeSync();
    }
    list.fullSync().end();
    runList(List);
    showImage(ColorImage, 2);
    // The debugger's choice: the second pair's colour image.
    inside().inspector->debugger.viewFramebufferIndex = 1;
    inside().inspector->debugger.viewAddress = OtherImage;
    ASSERT_NO_FATAL_FAILURE(present());

    const std::vector<uint8_t> pixels = windowPixels();
    ASSERT_EQ(pixels.size(), size_t(Width) * Height * 3);
    uint32_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        if (!near(&pixels[i], rgbOf(Green), 0)) wrong++;
    }
    EXPECT_EQ(wrong, 0u) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]);
}

TEST_F(PresentStepTest, TheDisplayRateIsReadAgainWhenTheWindowMovesAndTheSizeWhenItIsResized) {
    // A rate no display has, so that a stored rate shows up.
    constexpr uint32_t Unset = 12345;
    ASSERT_NO_FATAL_FAILURE(startApplication());
    showImage(ColorImage, 2);
    storeRefreshRate(Unset);
    ASSERT_NO_FATAL_FAILURE(presentAnother());
    EXPECT_EQ(storedRefreshRate(), expectedRefreshRate()) << "after the first present";
    // The first request made the swap chain; the second finds the window where it first is.
    storeRefreshRate(Unset);
    ASSERT_NO_FATAL_FAILURE(presentAnother());
    EXPECT_EQ(storedRefreshRate(), expectedRefreshRate()) << "after the window's place was first seen";

    // Nothing moved: the stored rate stays as it is.
    storeRefreshRate(Unset);
    ASSERT_NO_FATAL_FAILURE(presentAnother());
    EXPECT_EQ(storedRefreshRate(), Unset);

    storeRefreshRate(Unset);
    SDL_SetWindowPosition(window, 40, 30);
    ASSERT_NO_FATAL_FAILURE(presentAnother());
    EXPECT_EQ(storedRefreshRate(), expectedRefreshRate()) << "after a move";

    // The virtual display's server may take a moment to resize the window: requests go on until
    // the swap chain has the new size.
    FrameSharedState& shared = *inside().frameSharedState;
    {
        std::lock_guard lock(shared.configurationMutex);
        shared.swapChainSizeChanged = 0;
    }
    storeRefreshRate(Unset);
    SDL_SetWindowSize(window, 400, 300);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    uint32_t width = 0, height = 0;
    uint8_t changed = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        ASSERT_NO_FATAL_FAILURE(presentAnother());
        std::lock_guard lock(shared.configurationMutex);
        width = shared.swapChainWidth;
        height = shared.swapChainHeight;
        changed = shared.swapChainSizeChanged;
        if (width == 400 && height == 300) break;
    }
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 300u);
    EXPECT_EQ(changed, 1u);
    EXPECT_EQ(storedRefreshRate(), expectedRefreshRate()) << "after a resize";
}

}  // namespace
}  // namespace Lantern
