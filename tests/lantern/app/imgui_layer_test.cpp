// The ImGui layer on a real window and swap chain under the virtual display: a UI window drawn
// into a target of the swap chain's format shows in the read-back pixels, a layer with no
// finished frame records nothing, and which events the UI claims.

#include "lantern/src/app/imgui_layer.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

namespace Lantern {
namespace {

// Builds an SDL window, a device, a swap chain and the UI layer for each test, in that order
// because each later object needs the earlier ones. UI code runs between beginFrame and endFrame
// through one helper, and only then does a test draw the finished frame or hand the layer an
// event. Drawing goes to a texture of the swap chain's format, so nothing has to be presented to
// check pixels.
constexpr uint32_t Size = 64;

class ImGuiLayerTest : public rhi::test::VulkanTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("imgui layer test", 0, 0, Size, Size, SDL_WINDOW_VULKAN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        openDevice();
        // A failed ASSERT inside openDevice only leaves openDevice, so the failure is checked here
        // before the queue is used.
        if (HasFatalFailure()) return;
        rhi::RenderSwapChainDesc desc;
        desc.window.window = window;
        desc.format = rhi::RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        swapChain = queue->createSwapChain(desc);
        layer = std::make_unique<ImGuiLayer>(device.get(), swapChain.get(), 1, window);
    }

    // Takes things down in the reverse order of their making: the layer refers to the swap chain
    // and the window, and the swap chain must go before its device and window. It also runs after
    // a SetUp that stopped early, when the window may still be null.
    void TearDown() override {
        layer.reset();
        swapChain.reset();
        closeDevice();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void frames(int count, const std::function<void()>& body) {
        for (int i = 0; i < count; i++) {
            layer->beginFrame();
            body();
            layer->endFrame();
        }
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<rhi::RenderSwapChain> swapChain;
    std::unique_ptr<ImGuiLayer> layer;
};

TEST_F(ImGuiLayerTest, AWindowShowsInTheReadBackPixels) {
    frames(2, [] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        // With ImGui's default style 32 x 32 is also the smallest window size, so the window is
        // not enlarged past the top left quarter.
        ImGui::SetNextWindowSize(ImVec2(32, 32));
        ImGui::Begin("Probe");
        ImGui::End();
    });

    auto target =
        makeTexture2D(Size, Size, 1, rhi::RenderFormat::B8G8R8A8_UNORM, rhi::RenderTextureFlag::RENDER_TARGET);
    auto framebuffer = makeFramebuffer(target.get());
    auto readback = makeBuffer(Size * Size * 4, rhi::RenderHeapType::READBACK);
    commandList->begin();
    // A new texture has no usable layout yet, so it is moved to the colour layout before the clear
    // and the draw.
    rhi::RenderTextureBarrier toColor = {target.get(), rhi::RenderTextureLayout::COLOR_WRITE};
    commandList->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
    commandList->setFramebuffer(framebuffer.get());
    // Opaque black everywhere, so that a lit pixel can only come from the UI.
    commandList->clearColor(0, {0, 0, 0, 1});
    layer->draw(commandList.get());
    // Vulkan allows no copy inside a render pass, so the framebuffer is let go before the barrier
    // and the copy.
    commandList->setFramebuffer(nullptr);
    rhi::RenderTextureBarrier toCopy = {target.get(), rhi::RenderTextureLayout::COPY_SOURCE};
    commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    // The row length is Size texels, 64 x 4 = 256 bytes, so the rows lie without gaps and the
    // buffer needs exactly 64 x 256 = 16384 bytes.
    commandList->copyTextureRegion(rhi::RenderTextureCopyLocation::PlacedFootprint(
                                       readback.get(), rhi::RenderFormat::B8G8R8A8_UNORM, Size, Size, 1, Size),
                                   rhi::RenderTextureCopyLocation::Subresource(target.get()));
    submitAndWait();
    const std::vector<uint8_t> pixels = readBack(readback.get(), Size * Size * 4);
    // Looks at the three colour bytes only, because the clear already sets alpha to its maximum.
    // Pixel (1, 2) starts at byte (2 x 64 + 1) x 4 = 516.
    auto lit = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &pixels[(y * Size + x) * 4];
        return p[0] > 4 || p[1] > 4 || p[2] > 4;
    };
    uint32_t inside = 0, outside = 0;
    for (uint32_t y = 0; y < Size; y++) {
        for (uint32_t x = 0; x < Size; x++) {
            if (!lit(x, y)) continue;
            (x < 32 && y < 32 ? inside : outside)++;
        }
    }
    // More than 512 of the 1024 pixels must be lit, which leaves room for dark or see-through
    // ones; outside the window not one may be.
    EXPECT_GT(inside, 32u * 32u / 2);
    EXPECT_EQ(outside, 0u);
}

TEST_F(ImGuiLayerTest, DrawBeforeTheFirstFrameEndsRecordsNothing) {
    EXPECT_EQ(ImGui::GetDrawData(), nullptr);
    // Outside any render pass: anything recorded here would be a validation error.
    commandList->begin();
    layer->draw(commandList.get());
    submitAndWait();
}

TEST_F(ImGuiLayerTest, WhichEventsTheUiClaims) {
    SDL_Event keyDown = {};
    keyDown.type = SDL_KEYDOWN;
    keyDown.key.keysym.scancode = SDL_SCANCODE_A;
    keyDown.key.keysym.sym = SDLK_a;
    SDL_Event keyUp = keyDown;
    keyUp.type = SDL_KEYUP;
    SDL_Event buttonDown = {};
    buttonDown.type = SDL_MOUSEBUTTONDOWN;
    buttonDown.button.button = SDL_BUTTON_LEFT;
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    SDL_Event resize = {};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_RESIZED;
    SDL_Event user = {};
    user.type = SDL_USEREVENT;

    const std::function<void()> nothing = [] {};
    // ImGui gives the requested focus to the field in a later frame, so one frame is not enough.
    // Focus is asked for only while no item is active, and the text buffer is static because the
    // field edits it across frames.
    const std::function<void()> textField = [] {
        static char text[16] = "";
        ImGui::Begin("Text");
        if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
        ImGui::InputText("field", text, sizeof(text));
        ImGui::End();
    };
    // EndPopup may be called only when BeginPopupModal returned true.
    const std::function<void()> modal = [] {
        ImGui::OpenPopup("Modal");
        if (ImGui::BeginPopupModal("Modal")) ImGui::EndPopup();
    };
    struct Case {
        const char* name;
        const std::function<void()>* ui;
        SDL_Event* event;
        bool claimed;
    };
    const Case cases[] = {
        {"key without a text field", &nothing, &keyDown, false},
        {"key up without a text field", &nothing, &keyUp, false},
        {"button with nothing under it", &nothing, &buttonDown, false},
        {"wheel with nothing under it", &nothing, &wheel, false},
        {"key into a focused text field", &textField, &keyDown, true},
        {"key up into a focused text field", &textField, &keyUp, true},
        {"button under a modal", &modal, &buttonDown, true},
        {"wheel under a modal", &modal, &wheel, true},
        {"window resize never", &modal, &resize, false},
        {"event the UI ignores", &modal, &user, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several frames let the focus or the popup take effect before the event is offered.
        frames(3, *c.ui);
        EXPECT_EQ(layer->processSDLEvent(c.event), c.claimed);
        frames(3, [] {});  // leave the UI calm for the next case
        // The key-down rows send no matching release, so held keys are cleared here to keep them
        // out of the next row.
        ImGui::GetIO().ClearInputKeys();
    }
}

}  // namespace
}  // namespace Lantern
