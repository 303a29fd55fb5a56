// The render state reads the inspector on the display-list thread, the thread that also draws
// the inspector's frames, so the debugger's settings need no lock of their own.
#include "lantern/src/inspector/inspector.h"

namespace Lantern {

// The debugger is read field by field into a value, so later changes in the debugger do not reach
// a selection already returned. Note the renamed pair: lastPairIndex carries viewFramebufferIndex.
DebuggerSelection Inspector::selection() const {
    DebuggerSelection selection;
    selection.viewDepth = debugger.viewDepthBuffer ? 1 : 0;
    selection.lastPairIndex = debugger.viewFramebufferIndex;
    selection.viewedAddress = debugger.viewAddress;
    selection.lastDrawCallIndex = debugger.viewDrawCallIndex;
    return selection;
}

std::vector<const MaterialPreset*> Inspector::findMatch(const DrawCall& drawCall,
                                                        const std::vector<DrawCallTile>& tiles) {
    const std::span<const std::uint32_t> positions =
        drawCallLibrary.findMatch(DrawCallKey(drawCall, tiles), materialPresets);
    // Converts only the library materials not yet converted: with 3 entries in applied_ and 5
    // materials, positions 3 and 4 are appended. This has to finish before the loop below, because
    // a matched position indexes applied_ and library alike.
    while (applied_.size() < drawCallLibrary.materials.size()) {
        const PresetMaterial& material = drawCallLibrary.materials[applied_.size()];
        MaterialPreset preset;
        preset.attributes = material.description.drawAttributes();
        preset.enabledAttributes = material.description.enabledAttributes;
        preset.interpolationEnabled = material.interpolationEnabled ? 1 : 0;
        preset.lightPresetName = material.lightPresetName;
        preset.lightPrimColorTint = material.lightPrimColorTint;
        preset.lightPrimAlphaAttenuation = material.lightPrimAlphaAttenuation;
        preset.lightEnvColorTint = material.lightEnvColorTint;
        preset.lightEnvAlphaAttenuation = material.lightEnvAlphaAttenuation;
        preset.lightScale = material.lightScale;
        applied_.push_back(preset);
    }
    std::vector<const MaterialPreset*> matches;
    // Pointers into applied_ are handed out, which works because push_back on a deque leaves
    // existing elements in place; a vector could move them when it grows.
    for (std::uint32_t position : positions) matches.push_back(&applied_[position]);
    return matches;
}

}  // namespace Lantern
