// The passes that make an in-between frame: world transforms and cameras blended at the frame's
// weights (against a double-precision reference), the component modes, the free camera, the
// aspect factor, and the upload records each pass queues.

#include "lantern/src/gpu/interpolation/frame_interpolator.h"
#include "tests/lantern/gpu/interpolation_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Lantern {
namespace {

using testing::axisAngle;
using testing::blendDouble;
using testing::group;
using testing::matchWorkload;
using testing::matrixOf;
using testing::Parts;
using testing::Scene;
using testing::translation;

void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance)
                << "[" << row << "][" << column << "]";
        }
    }
}

// Three matched frames (slots 0, 1, 2) with cameras and world transforms whose first two frames
// are alike: a transform's decomposition history starts with its first match, so the third frame
// is the first one blended through decomposed parts.
struct Frames {
    Scene scene;
    // Two matchers take turns, so the matches of the current and of the previous frame are both at
    // hand for the passes.
    InterpolationMatcher matchers[2];

    // Gives slots 0 and 1 the first pose and slot 2 the second, under the same group so that they
    // can be matched. The index returned is the one in slot 2, the frame the tests look at.
    uint32_t addTransform(const MatrixGroup& g, const Parts& before, const Parts& after) {
        uint32_t index = 0;
        for (uint32_t i = 0; i < 3; i++) {
            Workload& w = scene[i];
            index = Scene::addWorld(w, matrixOf(i < 2 ? before : after), Scene::addGroup(w, g));
        }
        return index;
    }

    // Fills the slots as addTransform does. With the default group id of -1 the view is blended by
    // rows; pass a group with an id to have it decomposed.
    void addCamera(const Matrix4& before, const Matrix4& after, const MatrixGroup& g = group(-1)) {
        for (uint32_t i = 0; i < 3; i++) {
            Workload& w = scene[i];
            const uint32_t camera =
                Scene::addCamera(w, i < 2 ? before : after, Matrix4::identity(), Scene::addGroup(w, g));
            Scene::addProjection(w, kProjectionPerspective, camera);
            Scene::addDrawCall(w, 0, 0);
        }
    }

    // Order matters: each frame is matched using the matcher of the one before it. Slot 2 reuses
    // matchers[0], so afterwards matchers[0] belongs to the current frame and matchers[1] to the
    // previous one, the order in which at() passes them.
    void match() {
        matchWorkload(scene, matchers[0], nullptr, 0);
        matchWorkload(scene, matchers[1], &matchers[0], 1);
        matchWorkload(scene, matchers[0], &matchers[1], 2);
    }

    // The result points into this object, so call match() first and keep the Frames alive while
    // the parameters are in use.
    InterpolationPassParameters at(float weight, float previousWeight, float aspectScale = 1.0f) {
        return {&scene.slots, &matchers[0], &matchers[1], weight, previousWeight, aspectScale};
    }

    Workload& last() { return scene[2]; }
    DrawData& data() { return scene[2].drawData; }
};

