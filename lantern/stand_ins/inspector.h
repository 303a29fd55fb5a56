// Stand-in for the inspector (file dialogs, debug drawing, free camera, debugger, presets): only what the application, the game editor and the render state call; dialogs answer "cancelled", the game is never paused by it, there is no camera, selection or preset, and its "Game editor" frame is whatever the application hands it.
#pragma once

#include "lantern/src/hle/inspector_service.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace Lantern {

struct FileFilter {
    std::string name;
    std::string extensions;
};

struct FileDialog {
    static void initialize() {}
    static void finish() {}
    // Set while a native file dialog is open.
    static inline std::atomic<bool> isOpen{false};
    static std::string getOpenFilename(const std::vector<FileFilter>&) { return {}; }
    static std::string getFolderPath() { return {}; }
};

struct DebugDrawContext {
    void beginFrame() {}
    void endFrame() {}
    static DebugDrawContext& instance() {
        static DebugDrawContext context;
        return context;
    }
};

struct FreeCamera {
    static void update(bool, float, float, float, float) {}
};

struct DebuggerInspector {
    // Lists the draw calls under a point (video-interface pixels) of the given workload.
    void pickDrawCalls(const void*, float, float) {}
    // True when a draw call was chosen and the debugger tab should be shown.
    bool drawFramebufferList(const void*) { return false; }
    // Draws the debugger tab; true when a draw-call preset was requested.
    bool draw() { return false; }
};

struct DrawCallLibraryInspector {
    void beginNewPreset() {}
};

// The inspector's debugger as the application, the game editor and the workload see it.
struct DebuggerState {
    uint8_t paused = 0;
    uint8_t freeCameraEnabled = 0;
};

// The inspector as the render state reads it.
class LeastInspector final : public InspectorService {
public:
    bool paused() const override { return debugger.paused != 0; }
    DebuggerCamera freeCamera() const override { return {}; }
    DebuggerSelection selection() const override { return {}; }
    float selectionWeight() const override { return 0.0f; }
    uint32_t selectionValue() const override { return 0; }
    void drawGameEditor() override {
        if (gameEditor) gameEditor();
    }
    std::vector<SceneLight> enabledPresetLights() const override { return {}; }
    std::vector<SceneLight> lightPreset(const std::string&) const override { return {}; }
    std::vector<const MaterialPreset*> findMatch(const DrawCall&, const std::vector<DrawCallTile>&) const override {
        return {};
    }

    DebuggerState debugger;
    // One frame of the "Game editor" window; the application sets it.
    std::function<void()> gameEditor;
};

}  // namespace Lantern
