// Matrix, colour and depth functions: decomposition against glm's own decomposition on a table
// of matrices, recomposition round trips, interpolation and the packed colour and depth cases.

#include "lantern/src/common/matrix_functions.h"

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>

namespace Lantern {
namespace {

// Our matrices are stored row by row for row vectors; glm stores columns for column vectors,
// so the same sixteen floats mean the same transform in both.
Matrix4 fromGlm(const glm::mat4& m) {
    Matrix4 result;
    for (int row = 0; row < 4; row++) {
        // glm's first index is the column, so its translation, held in column 3, lands in row 3
        // here (m[3][0] to m[3][2]). Swapping the indices on one side would transpose the matrix.
        for (int column = 0; column < 4; column++) result.m[row][column] = m[row][column];
    }
    return result;
}

struct DecomposeCase {
    const char* name;
    glm::mat4 matrix;
};

// Returns T * R * S: a point is scaled first, then rotated, then moved. The axis may have any
// length except zero, since it is normalised here; the angle is in radians.
glm::mat4 composeGlm(glm::vec3 translation, float angle, glm::vec3 axis, glm::vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), translation);
    m = glm::rotate(m, angle, glm::normalize(axis));
    return glm::scale(m, scale);
}

TEST(MatrixFunctions, DecompositionAgreesWithGlm) {
    glm::mat4 sheared = composeGlm({1, 2, 3}, 0.3f, {0, 1, 0}, {1, 2, 3});
    // Column 1 was (0, 2, 0), the scaled y axis. Adding 0.25 to its x makes it (0.25, 2, 0), which
    // is no longer perpendicular to column 0 (about (0.955, 0, -0.296)), so the decomposition has
    // to report a skew that is not zero.
    sheared[1][0] += 0.25f;
    // Projecting a translation of z = -5 puts 5 into the w element m[3][3], so this case needs
    // both the perspective part and the division by w.
    glm::mat4 perspective =
        glm::perspective(1.0f, 4.0f / 3.0f, 1.0f, 100.0f) * composeGlm({0, 0, -5}, 0.1f, {1, 0, 0}, {1, 1, 1});
    const DecomposeCase cases[] = {
        {"identity", glm::mat4(1.0f)},
        {"translation, rotation and scale", composeGlm({10, -4, 2.5f}, 1.1f, {1, 2, 3}, {2, 0.5f, 1.5f})},
        {"large rotation", composeGlm({0, 0, 0}, 3.0f, {0, 0, 1}, {1, 1, 1})},
        {"shear", sheared},
        {"perspective", perspective},
        {"w not one", composeGlm({1, 1, 1}, 0.5f, {0, 1, 1}, {1, 1, 1}) * 2.0f},
    };
    for (const DecomposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 scale, translation, skew;
        glm::vec4 perspectiveParts;
        glm::quat rotation;
        // glm returns false when it cannot decompose, and its outputs then mean nothing, so the
        // test stops before comparing against them.
        ASSERT_TRUE(glm::decompose(c.matrix, scale, rotation, translation, skew, perspectiveParts));
        DecomposedMatrix ours(fromGlm(c.matrix));
        ASSERT_EQ(ours.valid, 1);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(ours.scale[i], scale[i], 1e-4f);
            EXPECT_NEAR(ours.translation[i], translation[i], 1e-4f);
            EXPECT_NEAR(ours.skew[i], skew[i], 1e-4f);
        }
        for (int i = 0; i < 4; i++) EXPECT_NEAR(ours.perspective[i], perspectiveParts[i], 1e-4f);
        // q and -q are the same rotation.
        const float sign = (ours.rotation[3] * rotation.w < 0.0f) ? -1.0f : 1.0f;
        EXPECT_NEAR(ours.rotation[0], sign * rotation.x, 1e-4f);
        EXPECT_NEAR(ours.rotation[1], sign * rotation.y, 1e-4f);
        EXPECT_NEAR(ours.rotation[2], sign * rotation.z, 1e-4f);
        EXPECT_NEAR(ours.rotation[3], sign * rotation.w, 1e-4f);

        // Composing the parts gives the matrix back (divided by its w).
        Matrix4 recomposed;
        composeMatrix(recomposed, ours.rotation, ours.scale, ours.skew, ours.translation, ours.perspective);
        const Matrix4 original = fromGlm(c.matrix);
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                // In the "w not one" case m[3][3] is 2, so a stored translation of 2 is compared
                // as 1.
                EXPECT_NEAR(recomposed.m[i][j], original.m[i][j] / original.m[3][3], 1e-3f) << i << "," << j;
            }
        }
    }
}

