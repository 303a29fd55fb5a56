#pragma once
// The debugger: the "Debugger" tab of the "Game editor". It shows one recorded frame (its
// statistics, the VI registers, the interpreter's warnings, the draw-data lists and the tree of
// framebuffer pairs, projections and draw calls with their state), and steers the renderer: it
// pauses capture, chooses an image or a draw call to show, weighs interpolation, drives the
// free camera and colours draws to show their transform groups or native samplers.
#include <cstdint>
#include <string>
#include <vector>

#include "lantern/src/hle/vi_registers.h"
#include "lantern/src/hle/workload.h"
#include "lantern/src/inspector/free_camera.h"
#include "lantern/src/inspector/presets.h"

namespace Lantern {

class DebuggerWidgets;
class FileDialogService;
class TextureInspection;
class TileCopySource;
class TextureReplacementInspector;

// What the debugger draws with and reads from besides the workload.
struct DebuggerServices {
    DebuggerWidgets& widgets;
    TextureInspection& textures;
    TileCopySource& tileCopies;
    FileDialogService& dialogs;
};

// The five settings the render state copies into every workload it publishes.
struct DebuggerViewSettings {
    bool viewDepthBuffer = false;
    std::int32_t viewFramebufferIndex = -1;
    std::uint32_t viewAddress = 0;
    std::int32_t viewDrawCallIndex = -1;
    float interpolationWeight = 1.0f;
};

struct PickedDrawCall {
    std::uint32_t framebufferPair = 0;
    std::uint32_t projection = 0;
    std::uint32_t drawCall = 0;
    bool operator==(const PickedDrawCall&) const = default;
};

class DebuggerInspector {
public:
    // Packed RGBA8 (red in the top byte).
    static const std::uint32_t HOVER_HIGHLIGHT;
    // SDL's scancode of F4, the pause key.
    static constexpr int kPauseScancode = 61;
    static constexpr const char* kPickPopup = "##popupCallindices";

    // The window for one frame. `keyOut` receives the key of a draw whose "Create draw call
    // mod" was pressed, and `createDrawCallModOut` tells whether one was.
    void draw(DebuggerServices& services, const VIRegisters& videoInterface, Workload& workload, DrawCallKey& keyOut,
              bool& createDrawCallModOut);
    // The draw calls under the cursor (in the draw data's screen pixels), nearest first, in a
    // popup; nothing when the cursor hits none.
    void pickDrawCalls(DebuggerWidgets& widgets, const Workload& workload, float x, float y);
    // The popup of picked draw calls; true while a selection is requested.
    bool drawFramebufferList(DebuggerWidgets& widgets, Workload& workload);
    // Turns the free camera on from the view and projection of one recorded projection.
    void estimateCamera(const Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex);

    DebuggerViewSettings viewSettings() const {
        return {viewDepthBuffer, viewFramebufferIndex, viewAddress, viewDrawCallIndex, interpolationWeight};
    }

    std::int32_t selectedLoadOperation = -1;
    std::int32_t selectedTextureTile = -1;
    std::uint32_t selectedFramebufferPair = 0;
    std::uint32_t selectedProjection = 0;
    std::uint32_t selectedDrawCall = 0;
    std::uint32_t hoveredFramebufferPair = 0;
    std::uint32_t hoveredProjection = 0;
    std::uint32_t hoveredDrawCall = 0;
    // Set while a popup row is hovered: the hovered triple names a draw only then.
    bool drawCallHovered = false;
    bool selectionRequested = false;
    std::vector<PickedDrawCall> pickedDrawCalls;
    bool paused = false;
    bool viewDepthBuffer = false;
    std::int32_t viewFramebufferIndex = -1;
    std::uint32_t viewAddress = 0;
    std::int32_t viewDrawCallIndex = -1;
    float interpolationWeight = 1.0f;
    FreeCamera freeCamera;
    bool viewTransformGroups = false;
    bool viewNativeSamplers = false;

private:
    friend class DebuggerFrameTree;
    void drawFrameControls(DebuggerWidgets& widgets, const Workload& workload);
    void colourDrawCalls(Workload& workload, std::uint32_t& syncs, std::uint32_t& triangles);
    void drawFreeCameraControl(DebuggerWidgets& widgets, const Workload& workload);
    void drawWarnings(DebuggerWidgets& widgets, const Workload& workload);
    void selectByRange(const Workload& workload, std::uint32_t index, bool loadOperations);
    void drawS2DCommands(DebuggerServices& services, TextureReplacementInspector& replacements, Workload& workload);
    void highlightS2DCommand(Workload& workload, const S2DCommand& command);
};

}  // namespace Lantern
