// The per-transform interpolation state: the jump test of the translation, which parts the
// rotation mode lets through, and blended matrices against a double-precision reference built
// from the same parts (decomposed, blended and recomposed in double).

#include "lantern/src/gpu/interpolation/transform_interpolation_state.h"
#include "tests/lantern/gpu/interpolation_scene.h"

#include <gtest/gtest.h>

namespace Lantern {
namespace {

using testing::axisAngle;
using testing::blendDouble;
using testing::matrixOf;
using testing::Parts;
using testing::translation;

// Checks all sixteen cells on their own and goes on after a miss, so one failure shows which rows
// and columns went wrong. A cell that is not a number fails too, since its difference is within no
// tolerance.
void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance)
                << "[" << row << "][" << column << "]";
        }
    }
}

TEST(TransformInterpolationState, StartsWithUsableDecompositionAndNothingElse) {
    TransformInterpolationState state;
    EXPECT_EQ(state.decompositionUsable, 1);
    EXPECT_EQ(state.currentSlot, 0);
    // The flags are 0 or 1, so a sum of zero means that none of them is set.
    EXPECT_EQ(state.translationOk + state.rotationOk + state.scaleOk + state.skewOk + state.perspectiveOk, 0);
    EXPECT_EQ(state.slots[0].valid + state.slots[1].valid, 0);
}

TEST(TransformInterpolationState, TranslationTestRefusesJumps) {
    struct Case {
        const char* name;
        float last;   // earlier move along x
        float moveX;  // this move
        float moveY;
        uint8_t mode;
        uint8_t ok;
    };
    // In mode 2 the move is judged against the earlier one, in length and direction. After a move
    // of 1 along x, 4 passes and 100 does not, while 40 passes after a move of 10. From rest,
    // 0.000004 still counts as standing still and 0.00001 does not.
    const Case cases[] = {
        {"mode 0 never", 1, 1, 0, 0, 0},
        {"mode 1 always, even a jump", 1, 1000, 0, 1, 1},
        {"a move of 4 along the last one", 1, 4, 0, 2, 1},
        {"a jump of 100 after a move of 1", 1, 100, 0, 2, 0},
        {"a big move much like the last one", 10, 40, 0, 2, 1},
        {"a move turning by 90 degrees", 1, 0, 1, 2, 0},
        {"standing still", 0, 0, 0, 2, 1},
        {"starting to move, tiny", 0, 0.000004f, 0, 2, 1},
        {"starting to move, not tiny", 0, 0.00001f, 0, 2, 0},
        {"reversing", 2, -2, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransformInterpolationState state;
        // The earlier move is written straight into the state, so each row needs only one call to
        // have a history to be judged against.
        state.lastTranslationDelta = {c.last, 0, 0, 0};
        // The earlier matrix sits at the origin, so the move the state works out is exactly
        // (moveX, moveY, 0).
        state.checkTranslation(translation(0, 0, 0), translation(c.moveX, c.moveY, 0), c.mode);
        EXPECT_EQ(state.translationOk, c.ok);
        // Mode 2 keeps the new move even when it refuses it: after the jump of 100 the stored x is
        // 100, and the next frame is compared with that. The other modes clear the stored move,
        // here from 1 to 0, so a later switch to mode 2 starts as if from rest.
        if (c.mode == 2) {
            EXPECT_FLOAT_EQ(state.lastTranslationDelta[0], c.moveX);
            EXPECT_FLOAT_EQ(state.lastTranslationDelta[1], c.moveY);
        } else {
            EXPECT_EQ(state.lastTranslationDelta, (Float4{0, 0, 0, 0}));
        }
    }
}

TEST(TransformInterpolationState, ScaleAndSkewInModeTwoFollowOnlyARotationInModeTwo) {
    struct Case {
        uint8_t rotation, scale, skew;
        uint8_t rotationOk, scaleOk, skewOk;
    };
    // Rotation 1 with scale and skew in mode 2 gives 1, 0, 0, and the same two with rotation in
    // mode 2 give 1, 1, 1. Scale and skew modes 0 and 1 decide for themselves whatever the
    // rotation does, as in the row 2, 0, 1.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {1, 2, 2, 1, 0, 0}, {0, 2, 2, 0, 0, 0},
        {2, 2, 2, 1, 1, 1}, {2, 0, 1, 1, 0, 1}, {2, 2, 0, 1, 1, 0},
    };
    // With the same matrix on both sides there is no turn to refuse, so the flags depend on the
    // three modes alone.
    const Matrix4 identity = Matrix4::identity();
    for (const Case& c : cases) {
        // The casts matter: a uint8_t would be streamed as a character, and these small values
        // would not be readable in the trace.
        SCOPED_TRACE(::testing::Message() << int(c.rotation) << int(c.scale) << int(c.skew));
        TransformInterpolationState state;
        state.checkRotation(identity, identity, c.rotation, c.scale, c.skew);
        EXPECT_EQ(state.rotationOk, c.rotationOk);
        EXPECT_EQ(state.scaleOk, c.scaleOk);
        EXPECT_EQ(state.skewOk, c.skewOk);
    }
    // One state goes through all three modes in this order, so mode 2 has to clear the flag that
    // mode 1 has just set, not merely leave it unset.
    TransformInterpolationState state;
    for (uint8_t mode : {0, 1, 2}) {
        state.setFlag(mode);
        EXPECT_EQ(state.perspectiveOk, mode == 1 ? 1 : 0);
    }
}

