// The free camera keeps its view matrix and that matrix's inverse together: a pan or dolly
// changes the view and inverts it, a turn changes the orientation rows of the inverse (the
// camera's axes in world space) and inverts back.
#include "lantern/src/inspector/free_camera.h"

#include <cstring>

#include "lantern/src/common/matrix_functions.h"

namespace Lantern {

namespace {

// Radians turned by a drag across the whole display; half the width gives a yaw of 2.5.
constexpr float kTurnPerDisplay = 5.0f;
// A drag across the whole display pans by a fifth of the near-to-far distance: with the default
// planes, 999 / 5 = 199.8 units.
constexpr float kPanDivisor = 5.0f;

}  // namespace

FreeCamera::FreeCamera() = default;

void FreeCamera::update(CursorPosition& previousCursor, FreeCamera& camera, CursorPosition cursor, CursorPosition size,
                        const FreeCameraInput& input) {
    // The size test also guards the divisions below against a display of zero width or height.
    if (camera.enabled && !input.uiWantsMouse && input.middleButtonDown && size.x > 0 && size.y > 0) {
        const float dx = float(cursor.x - previousCursor.x) / float(size.x);
        const float dy = float(cursor.y - previousCursor.y) / float(size.y);
        const float speed = (camera.farPlane - camera.nearPlane) / kPanDivisor;
        // Tested before Left Alt, so holding both dollies. Horizontal and vertical movement add
        // up, and a drag right and up by equal fractions cancels out.
        if (input.leftCtrlDown) {
            const float t[3] = {0.0f, 0.0f, (dx + dy) * speed};
            translate(camera, t);
        } else if (input.leftAltDown) {
            rotate(camera, dx * kTurnPerDisplay, dy * kTurnPerDisplay);
        } else {
            const float t[3] = {dx * speed, -dy * speed, 0.0f};
            translate(camera, t);
        }
    }
    previousCursor = cursor;
}

void FreeCamera::translate(FreeCamera& camera, const float t[3]) {
    // Multiplied on the right, the translation applies after the view, hence along the camera's
    // axes rather than the world's.
    camera.viewMatrix = multiply(camera.viewMatrix, translationMatrix(t[0], t[1], t[2]));
    camera.invViewMatrix = inverseMatrix(camera.viewMatrix);
}

void FreeCamera::rotate(FreeCamera& camera, float yaw, float pitch) {
    const Matrix3 orientation = copyFloat3x3(camera.invViewMatrix);
    const Matrix3 rx = rotationMatrixX(pitch);
    const Matrix3 ry = rotationMatrixY(yaw);
    float turned[3][3] = {};
    float step[3][3] = {};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // On the left, rx mixes the camera's own axes, which are the rows; on the right, ry
            // below turns each row in world space. Swapping the sides would swap the frames the
            // angles refer to.
            for (int k = 0; k < 3; k++) step[i][j] += rx.m[i][k] * orientation.m[k][j];
        }
    }
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            for (int k = 0; k < 3; k++) turned[i][j] += step[i][k] * ry.m[k][j];
        }
    }
    // Only the 3x3 part is replaced, so the camera's position in the inverse stays and it turns on
    // the spot.
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) camera.invViewMatrix.m[i][j] = turned[i][j];
    }
    camera.viewMatrix = inverseMatrix(camera.invViewMatrix);
}

DebuggerCamera FreeCamera::workloadCopy() const {
    DebuggerCamera copy;
    copy.enabled = enabled ? 1 : 0;
    copy.mode = group;
    // The matrices lie one after another, 16 floats each, in the order view, inverse view,
    // projection. The offsets count floats, the sizes bytes.
    std::memcpy(copy.matrices, viewMatrix.m, sizeof(viewMatrix.m));
    std::memcpy(copy.matrices + 16, invViewMatrix.m, sizeof(invViewMatrix.m));
    std::memcpy(copy.matrices + 32, projMatrix.m, sizeof(projMatrix.m));
    copy.nearPlane = nearPlane;
    copy.farPlane = farPlane;
    copy.fieldOfView = fovRadians;
    return copy;
}

}  // namespace Lantern
