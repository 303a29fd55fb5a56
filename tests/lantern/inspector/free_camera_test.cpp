// The free camera's maths against glm: a pan multiplies the view by a translation, a turn
// rotates the camera's axes (pitch about its own x, yaw about the world's y), and each keeps the
// view and its inverse together. The drags are the fractions of the display the mouse moved.
#include "lantern/src/inspector/free_camera.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "lantern/src/common/matrix_functions.h"

namespace Lantern {
namespace {

// Checks the inspector's free camera by doing the same matrix work in glm and comparing element by
// element. The first tests call translate and rotate directly on a camera with a turned and
// shifted view; the update tests then feed cursor positions and button states, so that the drag's
// fraction of this display decides the size of each move. Update also stores the cursor for its
// next call, which is why consecutive calls share one previous position. The last tests cover the
// copy handed to a workload and the projection kinds that count as perspective or orthographic.
constexpr CursorPosition kDisplay{640, 480};

// Our row-vector matrices read into glm give their transposes, which is what a column-vector
// library calls the same transform.
glm::mat4 asGlm(const Matrix4& m) { return glm::make_mat4(&m.m[0][0]); }

// Compares the 16 floats in memory order, so element i is row i / 4, column i % 4 of our matrix
// and the transposed reading cancels out. A tolerance of 0 asks for exact equality.
void expectMatrixNear(const Matrix4& ours, const glm::mat4& expected, float tolerance) {
    const float* e = glm::value_ptr(expected);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR((&ours.m[0][0])[i], e[i], tolerance) << "element " << i;
}

// Gives a view with both a turn and a shift, so that a wrong multiplication order or a transpose
// used as the inverse changes the result; the identity would hide either.
FreeCamera cameraLookingSomewhere() {
    FreeCamera camera;
    camera.enabled = true;
    glm::mat4 view = glm::rotate(glm::mat4(1.0f), 0.4f, glm::vec3(0, 1, 0));
    view = glm::translate(view, glm::vec3(3.0f, -2.0f, 10.0f));
    std::memcpy(&camera.viewMatrix.m[0][0], glm::value_ptr(view), sizeof(float) * 16);
    // Writing viewMatrix directly does not touch the inverse, so it has to be computed again here
    // before rotate can start from it.
    camera.invViewMatrix = inverseMatrix(camera.viewMatrix);
    return camera;
}

FreeCameraInput middleDrag(bool ctrl = false, bool alt = false) {
    FreeCameraInput input;
    input.middleButtonDown = true;
    input.leftCtrlDown = ctrl;
    input.leftAltDown = alt;
    return input;
}

TEST(FreeCamera, StartsDisabledAtTheIdentityWithItsDefaultPlanes) {
    const FreeCamera camera;
    EXPECT_FALSE(camera.enabled);
    expectMatrixNear(camera.viewMatrix, glm::mat4(1.0f), 0.0f);
    EXPECT_EQ(camera.nearPlane, 1.0f);
    EXPECT_EQ(camera.farPlane, 1000.0f);
    EXPECT_EQ(camera.fovRadians, 0.75f);
}

TEST(FreeCamera, TheInverseIsTheGeneralInverse) {
    const FreeCamera camera = cameraLookingSomewhere();
    expectMatrixNear(camera.invViewMatrix, glm::inverse(asGlm(camera.viewMatrix)), 1e-5f);
}

TEST(FreeCamera, TranslateMovesTheSceneInViewSpace) {
    FreeCamera camera = cameraLookingSomewhere();
    const glm::mat4 before = asGlm(camera.viewMatrix);
    const float t[3] = {1.5f, -4.0f, 7.25f};
    FreeCamera::translate(camera, t);
    // In glm's order the translation stands on the left and acts after the view, so the shift runs
    // along the camera's axes and not the world's.
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(t[0], t[1], t[2])) * before;
    expectMatrixNear(camera.viewMatrix, expected, 1e-4f);
    expectMatrixNear(camera.invViewMatrix, glm::inverse(expected), 1e-4f);
}

TEST(FreeCamera, RotatePitchesAboutItsOwnXAndYawsAboutTheWorldsY) {
    FreeCamera camera = cameraLookingSomewhere();
    const glm::mat4 inverse = asGlm(camera.invViewMatrix);
    const float yaw = 0.3f, pitch = -0.2f;
    FreeCamera::rotate(camera, yaw, pitch);
    // The camera's axes are the rows of the inverse's upper 3x3: in glm's terms, its columns.
    glm::mat3 axes;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) axes[column][row] = inverse[row][column];
    }
    // Each row of axes is one camera axis in world coordinates. The pitch on the left mixes the
    // rows, which turns about the camera's own x; the yaw on the right mixes the columns, which
    // turns about the world's y. Swapping the sides would swap the two meanings.
    const glm::mat3 turned = glm::mat3(glm::rotate(glm::mat4(1.0f), pitch, glm::vec3(1, 0, 0))) * axes *
                             glm::mat3(glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(camera.invViewMatrix.m[row][column], turned[column][row], 1e-5f);
        }
        EXPECT_NEAR(camera.invViewMatrix.m[row][3], inverse[row][3], 1e-6f);  // fourth elements kept
    }
    // The turn is checked on the inverse first; the view must then be the inverse of that result,
    // or the pair would describe two different cameras.
    expectMatrixNear(camera.viewMatrix, glm::inverse(asGlm(camera.invViewMatrix)), 1e-4f);
}