TEST(FrameInterpolator, WorldTransformsAtTheFrameWeightsMatchTheDoubleReference) {
    // 60 Hz output of a 30 Hz game: frames at (0, 0.5) and (0.5, 1); 90 Hz: thirds.
    Frames frames;
    const Parts before{axisAngle(1, 1, 0, 0.3), {1, 1.5, 1}, {2, 0, -4}};
    const Parts after{axisAngle(1, 1, 0, 1.1), {1, 2, 1}, {3, 0.5, -4}};
    const uint32_t moving = frames.addTransform(group(8), before, after);
    // Exists in slot 2 alone, so no earlier transform can match it and it has to come through
    // unblended.
    const uint32_t lonely = Scene::addWorld(frames.last(), matrixOf(after), Scene::addGroup(frames.last(), group(9)));
    frames.match();

    FrameInterpolator interpolator;
    const std::pair<double, double> weights[] = {{0.0, 0.5}, {0.5, 1.0}, {1.0 / 3.0, 2.0 / 3.0}};
    for (const auto& [previousWeight, weight] : weights) {
        SCOPED_TRACE(weight);
        // Repeated on the same matched frames, so a pass must leave its inputs as they are: the
        // later weights would otherwise blend from altered transforms.
        interpolator.processWorldTransforms(frames.at(float(weight), float(previousWeight)));
        const DrawData& d = frames.data();
        ASSERT_EQ(d.interpolatedWorldTransforms.size(), d.worldTransforms.size());
        expectNear(d.interpolatedWorldTransforms[moving], matrixOf(blendDouble(before, after, weight)), 2e-5f);
        expectNear(d.prevWorldTransforms[moving], matrixOf(blendDouble(before, after, previousWeight)), 2e-5f);
        // A tolerance of 0 asks for the matrix itself; one taken apart and rebuilt from its parts
        // could differ by rounding.
        expectNear(d.interpolatedWorldTransforms[lonely], d.worldTransforms[lonely], 0.0f);
        expectNear(d.prevWorldTransforms[lonely], d.worldTransforms[lonely], 0.0f);

        // The normal matrix is the inverse transpose of the blended 3x3 part.
        const Matrix4& world = d.interpolatedWorldTransforms[moving];
        const Matrix4& normal = d.invTWorldTransforms[moving];
        for (int row = 0; row < 3; row++) {
            for (int column = 0; column < 3; column++) {
                double product = 0;  // world x normal^T must be the identity
                for (int k = 0; k < 3; k++) product += double(world.m[row][k]) * double(normal.m[column][k]);
                EXPECT_NEAR(product, row == column ? 1.0 : 0.0, 1e-5);
            }
        }
    }
}

