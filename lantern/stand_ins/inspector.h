// Stand-in for the inspector and its preset libraries: never paused, no camera or selection, an empty draw-call library.
#pragma once
#include "lantern/src/hle/inspector_service.h"

namespace Lantern {

class LeastInspector final : public InspectorService {
public:
    bool paused() const override { return false; }
    DebuggerCamera freeCamera() const override { return {}; }
    DebuggerSelection selection() const override { return {}; }
    float selectionWeight() const override { return 0.0f; }
    std::uint32_t selectionValue() const override { return 0; }
    void drawGameEditor() override {}
    std::vector<SceneLight> enabledPresetLights() const override { return {}; }
    std::vector<SceneLight> lightPreset(const std::string&) const override { return {}; }
    std::vector<const MaterialPreset*> findMatch(const DrawCall&, const std::vector<DrawCallTile>&) const override {
        return {};
    }
};

}  // namespace Lantern
