// Presentation on the software GPU under a virtual display, with the validation layer on: the
// application's screen update takes the image the VI registers point at in guest memory, the
// present thread draws it into the window's swap chain with each output filter, and the pixels
// read back from the X server equal the image.
#include "lantern/src/app/application.h"
#include "lantern/src/gpu/present_queue.h"
#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "runtime/base/guest_memory.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"
#include "tests/support/scratch_folder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

// Last: Xlib, which it brings in, defines names that the headers above use.
#include <SDL2/SDL_syswm.h>

namespace Lantern {
namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr uint32_t Image = 0x100000;

using Rgb = std::array<uint8_t, 3>;

// 8x8 cells, one colour on even cells and another on odd ones.
Rgb checkerboard(uint32_t x, uint32_t y, const Rgb& even, const Rgb& odd) {
    return ((x / 8 + y / 8) & 1) == 0 ? even : odd;
}

class PresentationTest : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        rhi::setVulkanDebugMessageHook(rhi::test::collectMessage);
        window = SDL_CreateWindow("presentation", 0, 0, Width, Height, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        core.window = window;
        core.rdram = rdram.data();
        core.miInterrupt = &interrupts;
        for (uint32_t i = 0; i < 14; i++) core.viRegisters[i] = &vi[i];
        application = std::make_unique<Application>(core, ApplicationOptions{});
        application->userConfig.filtering = GetParam();
        testing::internal::CaptureStdout();
        const uint32_t result = application->setup(0);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0u);  // success; Xlib, through SDL_syswm.h, takes the enumerator's name
    }

    void TearDown() override {
        if (application != nullptr) {
            application->end();
            application.reset();
        }
        rhi::test::failOnValidationMessages();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // A 320x240 image at `Image` in the given pixel type (2: 16-bit, 3: 32-bit), no gamma.
    void setRegisters(uint32_t pixelType) {
        vi = {};
        vi[0] = pixelType;
        vi[1] = Image + Width * (pixelType == 3 ? 4 : 2);
        vi[2] = Width;
        vi[9] = (0x6C << 16) | 0x2EC;
        vi[10] = (0x25 << 16) | 0x1FF;
        vi[12] = 0x200;
        vi[13] = 0x400;
    }

    void writeImage(uint32_t pixelType, const Rgb& even, const Rgb& odd) {
        for (uint32_t y = 0; y < Height; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                const Rgb c = checkerboard(x, y, even, odd);
                const uint32_t index = y * Width + x;
                if (pixelType == 2) {
                    const uint16_t value = uint16_t(((c[0] >> 3) << 11) | ((c[1] >> 3) << 6) | ((c[2] >> 3) << 1) | 1);
                    runtime::write_u16(rdram.data(), runtime::kGuestMemoryBase | (Image + index * 2), value);
                } else {
                    runtime::write_u32(rdram.data(), runtime::kGuestMemoryBase | (Image + index * 4),
                                       (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | 255);
                }
            }
        }
    }

    bool waitForPresentedFrames(uint64_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (application->presentQueue->presentedFrames() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The window's pixels as the X server holds them.
    std::vector<uint8_t> windowPixels() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE);
        const std::filesystem::path file = scratch.path() / "window.rgb";
        const std::string command = std::string(VELKOR_IMPORT) + " -window " +
                                    std::to_string(static_cast<unsigned long>(info.info.x11.window)) +
                                    " -depth 8 rgb:" + file.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream stream(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), {});
    }

    void expectCheckerboard(const std::vector<uint8_t>& pixels, const Rgb& even, const Rgb& odd) {
        ASSERT_EQ(pixels.size(), size_t(Width) * Height * 3);
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < Height; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                const Rgb expected = checkerboard(x, y, even, odd);
                const uint8_t* p = &pixels[(y * Width + x) * 3];
                if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2]) {
                    if (wrong++ < 4) {
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                      << int(p[2]);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }

    test_support::ScratchFolder scratch;
    SDL_Window* window = nullptr;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(runtime::kGuestRamSize);
    uint32_t interrupts = 0;
    std::array<uint32_t, 14> vi = {};
    CoreInterface core;
    std::unique_ptr<Application> application;
};

TEST_P(PresentationTest, TheVIImageReachesTheWindowPixelForPixel) {
    struct Case {
        const char* name;
        uint32_t pixelType;
        Rgb even, odd;
    };
    const Case cases[] = {
        {"16-bit red and blue", 2, {255, 0, 0}, {0, 0, 255}},
        {"32-bit grey levels", 3, {16, 128, 240}, {200, 64, 8}},
    };
    uint64_t frames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeImage(c.pixelType, c.even, c.odd);
        setRegisters(c.pixelType);
        application->updateScreen();
        ASSERT_TRUE(waitForPresentedFrames(++frames));
        application->presentQueue->syncWithPresentThread();
        expectCheckerboard(windowPixels(), c.even, c.odd);
    }

    // The same registers and image again: nothing new to show, so no request is made.
    application->updateScreen();
    EXPECT_EQ(application->renderState->presentCounter, frames);

    // Video off: the window is cleared to black.
    vi[0] = 0;
    application->updateScreen();
    ASSERT_TRUE(waitForPresentedFrames(++frames));
    application->presentQueue->syncWithPresentThread();
    expectCheckerboard(windowPixels(), {0, 0, 0}, {0, 0, 0});
}

std::string filterName(const testing::TestParamInfo<uint32_t>& info) {
    const char* names[] = {"Nearest", "Linear", "PixelScaling"};
    return names[info.param];
}

// At the image's own size every output filter gives back the image exactly.
INSTANTIATE_TEST_SUITE_P(EachFilter, PresentationTest,
                         testing::Values(Filtering::Nearest, Filtering::Linear, Filtering::AntiAliasedPixelScaling),
                         filterName);

}  // namespace
}  // namespace Lantern