// Each case blends slot 1 with slot 2 at weight 0.5. Slot 0 is there to give the earlier move,
// against which mode 2 judges the new one.
TEST(FrameInterpolator, ComponentModesDecideWhatIsBlended) {
    struct Case {
        const char* name;
        uint8_t position, rotation, scale;
        float lastMove;  // the move the frame before made (through a third frame)
        float move;
        bool translationBlended, rotationBlended, scaleBlended;
    };
    // In the jump case a move of 1 is followed by one of 100: the translation stays at 100, yet
    // rotation and scale still blend. Components are decided separately, except that scale mode 2
    // also depends on the rotation mode.
    const Case cases[] = {
        {"mode 0 keeps everything current", 0, 0, 0, 0, 1, false, false, false},
        {"mode 1 blends everything", 1, 1, 1, 0, 1, true, true, true},
        {"mode 2 blends a steady move", 2, 2, 2, 1, 1, true, true, true},
        {"mode 2 refuses a jump", 2, 2, 2, 1, 100, false, true, true},
        {"scale mode 2 needs rotation mode 2", 1, 1, 2, 0, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        InterpolationMatcher matchers[2];
        MatrixGroup g = group(4);
        g.pos = c.position;
        g.rot = c.rotation;
        g.sca = c.scale;
        // x runs from -lastMove through 0 to move, so the two steps are lastMove and move. Half
        // way between the last two frames, the blended values are a rotation of 0.4, a scale of 2
        // and an x of move / 2.
        const Parts parts[3] = {
            {axisAngle(0, 0, 1, 0.0), {1, 1, 1}, {-c.lastMove, 0, 0}},
            {axisAngle(0, 0, 1, 0.2), {1, 1, 1}, {0, 0, 0}},
            {axisAngle(0, 0, 1, 0.6), {3, 3, 3}, {c.move, 0, 0}},
        };
        for (uint32_t i = 0; i < 3; i++) {
            Scene::addWorld(scene[i], matrixOf(parts[i]), Scene::addGroup(scene[i], g));
        }
        matchWorkload(scene, matchers[0], nullptr, 0);
        matchWorkload(scene, matchers[1], &matchers[0], 1);
        matchWorkload(scene, matchers[0], &matchers[1], 2);
        FrameInterpolator interpolator;
        interpolator.processWorldTransforms({&scene.slots, &matchers[0], &matchers[1], 0.5f, 0.0f, 1.0f});

        // Starts from the current frame and replaces just the blended parts, since an unblended
        // component keeps its current value: a scale of 3, for instance, and not 2.
        Parts expected = parts[2];
        const Parts half = blendDouble(parts[1], parts[2], 0.5);
        if (c.translationBlended) expected.translation = half.translation;
        if (c.rotationBlended) expected.rotation = half.rotation;
        if (c.scaleBlended) expected.scale = half.scale;
        // Index 1, because the list already has an entry before the first one a test adds. The
        // upload test counts two transforms for the same reason.
        expectNear(scene[2].drawData.interpolatedWorldTransforms[1], matrixOf(expected), 2e-5f);
    }
}

TEST(FrameInterpolator, CamerasBlendAndTheFreeCameraReplacesTheirGroup) {
    Frames frames;
    const Parts before{axisAngle(0, 1, 0, 0.0), {1, 1, 1}, {0, 0, -10}};
    const Parts after{axisAngle(0, 1, 0, 0.4), {1, 1, 1}, {2, 0, -10}};
    // A camera group with an id is decomposed (id -1 would blend rows).
    frames.addCamera(matrixOf(before), matrixOf(after), group(3));
    frames.match();
    FrameInterpolator interpolator;
    interpolator.processViewProjectionTransforms(frames.at(0.5f, 0.0f));
    DrawData& d = frames.data();
    // Half way is a turn of 0.2 and an x of 1, with z unchanged at -10.
    expectNear(d.interpolatedViewTransforms[1], matrixOf(blendDouble(before, after, 0.5)), 2e-5f);
    expectNear(d.previousViewTransforms[1], matrixOf(before), 2e-5f);
    expectNear(d.interpolatedViewProjTransforms[1], multiply(d.interpolatedViewTransforms[1], Matrix4::identity()),
               1e-6f);

    // With the free camera on the group, its matrices are drawn as they are.
    Workload& w = frames.last();
    w.debuggerCamera.enabled = 1;
    w.debuggerCamera.mode = 0;
    const Matrix4 freeView = translation(0, 5, 0);
    Matrix4 freeProjection = Matrix4::identity();
    // Makes the free projection differ from the game's identity, so a product taken with the wrong
    // projection would not pass.
    freeProjection.m[2][3] = -1.0f;
    std::memcpy(w.debuggerCamera.matrices, freeView.m, 64);
    std::memcpy(w.debuggerCamera.matrices + 32, freeProjection.m, 64);
    interpolator.processViewProjectionTransforms(frames.at(0.5f, 0.0f));
    expectNear(d.interpolatedViewTransforms[1], freeView, 0.0f);
    // The previous view is the free one too, so the camera itself adds no motion between the two
    // views.
    expectNear(d.previousViewTransforms[1], freeView, 0.0f);
    expectNear(d.interpolatedProjTransforms[1], freeProjection, 0.0f);
    expectNear(d.interpolatedViewProjTransforms[1], multiply(freeView, freeProjection), 0.0f);
}

TEST(FrameInterpolator, TheAspectFactorFollowsTheCameraGroupsMode) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint16_t origin;
        SubpixelRect scissor;
        float factor;
    };
    // The rectangle is in quarter pixels, hence 320 and 240 times 4.
    const SubpixelRect full(0, 0, 320 * 4, 240 * 4);
    // The scale passed below is 4/3, so 0.75 is its inverse and 1 leaves the projection alone.
    // "always" gets a scissor narrower than the image and "never" gets the input that automatic
    // accepts, so in both the mode alone decides.
    const Case cases[] = {
        {"always", 2, 0, SubpixelRect(0, 0, 40, 400), 0.75f},
        {"never", 1, 0x800, full, 1.0f},
        {"automatic: full-width landscape viewport", 0, 0x800, full, 0.75f},
        {"automatic: anchored to a side", 0, 0x400, full, 1.0f},
        {"automatic: not the full width", 0, 0x800, SubpixelRect(40, 0, 320 * 4, 240 * 4), 1.0f},
        {"automatic: portrait", 0, 0x800, SubpixelRect(0, 0, 320 * 4, 240 * 4), 1.0f},
        {"automatic: empty", 0, 0x800, SubpixelRect(), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Workload& w = scene[0];
        MatrixGroup g = group(-1);
        g.aspect = c.mode;
        const uint32_t camera =
            Scene::addCamera(w, Matrix4::identity(), Matrix4::identity(), Scene::addGroup(w, g), c.origin);
        // This case has the same mode, origin and scissor as the accepted landscape one and
        // differs only in viewport and image width, which the table does not hold. They are set
        // here because the camera's index is needed.
        if (std::string(c.name) == "automatic: portrait") {
            w.drawData.rspViewportVector[camera] = {{100, 120, 511}, {100, 120, 511}};  // 200 x 240
            w.framebufferPairs[0].colorImageWidth = 200;
        }
        Projection& projection = Scene::addProjection(w, kProjectionPerspective, camera);
        projection.bounds = c.scissor;
        EXPECT_FLOAT_EQ(projectionAspectFactor(w, w.framebufferPairs[0], projection, 4.0f / 3.0f), c.factor);
    }
}

