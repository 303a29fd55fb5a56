// The window half every presentation test shares: SDL, the validation hook and the read-back
// of the window's pixels through ImageMagick's `import`.
#include "tests/support/renderer/window_fixture.h"

#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// Last: Xlib, which it brings in, defines names that the headers above use.
#include <SDL2/SDL_syswm.h>

namespace test_support {

void WindowFixture::openWindow(const char* title, std::uint32_t width, std::uint32_t height) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    rhi::setVulkanDebugMessageHook(rhi::test::collectMessage);
    window = SDL_CreateWindow(title, 0, 0, int(width), int(height), SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
}

void WindowFixture::TearDown() {
    rhi::test::failOnValidationMessages();
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
}

std::vector<std::uint8_t> WindowFixture::windowPixels() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    EXPECT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE);
    const std::filesystem::path file = scratch.path() / "window.rgb";
    const std::string command = std::string(VELKOR_IMPORT) + " -window " +
                                std::to_string(static_cast<unsigned long>(info.info.x11.window)) +
                                " -depth 8 rgb:" + file.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream stream(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), {});
}

}  // namespace test_support
