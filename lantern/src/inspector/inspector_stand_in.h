// Stand-in for the inspector (file dialogs, debug drawing, free camera, debugger, presets): only what the application and the game editor call; dialogs answer "cancelled".
#pragma once

#include <atomic>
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

}  // namespace Lantern
