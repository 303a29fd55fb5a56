#pragma once

// The "Game editor": the inspector's main window, where a developer changes the renderer's
// settings while the game runs. Built once per frame on the application's thread while the
// inspector is open; it draws through the inspector's ImGui layer.

#include "lantern/src/common/profiling_timer.h"
#include "lantern/src/common/user_configuration.h"
#include "lantern/src/hle/renderer_configurations.h"
#include "render-interface/render_interface.h"

#include <cstdint>

namespace Lantern {

class Application;
class ApplicationWindow;
class Inspector;
class PresentQueue;
class RenderState;
class ShaderCache;
class ShaderLibrary;
class TextureCache;
class WorkloadQueue;
struct FrameSharedState;

// What the window reads and edits, all owned by the application.
struct GameEditorContext {
    Application* application = nullptr;  // multisampling, the render settings, the ImGui layer
    RenderState* renderState = nullptr;
    UserConfiguration* userConfig = nullptr;
    EmulatorConfiguration* emulatorConfig = nullptr;
    EnhancementConfiguration* enhancementConfig = nullptr;
    FrameSharedState* frameSharedState = nullptr;
    PresentQueue* presentQueue = nullptr;
    WorkloadQueue* workloadQueue = nullptr;
    TextureCache* textureCache = nullptr;
    ShaderCache* shaderCache = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    rhi::RenderDevice* device = nullptr;
    rhi::RenderSwapChain* swapChain = nullptr;
    const ApplicationWindow* window = nullptr;
    Inspector* inspector = nullptr;
    bool* inspectorOpened = nullptr;  // set when the inspector opened since the last frame
    uint32_t graphicsAPI = 0;
    const ProfilingTimer* displayListTimer = nullptr;
    const ProfilingTimer* screenUpdateTimer = nullptr;
};

GameEditorContext gameEditorContextFor(Application& application);

// Where a point of the window falls in the shown image of `imageSize` pixels, drawn fitted
// into the window with its aspect kept and centred.
struct ImagePoint {
    float x = 0.0f;
    float y = 0.0f;
};
ImagePoint windowToImage(float x, float y, float windowWidth, float windowHeight, std::uint32_t imageWidth,
                         std::uint32_t imageHeight);

// One frame of the window (nothing while the inspector is closed).
void drawGameEditor(const GameEditorContext& context);

// What the window changed in one frame.
struct GameEditorChanges {
    bool userConfiguration = false;
    bool outputSize = false;
    bool emulatorConfiguration = false;
    bool enhancementConfiguration = false;
    uint32_t sampleCountBefore = 1;
};

// Applies a frame's changes after the window: multisampling, then the published copies.
void publishGameEditorChanges(const GameEditorContext& context, const GameEditorChanges& changes);

}  // namespace Lantern