TEST(FrameInterpolator, UploadsQueueEachPassListOfEveryInterpolatedWorkload) {
    Frames frames;
    frames.addCamera(Matrix4::identity(), Matrix4::identity());
    frames.addTransform(group(8), Parts{}, Parts{});
    // Added to the last frame only, so these have no earlier counterpart, yet they still reach the
    // upload, as the counts of 1 below show.
    frames.last().drawData.rspLookAtVector.push_back({});
    frames.last().drawData.rdpTiles.push_back({});
    frames.match();
    FrameInterpolator interpolator;
    const InterpolationPassParameters parameters = frames.at(1.0f, 0.5f);
    // The passes must run before the uploads, because they fill the lists whose data pointers the
    // records carry.
    interpolator.processViewProjectionTransforms(parameters);
    interpolator.processWorldTransforms(parameters);
    interpolator.processTiles(parameters);
    interpolator.processVectorPairs(parameters);
    Workload& w = frames.last();

    struct Expected {
        const void* data;
        uint64_t count;
        uint64_t size;
        const UploadDestination* destination;
    };
    // Records hold plain pointers, so data and destination are compared by address. A failed
    // ASSERT leaves only this lambda, which is enough to keep the loop from indexing a shorter
    // list.
    auto check = [&](const std::vector<Expected>& expected) {
        ASSERT_EQ(interpolator.pendingUploads.size(), expected.size());
        for (size_t i = 0; i < expected.size(); i++) {
            const UploadRecord& record = interpolator.pendingUploads[i];
            EXPECT_EQ(record.data, expected[i].data);
            EXPECT_EQ(record.start, 0u);
            EXPECT_EQ(record.end, expected[i].count);
            EXPECT_EQ(record.elementSize, expected[i].size);
            EXPECT_EQ(record.destination, expected[i].destination);
        }
    };
    const DrawData& d = w.drawData;
    interpolator.uploadViewProjectionTransforms(nullptr, parameters);
    check({{d.interpolatedViewProjTransforms.data(), 2, 64, &w.drawBuffers[DrawBuffer::viewProjTransforms]}});
    // Exactly three records are expected although the view upload came before, so an upload call
    // replaces the pending list and does not add to it.
    interpolator.uploadWorldTransforms(nullptr, parameters);
    check({{d.interpolatedWorldTransforms.data(), 2, 64, &w.drawBuffers[DrawBuffer::worldTransforms]},
           {d.prevWorldTransforms.data(), 2, 64, &w.drawBuffers[DrawBuffer::prevWorldTransforms]},
           {d.invTWorldTransforms.data(), 2, 64, &w.drawBuffers[DrawBuffer::invTWorldTransforms]}});
    interpolator.uploadTiles(nullptr, parameters);
    check({{d.interpolatedRdpTiles.data(), 1, 64, &w.drawBuffers[DrawBuffer::rdpTiles]}});
    interpolator.uploadVectorPairs(nullptr, parameters);
    check({{d.interpolatedLookAtVector.data(), 1, 24, &w.drawBuffers[DrawBuffer::rspLookAts]}});

    // Without a previous matcher nothing is interpolated, so nothing is uploaded.
    interpolator.uploadWorldTransforms(nullptr, {&frames.scene.slots, &frames.matchers[0], nullptr, 1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(interpolator.pendingUploads.empty());
    interpolator.reset();
    EXPECT_EQ(interpolator.queue, nullptr);
}

}  // namespace
}  // namespace Lantern
