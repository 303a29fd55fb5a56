#pragma once

// The "Game editor": the inspector's main window, where a developer changes the renderer's
// settings while the game runs. Built once per frame on the application's thread while the
// inspector is open; it draws through the inspector's ImGui layer.

#include <cstdint>

namespace Lantern {

class Application;
class RenderState;

struct GameEditorContext {
    Application* application = nullptr;
    RenderState* renderState = nullptr;
};

GameEditorContext gameEditorContextFor(Application& application);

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
