// The render window the renderer's swap chains present to, made from real SDL windows on the
// virtual display: the native window it carries is checked against what the X server itself
// says of that window.

#include "lantern/src/app/application.h"
#include "lantern/src/app/application_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

// Last: the X headers define macros that clash with names of the headers above.
#include <X11/Xlib.h>

namespace Lantern {
namespace {

class RenderWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        for (SDL_Window* window : windows) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    SDL_Window* window(int width, int height) {
        SDL_Window* made = SDL_CreateWindow("render window", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        if (made != nullptr) windows.push_back(made);
        return made;
    }

    std::vector<SDL_Window*> windows;
};

TEST_F(RenderWindowTest, SwapChainRequestsCarryTheX11WindowUnderEachSdlWindow) {
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "SDL is not on X11 here";
    const struct { int width, height; } sizes[] = {{320, 200}, {200, 120}};
    unsigned long handles[2] = {};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        SDL_Window* sdlWindow = window(sizes[i].width, sizes[i].height);
        ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
        const rhi::RenderSwapChainDesc desc =
            swapChainDescFor(sdlWindow, UserConfiguration(), rhi::RenderDeviceCapabilities(), GraphicsAPI::Vulkan);
        EXPECT_EQ(desc.window.window, sdlWindow) << "the Vulkan back end presents through SDL";
        ASSERT_NE(desc.window.display, nullptr);
        ASSERT_NE(desc.window.handle, 0ul);
        XWindowAttributes attributes = {};
        ASSERT_NE(XGetWindowAttributes(desc.window.display, desc.window.handle, &attributes), 0);
        EXPECT_EQ(attributes.width, sizes[i].width);
        EXPECT_EQ(attributes.height, sizes[i].height);
        handles[i] = desc.window.handle;
    }
    EXPECT_NE(handles[0], handles[1]);
}

TEST_F(RenderWindowTest, NoSdlWindowGivesAnEmptyRenderWindow) {
    const rhi::RenderWindow none = renderWindowFor(nullptr);
    EXPECT_EQ(none.window, nullptr);
    EXPECT_EQ(none.display, nullptr);
    EXPECT_EQ(none.handle, 0ul);
}

}  // namespace
}  // namespace Lantern
