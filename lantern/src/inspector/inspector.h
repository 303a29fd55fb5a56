#pragma once
// The inspector as the render state sees it: the debugger's pause, view settings and free
// camera, which the render state copies into every workload, the draw-call library with the
// material presets it resolves, and the "Game editor" frame the application draws. The
// preset libraries start empty and nothing in this program fills them.
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "lantern/src/hle/inspector_service.h"
#include "lantern/src/inspector/debugger_inspector.h"
#include "lantern/src/inspector/draw_call_library.h"
#include "lantern/src/inspector/free_camera.h"
#include "lantern/src/inspector/presets.h"

namespace Lantern {

class Inspector final : public InspectorService {
public:
    bool paused() const override { return debugger.paused; }
    DebuggerCamera freeCamera() const override { return debugger.freeCamera.workloadCopy(); }
    DebuggerSelection selection() const override;
    float selectionWeight() const override { return debugger.interpolationWeight; }
    void drawGameEditor() override {
        if (gameEditor) gameEditor();
    }
    std::vector<SceneLight> enabledPresetLights() const override { return {}; }
    std::vector<SceneLight> lightPreset(const std::string&) const override { return {}; }
    std::vector<const MaterialPreset*> findMatch(const DrawCall& drawCall,
                                                 const std::vector<DrawCallTile>& tiles) override;

    DebuggerInspector debugger;
    DrawCallLibrary drawCallLibrary;
    std::map<std::string, PresetMaterial> materialPresets;
    DrawCallLibraryInspector drawCallLibraryInspector;
    // The mouse position of the last inspector frame, for the free camera.
    CursorPosition previousCursor;
    // One frame of the "Game editor" window; the application sets it.
    std::function<void()> gameEditor;

private:
    // The library's materials as the full sync applies them, by library position.
    std::deque<MaterialPreset> applied_;
};

}  // namespace Lantern