// Two frames of a transform through the state, as the matcher would store them.
TransformInterpolationState stateFor(const Matrix4& previous, const Matrix4& current, uint8_t mode,
                                     uint8_t decompose = 1) {
    TransformInterpolationState state;
    // The order counts: the checks run while only the earlier matrix has been stored, and the
    // current one is stored after them. The two stores fill both slots, which interpolate needs to
    // blend parts.
    state.storeDecomposition(previous, decompose);
    state.checkTranslation(previous, current, mode);
    state.checkRotation(previous, current, mode, mode, mode);
    state.setFlag(mode);
    state.storeDecomposition(current, decompose);
    return state;
}

TEST(TransformInterpolationState, BlendedMatricesMatchTheDoubleReference) {
    struct Case {
        const char* name;
        Parts previous;
        Parts current;
    };
    // Turns of 3.0 and -3.0 about z lie about 0.283 apart through pi, but 6 apart through zero.
    // Halfway, the short way is a half turn, while the long way would give no turn at all, so a
    // wrong choice of sign is far outside the tolerance.
    const Case cases[] = {
        {"turn about y with a move",
         {axisAngle(0, 1, 0, 0.2), {1, 1, 1}, {0, 0, 0}},
         {axisAngle(0, 1, 0, 1.4), {1, 1, 1}, {3, -1, 2}}},
        {"oblique turn, growing",
         {axisAngle(1, 2, 3, -0.5), {1, 2, 0.5}, {10, 4, -3}},
         {axisAngle(1, 2, 3, 0.9), {2, 1, 0.75}, {12, 4, -1}}},
        {"the short way across the sign of the quaternion",
         {axisAngle(0, 0, 1, 3.0), {1, 1, 1}, {0, 0, 0}},
         {axisAngle(0, 0, 1, -3.0), {1, 1, 1}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 previous = matrixOf(c.previous);
        const Matrix4 current = matrixOf(c.current);
        // Mode 1 lets every part through without a jump test, so the result depends on the
        // blending alone.
        const TransformInterpolationState state = stateFor(previous, current, 1);
        // The ends must give back the two inputs. The thirds catch a weight applied to the wrong
        // side, which 0.5 cannot show.
        for (double weight : {0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0}) {
            SCOPED_TRACE(weight);
            Matrix4 out;
            state.interpolate(out, float(weight), previous, current, true);
            // At a coordinate of 12 neighbouring floats are about 1e-6 apart, so this tolerance
            // leaves room for some twenty rounding steps.
            expectNear(out, matrixOf(blendDouble(c.previous, c.current, weight)), 2e-5f);
        }
    }
}

TEST(TransformInterpolationState, ModeZeroTakesTheCurrentPartsAndNoDecompositionBlendsRows) {
    const Parts before{axisAngle(0, 1, 0, 0.2), {1, 1, 1}, {0, 0, 0}};
    const Parts after{axisAngle(0, 1, 0, 1.0), {2, 2, 2}, {4, 0, 0}};
    const Matrix4 previous = matrixOf(before);
    const Matrix4 current = matrixOf(after);

    Matrix4 out;
    // Mode 0 clears every part flag, so the weight of 0.5 has no effect: x stays at 4 and is not
    // drawn back to 2.
    stateFor(previous, current, 0).interpolate(out, 0.5f, previous, current, true);
    expectNear(out, current, 1e-5f);

    // Without decomposition the rows themselves are blended.
    stateFor(previous, current, 1, 0).interpolate(out, 0.5f, previous, current, true);
    // The two ways differ clearly here. The first cell is cos(0.2) = 0.980 before and 2 cos(1.0) =
    // 1.081 after, which averages to 1.030, while a turn of 0.6 at scale 1.5 would give 1.238.
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 3; column++) {
            EXPECT_NEAR(out.m[row][column], 0.5 * (previous.m[row][column] + current.m[row][column]), 1e-5);
        }
    }
}

