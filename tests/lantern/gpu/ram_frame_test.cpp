// The GPU half on the software GPU under a virtual display, with the validation layer on: a
// display list renders into an image in guest memory and the full sync writes the pixels back
// before the game goes on, so that a second display list can read that image as a texture; and
// when the game's CPU writes into the image the VI shows after the GPU drew it, the screen update
// brings the GPU's copy up to date, so that the window shows what guest memory holds.
#include "lantern/src/app/application.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/render_state.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/renderer/windowed_application.h"
#include "tests/support/synthetic_game/gbi_writer.h"

#include <gtest/gtest.h>

#include <array>

namespace Lantern {
namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr uint32_t Text = 0x100000;
constexpr uint32_t Data = 0x102000;
constexpr uint32_t FirstList = 0x200000;
constexpr uint32_t SecondList = 0x210000;
constexpr uint32_t Image = 0x400000;
constexpr uint32_t Copy = 0x480000;

// 16-bit pixels: 5-5-5-1.
constexpr uint16_t Red = 0xF801;
constexpr uint16_t Blue = 0x003F;
constexpr uint16_t Green = 0x07C1;

constexpr uint32_t FillCycle = 3u << 20;
constexpr uint32_t CopyCycle = 2u << 20;

uint16_t pixelAt(const std::vector<uint8_t>& rdram, uint32_t image, uint32_t x, uint32_t y) {
    return runtime::mem_u16(rdram.data(), runtime::kGuestMemoryBase | (image + (y * Width + x) * 2));
}

class RAMFrameTest : public test_support::WindowedApplicationFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindowForApplication("ram frames", Width, Height)); }

    void start(bool copyWithGPU) {
        ASSERT_NO_FATAL_FAILURE(
            startApplication([&](Application& app) { app.emulatorConfiguration().copyWithGPU = copyWithGPU ? 1 : 0; }));
        ASSERT_NO_FATAL_FAILURE(installInterpreter(Text, Data));
    }

    // Fill rectangles (inclusive pixel corners) into `image`, then a full sync.
    void fillList(uint32_t image, const std::vector<std::pair<std::array<uint32_t, 4>, uint16_t>>& rects) {
        test_support::GbiWriter list(rdram.data(), FirstList);
        list.colorImage(0, 2, Width, image).otherModeH(20, 2, FillCycle).scissor(0, 0, 0, Width << 2, Height << 2);
        for (const auto& [r, color] : rects) {
            list.fillColor((uint32_t(color) << 16) | color).fillRect(r[0] << 2, r[1] << 2, r[2] << 2, r[3] << 2);
        }
        list.fullSync().end();
    }

    // Loads 32x16 texels at (x, y) of `source` into TMEM and copies them to the top left corner of
    // `destination` with a copy-mode texture rectangle.
    void copyList(uint32_t source, uint32_t destination, uint32_t x, uint32_t y) {
        test_support::GbiWriter list(rdram.data(), SecondList);
        const uint32_t line = 32 * 2 / 8;
        list.textureImage(0, 2, Width, source)
            .setTile(0, 2, line, 0, 7)
            .loadTile(7, x << 2, y << 2, (x + 31) << 2, (y + 15) << 2)
            .setTile(0, 2, line, 0, 0)
            .tileSize(0, x << 2, y << 2, (x + 31) << 2, (y + 15) << 2)
            .colorImage(0, 2, Width, destination)
            .otherModeH(20, 2, CopyCycle)
            .scissor(0, 0, 0, Width << 2, Height << 2)
            .texRect(0, 0, 31 << 2, 15 << 2, 0, int16_t(x << 5), int16_t(y << 5), 4 << 10, 1 << 10)
            .fullSync()
            .end();
    }

    void run(uint32_t list) { application->processDisplayLists(rdram.data(), list, 0, true); }

    // The window shows red with a green rectangle [left, top, right, bottom), pixel for pixel.
    void expectWindow(const std::array<uint32_t, 4>& green) {
        inside().presentQueue->syncWithPresentThread();
        const std::vector<uint8_t> pixels = windowPixels();
        ASSERT_EQ(pixels.size(), size_t(Width) * Height * 3);
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < Height; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                const uint8_t* p = &pixels[(y * Width + x) * 3];
                const bool inside = x >= green[0] && x < green[2] && y >= green[1] && y < green[3];
                if ((p[0] != (inside ? 0 : 255) || p[1] != (inside ? 255 : 0) || p[2] != 0) && wrong++ < 4) {
                    ADD_FAILURE() << "window pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                  << int(p[2]);
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
};

TEST_F(RAMFrameTest, RenderedPixelsComeBackAndCanBeDrawnAgain) {
    for (const bool copyWithGPU : {true, false}) {
        SCOPED_TRACE(copyWithGPU ? "tile copies on the GPU" : "textures from guest memory");
        std::fill(rdram.begin(), rdram.end(), 0);
        start(copyWithGPU);

        // Red and blue side by side; the full sync returns with the pixels in guest memory, in
        // the console's byte order, and nothing else of the drawn rows touched.
        fillList(Image, {{{16, 8, 47, 39}, Red}, {{48, 8, 79, 39}, Blue}});
        run(FirstList);
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < 48; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                const bool inside = y >= 8 && y <= 39 && x >= 16 && x <= 79;
                const uint16_t expected = !inside ? 0 : x <= 47 ? Red : Blue;
                const uint16_t found = pixelAt(rdram, Image, x, y);
                if (found != expected && wrong++ < 4) {
                    ADD_FAILURE() << "image pixel " << x << "," << y << ": " << std::hex << found;
                }
            }
        }
        EXPECT_EQ(wrong, 0u);

        // The next task reads that image as a texture: its copy equals the CPU reference, the
        // image's own bytes at (32..63, 8..23), red meeting blue in the same column. A copy-mode
        // rectangle reads one whole texel per pixel, exactly on the texel's edge.
        copyList(Image, Copy, 32, 8);
        run(SecondList);
        wrong = 0;
        for (uint32_t y = 0; y < 16; y++) {
            for (uint32_t x = 0; x < 48; x++) {
                const uint16_t expected = x < 32 ? pixelAt(rdram, Image, 32 + x, 8 + y) : 0;
                const uint16_t found = pixelAt(rdram, Copy, x, y);
                if (found != expected && wrong++ < 4) {
                    ADD_FAILURE() << "copy pixel " << x << "," << y << ": " << std::hex << found << " not " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(pixelAt(rdram, Copy, 0, 0), Red);
        EXPECT_EQ(pixelAt(rdram, Copy, 31, 15), Blue);
        endApplication();
    }
}

TEST_F(RAMFrameTest, ACpuWriteIntoTheShownImageReachesTheWindow) {
    start(true);
    fillList(Image, {{{0, 0, Width - 1, Height - 1}, Red}});
    run(FirstList);
    inside().workloadQueue->waitForWorkloadId(inside().renderState->workloadCounter);
    showImage(Image, 2);
    application->updateScreen();
    uint64_t frames = 1;
    ASSERT_TRUE(waitForPresentedFrames(frames));
    expectWindow({});

    // The game writes a green block over the picture the GPU drew and still holds.
    for (uint32_t y = 100; y < 116; y++) {
        for (uint32_t x = 200; x < 216; x++) {
            runtime::write_u16(rdram.data(), runtime::kGuestMemoryBase | (Image + (y * Width + x) * 2), Green);
        }
    }
    application->updateScreen();
    ASSERT_TRUE(waitForPresentedFrames(++frames));
    expectWindow({200, 100, 216, 116});

    // Nothing changed since: no new request.
    const uint64_t presents = inside().renderState->presentCounter;
    application->updateScreen();
    EXPECT_EQ(inside().renderState->presentCounter, presents);
}

}  // namespace
}  // namespace Lantern