TEST(FreeCameraUpdate, AFullWidthDragWithLeftAltTurnsFiveRadiansOfYaw) {
    FreeCamera camera;
    camera.enabled = true;
    camera.invViewMatrix = Matrix4::identity();
    CursorPosition previous{0, 100};
    // The drag is 640 / 640 = 1 of the width, times 5 radians. The row stays at 100, so there is
    // no pitch and the result is a bare yaw matrix.
    FreeCamera::update(previous, camera, {kDisplay.x, 100}, kDisplay, middleDrag(false, true));
    const float c = std::cos(5.0f), s = std::sin(5.0f);
    const float expected[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(camera.invViewMatrix.m[row][column], expected[row][column], 1e-6f);
        }
    }
}

TEST(FreeCameraUpdate, AFullWidthDragWithNoKeyPansAFifthOfTheDepthRange) {
    FreeCamera camera;
    camera.enabled = true;
    CursorPosition previous{0, 0};
    FreeCamera::update(previous, camera, {kDisplay.x, 0}, kDisplay, middleDrag());
    // The default planes are 999 apart, and a fifth of that is 199.8 for a drag of the full width.
    // Row 3 holds the translation in our row-vector matrices.
    EXPECT_NEAR(camera.viewMatrix.m[3][0], 199.8f, 1e-3f);
    EXPECT_EQ(camera.viewMatrix.m[3][1], 0.0f);
    EXPECT_EQ(camera.viewMatrix.m[3][2], 0.0f);
    // Down the screen is down the scene.
    FreeCamera::update(previous, camera, {kDisplay.x, kDisplay.y / 2}, kDisplay, middleDrag());
    // The first update moved the previous cursor to x = 640, so only y counts now: half the height
    // gives -0.5 * 199.8 = -99.9.
    EXPECT_NEAR(camera.viewMatrix.m[3][1], -99.9f, 1e-3f);
}

TEST(FreeCameraUpdate, WithLeftCtrlTheDiagonalDragOfEqualPartsDoesNotDolly) {
    FreeCamera camera;
    camera.enabled = true;
    CursorPosition previous{100, 100};
    // The dolly takes the sum of both fractions: 64 / 640 = 0.1 across and -48 / 480 = -0.1 down
    // cancel to 0. The next drag has both parts at +0.1 and moves 0.2 * 199.8 = 39.96 along z.
    FreeCamera::update(previous, camera, {100 + 64, 100 - 48}, kDisplay, middleDrag(true));
    expectMatrixNear(camera.viewMatrix, glm::mat4(1.0f), 1e-6f);
    FreeCamera::update(previous, camera, {100 + 64 + 64, 100 - 48 + 48}, kDisplay, middleDrag(true));
    EXPECT_NEAR(camera.viewMatrix.m[3][2], (0.1f + 0.1f) * 199.8f, 1e-3f);
}

TEST(FreeCameraUpdate, NothingMovesWithoutTheButtonOverAWindowOrDisabledButTheCursorIsFollowed) {
    struct Case {
        const char* name;
        bool enabled;
        FreeCameraInput input;
    };
    FreeCameraInput overWindow = middleDrag();
    overWindow.uiWantsMouse = true;
    const Case cases[] = {{"button up", true, FreeCameraInput{}},
                          {"the inspector wants the mouse", true, overWindow},
                          {"camera disabled", false, middleDrag()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeCamera camera;
        camera.enabled = c.enabled;
        CursorPosition previous{10, 10};
        FreeCamera::update(previous, camera, {300, 200}, kDisplay, c.input);
        expectMatrixNear(camera.viewMatrix, glm::mat4(1.0f), 0.0f);
        EXPECT_EQ(previous.x, 300);
        EXPECT_EQ(previous.y, 200);
    }
    // So a press afterwards starts from where the cursor is: no jump.
    FreeCamera camera;
    camera.enabled = true;
    CursorPosition previous{10, 10};
    // The cursor moves with the button up, then the button goes down without a move, so the drag
    // is 0. Had the previous position stayed at 10, the press would pan by 290 / 640 of 199.8,
    // about 90.5.
    FreeCamera::update(previous, camera, {300, 200}, kDisplay, FreeCameraInput{});
    FreeCamera::update(previous, camera, {300, 200}, kDisplay, middleDrag());
    expectMatrixNear(camera.viewMatrix, glm::mat4(1.0f), 0.0f);
}

TEST(FreeCamera, TheWorkloadCopyCarriesViewInverseAndProjectionInThatOrder) {
    FreeCamera camera = cameraLookingSomewhere();
    // An element that is 0 in the identity, so the projection block cannot pass for an identity
    // matrix.
    camera.projMatrix.m[2][3] = -1.0f;
    camera.group = 3;
    const DebuggerCamera copy = camera.workloadCopy();
    EXPECT_EQ(copy.enabled, 1);
    EXPECT_EQ(copy.mode, 3u);
    EXPECT_EQ(std::memcmp(copy.matrices, camera.viewMatrix.m, 64), 0);
    // The matrices lie in one float array, 16 floats or 64 bytes each, so the inverse starts at 16
    // and the projection at 32.
    EXPECT_EQ(std::memcmp(copy.matrices + 16, camera.invViewMatrix.m, 64), 0);
    EXPECT_EQ(std::memcmp(copy.matrices + 32, camera.projMatrix.m, 64), 0);
    EXPECT_EQ(copy.farPlane, 1000.0f);
}

TEST(ProjectionTest, PerspectiveAndOrthographicPassRectanglesAndTrianglesDoNot) {
    // Kind 0, the unknown one, must be refused as well as 3 and 4.
    for (std::uint32_t kind : {1u, 2u, 3u, 4u, 0u}) {
        Projection projection;
        projection.type = kind;
        EXPECT_EQ(projection.isPerspectiveOrOrthographic(), kind == 1 || kind == 2) << kind;
    }
}

}  // namespace
}  // namespace Lantern