TEST(MatrixFunctions, DegenerateAndMirroredMatrices) {
    Matrix4 noW = Matrix4::identity();
    // The decomposition starts by dividing by this element, so a zero here must be reported as
    // invalid instead of producing infinities.
    noW.m[3][3] = 0.0f;
    EXPECT_EQ(DecomposedMatrix(noW).valid, 0);
    Matrix4 singular = Matrix4::identity();
    // A y scale of zero makes the determinant 0: the y axis has no direction left from which a
    // rotation could be taken.
    singular.m[1][1] = 0.0f;
    EXPECT_EQ(DecomposedMatrix(singular).valid, 0);
    Matrix4 mirrored = Matrix4::identity();
    mirrored.m[0][0] = -1.0f;
    const DecomposedMatrix parts(mirrored);
    ASSERT_EQ(parts.valid, 1);
    EXPECT_EQ(parts.flipped, 1);
    // A mirror may be expressed by one negative scale or by three, so the test checks the sign of
    // the product and not which axis carries it.
    EXPECT_LT(parts.scale[0] * parts.scale[1] * parts.scale[2], 0.0f);
}

TEST(MatrixFunctions, RotationsInterpolateTheShortWay) {
    DecomposedMatrix a(Matrix4::identity());
    DecomposedMatrix b = a;
    // The negated quaternion is the same rotation as in a. A plain blend at 0.5 would add w = 1
    // and w = -1 to zero, so the interpolation has to flip one side first.
    for (float& v : b.rotation) v = -v;
    DecomposedMatrix half;
    interpolateDecomposed(half, a, b, 0.5f, true, true, true, true, true, true);
    EXPECT_NEAR(std::fabs(half.rotation[3]), 1.0f, 1e-6f);
    Matrix4 weightOne;
    const Matrix4 current = translationMatrix(3, 4, 5);
    interpolateMatrixByParts(weightOne, Matrix4::identity(), current, true, true, true, 1.0f);
    // At weight 1 the result has to be the current matrix, whose y translation of 4 sits at
    // m[3][1].
    EXPECT_FLOAT_EQ(weightOne.m[3][1], 4.0f);
}

TEST(MatrixFunctions, ColoursDepthRandomAndProjectionTables) {
    // Red is the top byte and alpha the lowest. 0.5 * 255 = 127.5 is cut to 127 (0x7F), not
    // rounded up, and the alpha of 2.0 is limited to 1.0 and becomes 0xFF.
    EXPECT_EQ(packColorRGBA8({0.5f, 1.0f, 0.0f, 2.0f}), 0x7FFF00FFu);
    // 0xF801 has the five red bits at the top set, green and blue clear, and the single alpha bit
    // at the bottom set.
    const Float4 c16 = unpackColorRGBA16(0xF801);
    EXPECT_FLOAT_EQ(c16[0], 1.0f);
    EXPECT_FLOAT_EQ(c16[3], 1.0f);
    EXPECT_FLOAT_EQ(unpackColorRGBA32(0x80000000)[0], 128.0f / 255.0f);
    // 0xFFFC sets all bits but the lowest two, and that is already the full depth of 1.0.
    EXPECT_FLOAT_EQ(decodeN64Depth(0xFFFC), 1.0f);
    EXPECT_FLOAT_EQ(decodeN64Depth(0), 0.0f);
    uint32_t state = 0;
    // The result is the low 24 bits of the new state divided by 2^24. It therefore stays below 1,
    // and 24 bits fit a float without rounding.
    EXPECT_FLOAT_EQ(nextRandomFloat(state), float(1013904223u & 0xFFFFFF) / 16777216.0f);
    EXPECT_EQ(state, 1013904223u);
    Matrix4 view;
    Matrix4 projection;
    splitViewProjection(Matrix4::identity(), view, projection);
    EXPECT_TRUE(isIdentityMatrix(view));
    EXPECT_TRUE(isIdentityMatrix(projection));
    EXPECT_TRUE(isOrthographicProjection(Matrix4::identity()));
    Matrix4 unusual = Matrix4::identity();
    unusual.m[3][3] = 0.5f;
    EXPECT_TRUE(hasUnusualW(unusual));
    EXPECT_FALSE(hasUnusualW(Matrix4::identity()));
}

}  // namespace
}  // namespace Lantern
