#pragma once
// A shown SDL window under the tests' virtual display, with every Vulkan validation message
// collected: the test fails on any message left when it ends. The window's pixels are read back
// from the X server, which holds what the swap chain last handed it.
#include "tests/support/guest_harness/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace test_support {

class WindowFixture : public testing::Test {
protected:
    // Starts SDL's video, installs the validation hook and opens a shown Vulkan window at the
    // screen's top left corner.
    void openWindow(const char* title, std::uint32_t width, std::uint32_t height);
    // Fails on validation messages left behind, closes the window and SDL. Fixtures that own a
    // device or threads end them first, then call this.
    void TearDown() override;
    // The window's pixels as the X server holds them: RGB, 8 bits a channel, rows top down.
    std::vector<std::uint8_t> windowPixels();

    ScratchFolder scratch;
    SDL_Window* window = nullptr;
};

}  // namespace test_support
