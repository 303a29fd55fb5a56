// The runtime's real "Gfx Thread" drives the port's renderer context on a shown window, on the
// software GPU under a virtual display with the validation layer on. Before the game starts the
// VI thread shows its placeholder framebuffers; each retrace's screen update goes through the
// context to the renderer, whose present thread puts the image on the window, and the pixels
// read back from the X server are the image in guest memory.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "port/renderer_context.h"
#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/start/stored_rom.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"
#include "tests/support/scratch_folder.h"
// Last: Xlib, which it brings in, defines names that the headers above use.
#include <SDL2/SDL_syswm.h>

namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

// White on even 8x8 cells, black on odd ones: the placeholder mode's gamma leaves both as they are.
bool white_at(std::uint32_t x, std::uint32_t y) { return ((x / 8 + y / 8) & 1) == 0; }

class RendererEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        rhi::setVulkanDebugMessageHook(rhi::test::collectMessage);
        window_ = SDL_CreateWindow("end to end", 0, 0, kWidth, kHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        runtime::set_rom(std::vector<std::uint8_t>(4096));
        runtime::clear_exit_flag();
        guestos::reset_video_interface();
        guestos::renderer::set_renderer_callbacks({velkor::create_render_context, nullptr});
    }

    void TearDown() override {
        if (started_) {
            runtime::set_exit_flag();
            guestos::join_event_threads();
            runtime::clear_exit_flag();
        }
        rhi::test::failOnValidationMessages();
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    void write_placeholder_images() {
        for (std::uint32_t framebuffer : guestos::kPlaceholderFramebuffers) {
            for (std::uint32_t y = 0; y < kHeight; y++) {
                for (std::uint32_t x = 0; x < kWidth; x++) {
                    const std::uint16_t pixel = white_at(x, y) ? 0xFFFF : 0x0001;
                    runtime::write_u16(rdram_.data(), framebuffer + (y * kWidth + x) * 2, pixel);
                }
            }
        }
    }

    std::vector<std::uint8_t> window_pixels() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE);
        const std::filesystem::path file = scratch_.path() / "window.rgb";
        const std::string command = std::string(VELKOR_IMPORT) + " -window " +
                                    std::to_string(static_cast<unsigned long>(info.info.x11.window)) +
                                    " -depth 8 rgb:" + file.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream stream(file, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), {});
    }

    // Pixels that differ from the checkerboard; the first is remembered.
    std::uint32_t wrong_pixels(const std::vector<std::uint8_t>& pixels) {
        if (pixels.size() != std::size_t(kWidth) * kHeight * 3) return kWidth * kHeight;
        std::uint32_t wrong = 0;
        for (std::uint32_t y = 0; y < kHeight; y++) {
            for (std::uint32_t x = 0; x < kWidth; x++) {
                const std::uint8_t expected = white_at(x, y) ? 255 : 0;
                const std::uint8_t* p = &pixels[(y * kWidth + x) * 3];
                if (p[0] != expected || p[1] != expected || p[2] != expected) {
                    if (wrong++ == 0) first_wrong_ = {x, y, p[0], p[1], p[2]};
                }
            }
        }
        return wrong;
    }

    test_support::ScratchFolder scratch_;
    SDL_Window* window_ = nullptr;
    std::vector<std::uint8_t> rdram_ = std::vector<std::uint8_t>(runtime::kGuestRamSize);
    bool started_ = false;
    std::array<std::uint32_t, 5> first_wrong_{};
};

TEST_F(RendererEndToEnd, PlaceholderFramesReachTheWindowThroughTheGfxThread) {
    write_placeholder_images();
    testing::internal::CaptureStdout();
    guestos::start_event_threads(rdram_.data(), runtime::WindowHandle{window_, 0});
    started_ = true;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("NATIVE_GRAPHICS_WARMUP: "), std::string::npos) << printed;
    EXPECT_EQ(guestos::renderer_setup_result(), 0);

    // The window shows the image once a few retraces have been presented.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::uint32_t wrong = kWidth * kHeight;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<std::uint8_t> pixels = window_pixels();
        wrong = wrong_pixels(pixels);
    }
    EXPECT_EQ(wrong, 0u) << "first at " << first_wrong_[0] << "," << first_wrong_[1] << ": " << first_wrong_[2] << " "
                         << first_wrong_[3] << " " << first_wrong_[4];
}

}  // namespace
