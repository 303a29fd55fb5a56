#pragma once
// What the render state reads of the inspector and its preset libraries: the pause flag, the
// free camera and selection copied into every workload, the draw-call library that adjusts the
// material of matching draws, the light presets, and the "Game editor" window.
#include <cstdint>
#include <string>
#include <vector>

#include "lantern/src/hle/workload.h"
#include "lantern/src/hle/workload_records.h"

namespace Lantern {

// A material preset of the draw-call library, as the full sync applies it.
struct MaterialPreset {
    DrawAttributes attributes;
    std::uint32_t enabledAttributes = 0;
    std::uint8_t interpolationEnabled = 1;
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
};

class InspectorService {
public:
    virtual ~InspectorService() = default;

    virtual bool paused() const = 0;
    virtual DebuggerCamera freeCamera() const = 0;
    // The debugger's view settings: the image to show (its pair, and the address the present
    // step shows when that pair is not negative), the last draw to render, and the weight of
    // interpolation.
    virtual DebuggerSelection selection() const = 0;
    virtual float selectionWeight() const = 0;
    virtual void drawGameEditor() = 0;

    // The enabled lights of the enabled light presets.
    virtual std::vector<SceneLight> enabledPresetLights() const = 0;
    // The enabled lights of one light preset; empty when it does not exist.
    virtual std::vector<SceneLight> lightPreset(const std::string& name) const = 0;
    // The material presets matching a draw, in library order; valid until the next call.
    virtual std::vector<const MaterialPreset*> findMatch(const DrawCall& drawCall,
                                                         const std::vector<DrawCallTile>& tiles) = 0;
};

}  // namespace Lantern
