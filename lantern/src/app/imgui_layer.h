#pragma once

// Binds Dear ImGui to the renderer's device and window: creates the context, drives the SDL2
// platform backend and the Vulkan renderer backend, brackets each UI frame and records the
// UI's draw data into a command list. The context is process-wide, so at most one layer
// exists at a time.

#include "lantern/src/gpu/queues/present_overlay.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

union SDL_Event;
struct SDL_Window;

namespace Lantern {

class ImGuiLayer final : public PresentOverlay {
public:
    // sdlWindow none: the swap chain's own window drives the platform backend.
    ImGuiLayer(rhi::RenderDevice* device, rhi::RenderSwapChain* swapChain, uint32_t graphicsAPI, SDL_Window* sdlWindow);
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Takes the layer mutex and keeps it until endFrame.
    void beginFrame();
    // The same without the SDL platform backend: the caller feeds ImGui's input itself and gives
    // the display size, so that nothing here calls into the windowing system (the present thread
    // must not while the main thread pumps the window's events).
    void beginFrameFedByCaller(float displayWidth, float displayHeight, float deltaSeconds);
    void endFrame();
    // Records the last finished frame; the caller has begun the target's render pass.
    void draw(rhi::RenderCommandList* commandList) override;
    // True when the UI wants the event's keyboard or mouse input.
    bool processSDLEvent(SDL_Event* event);
    bool processWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    void setIniPath(const std::filesystem::path& path);

    rhi::RenderDevice* device = nullptr;
    rhi::RenderSwapChain* swapChain = nullptr;
    uint32_t graphicsAPI = 0;
    SDL_Window* sdlWindow = nullptr;

private:
    struct VulkanObjects;
    std::unique_ptr<VulkanObjects> vulkan_;
    std::mutex mutex_;

    void uploadFonts();
};

}  // namespace Lantern
