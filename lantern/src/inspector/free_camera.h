#pragma once
// The inspector's free camera: a view the user steers with the mouse in place of the game's.
// The debugger turns it on from one of the game's projections; while it is on, every inspector
// frame feeds it the mouse, and the render state copies it into every workload it records.
#include <cstdint>

#include "lantern/src/common/shader_records.h"
#include "lantern/src/hle/workload.h"

namespace Lantern {

// What one frame of the inspector's input says about the mouse and the modifier keys.
struct FreeCameraInput {
    bool uiWantsMouse = false;  // the cursor is over an inspector window
    bool middleButtonDown = false;
    bool leftCtrlDown = false;
    bool leftAltDown = false;
};

struct CursorPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct FreeCamera {
    FreeCamera();

    // One frame of mouse input: a middle-button drag pans (dollies with Left Ctrl, turns with
    // Left Alt) by the fraction of the display the cursor moved; the previous cursor always
    // follows the cursor, so a later press does not jump.
    static void update(CursorPosition& previousCursor, FreeCamera& camera, CursorPosition cursor, CursorPosition size,
                       const FreeCameraInput& input);
    // Moves the scene by t in view space.
    static void translate(FreeCamera& camera, const float t[3]);
    // Yaw about the world's y axis, pitch about the camera's own x axis (radians).
    static void rotate(FreeCamera& camera, float yaw, float pitch);
    // The camera as the workload carries it.
    DebuggerCamera workloadCopy() const;

    bool enabled = false;
    std::uint32_t group = 0;  // the perspective group it replaces; cleared when taken from the game
    Matrix4 viewMatrix = Matrix4::identity();
    Matrix4 invViewMatrix;
    Matrix4 projMatrix;
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float fovRadians = 0.75f;
};

}  // namespace Lantern