TEST(TransformInterpolationState, AFlippedReadingOfTheEarlierMatrixStillRecomposesIt) {
    // The earlier matrix is mirrored in y, the current one is not: their decompositions differ
    // in sign, and the earlier one is reread as a half turn. At weight 0 it must still be itself.
    Parts mirrored{axisAngle(0, 0, 1, 0.3), {1, -1, 1}, {1, 2, 3}};
    const Parts plain{axisAngle(0, 0, 1, 0.4), {1, 1, 1}, {1, 2, 3}};
    const Matrix4 previous = matrixOf(mirrored);
    const Matrix4 current = matrixOf(plain);
    const TransformInterpolationState state = stateFor(previous, current, 1);
    // Without differing signs the rereading would not be exercised and the checks below would
    // prove nothing about it, so the test stops here. The slot index is 0 or 1, and the exclusive
    // or picks the other one.
    ASSERT_NE(state.slots[state.currentSlot].flipped, state.slots[state.currentSlot ^ 1].flipped);
    Matrix4 out;
    state.interpolate(out, 0.0f, previous, current, true);
    expectNear(out, previous, 1e-5f);
    // The other end shows that rereading the earlier matrix leaves the current one as it was.
    state.interpolate(out, 1.0f, previous, current, true);
    expectNear(out, current, 1e-5f);
}

TEST(TransformInterpolationState, PerspectiveInModeTwoKeepsTheCurrentValue) {
    Matrix4 previous = Matrix4::identity();
    Matrix4 current = Matrix4::identity();
    // Only this cell differs between the two matrices. Mode 2 leaves the perspective flag at 0, so
    // 0.6 is kept, while mode 1 blends to (0.2 + 0.6) / 2 = 0.4.
    previous.m[0][3] = 0.2f;
    current.m[0][3] = 0.6f;
    Matrix4 out;
    stateFor(previous, current, 2).interpolate(out, 0.5f, previous, current, true);
    EXPECT_NEAR(out.m[0][3], 0.6f, 1e-5f);
    stateFor(previous, current, 1).interpolate(out, 0.5f, previous, current, true);
    EXPECT_NEAR(out.m[0][3], 0.4f, 1e-5f);
}

}  // namespace
}  // namespace Lantern
