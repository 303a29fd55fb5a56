// Pure functions over the renderer's row-vector matrices and the console's packed colours and
// depth. Decomposition follows the classic unmatrix method (normalise by w, split off the
// perspective column and translation row, then Gram-Schmidt the upper 3x3 into scale, shear and
// a rotation quaternion); recomposition multiplies the parts back in the opposite order.

#include "lantern/src/common/matrix_functions.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

// An absolute threshold that does not grow or shrink with the matrix: a uniform scale of 0.001 has
// determinant 1e-9 and so counts as singular in decomposeMatrix.
constexpr float Epsilon = 1.1920929e-07f;

using Vec3 = std::array<float, 3>;

float dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float length3(const Vec3& a) { return std::sqrt(dot3(a, a)); }
Vec3 cross3(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 scaled(const Vec3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Expands along the first row. The six 2x2 minors of the bottom two rows, a to f, are computed
// once because each serves two of the four cofactors.
float determinant4(const Matrix4& matrix) {
    const auto& m = matrix.m;
    const float a = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    const float b = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const float c = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const float d = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const float e = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const float f = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    return m[0][0] * (m[1][1] * a - m[1][2] * b + m[1][3] * c) - m[0][1] * (m[1][0] * a - m[1][2] * d + m[1][3] * e) +
           m[0][2] * (m[1][0] * b - m[1][1] * d + m[1][3] * f) - m[0][3] * (m[1][0] * c - m[1][1] * e + m[1][2] * f);
}

// Inverse by cofactors; the caller has checked the determinant.
Matrix4 inverse4(const Matrix4& matrix) {
    const auto& m = matrix.m;
    Matrix4 result;
    float inv[16];
    const float a[16] = {m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3],
                         m[2][0], m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // inv already holds the transposed cofactors, so row 0 of the input times column 0 of inv
    // (entries 0, 4, 8 and 12) is the determinant.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    for (int i = 0; i < 16; i++) result.m[i / 4][i % 4] = inv[i] / det;
    return result;
}

// Expects a unit quaternion in x, y, z, w order and lays the rotation out for row vectors. A
// quarter turn about z, (0, 0, 0.7071, 0.7071), gives [0][1] = 1 and [1][0] = -1, so the x axis
// goes to +y. The signs must match the extraction at the end of decomposeMatrix.
Matrix4 quaternionMatrix(const Float4& q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[0][1] = 2.0f * (x * y + w * z);
    r.m[0][2] = 2.0f * (x * z - w * y);
    r.m[1][0] = 2.0f * (x * y - w * z);
    r.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r.m[1][2] = 2.0f * (y * z + w * x);
    r.m[2][0] = 2.0f * (x * z + w * y);
    r.m[2][1] = 2.0f * (y * z - w * x);
    r.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

}  // namespace

// With row vectors the product applies a first and b second, so swapping the arguments changes the
// transform.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++) sum += a.m[i][k] * b.m[k][j];
            result.m[i][j] = sum;
        }
    }
    return result;
}

// Same cofactor scheme as inverse4, but it tests the determinant itself, so it takes matrices
// nobody has checked.
Matrix4 inverseMatrix(const Matrix4& matrix) {
    const float* a = &matrix.m[0][0];
    float c[16];
    c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
    c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
    c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
    c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
    c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
    const float determinant = a[0] * c[0] + a[1] * c[4] + a[2] * c[8] + a[3] * c[12];
    Matrix4 result;
    // Only an exact zero is caught, and it returns the default-constructed result instead of
    // dividing by zero. A nearly singular matrix is still inverted and can give very large
    // entries.
    if (determinant == 0.0f) return result;
    float* r = &result.m[0][0];
    for (int i = 0; i < 16; i++) r[i] = c[i] / determinant;
    return result;
}

Matrix4 identityMatrix4x4() { return Matrix4::identity(); }

// Only the diagonal is written, so this relies on a new Matrix3 starting out as zeros.
Matrix3 identityMatrix() {
    Matrix3 result;
    for (int i = 0; i < 3; i++) result.m[i][i] = 1.0f;
    return result;
}

// When decomposition fails, valid is 0 and the parts keep their default values, because
// decomposeMatrix returns before it writes any output.
DecomposedMatrix::DecomposedMatrix(const Matrix4& matrix) {
    valid = decomposeMatrix(matrix, rotation, scale, skew, translation, perspective, flipped) ? 1 : 0;
}

// Splits the matrix so that composeMatrix can rebuild it from the parts. The overall factor w is
// not kept: a matrix with 2 in [3][3] comes back with every entry halved. Both failure returns
// come before the first write to an output.
bool decomposeMatrix(const Matrix4& matrix, Float4& rotation, Float4& scale, Float4& skew, Float4& translation,
                     Float4& perspective, uint8_t& flipped) {
    Matrix4 local = matrix;
    if (std::fabs(local.m[3][3]) < Epsilon) return false;
    const float w = local.m[3][3];
    // Dividing by 1 gives every value back exactly: most matrices skip the sixteen divisions.
    if (w != 1.0f) {
        for (auto& row : local.m) {
            for (float& value : row) value /= w;
        }
    }
    // p is the matrix with its perspective column replaced by that of an affine matrix. A
    // determinant near zero means that some axis has collapsed, and both inverse4 and the
    // divisions by the row lengths below would break down.
    Matrix4 p = local;
    p.m[0][3] = p.m[1][3] = p.m[2][3] = 0.0f;
    p.m[3][3] = 1.0f;
    if (std::fabs(determinant4(p)) < Epsilon) return false;

    if (std::fabs(local.m[0][3]) < Epsilon && std::fabs(local.m[1][3]) < Epsilon &&
        std::fabs(local.m[2][3]) < Epsilon) {
        perspective = {0.0f, 0.0f, 0.0f, 1.0f};
    } else {
        // The matrix equals p times an identity whose last column is the perspective vector, so p
        // times that vector must give the original last column. Multiplying by the inverse of p
        // solves for it. The branch above is the case where that column is (0, 0, 0, 1), whose
        // solution is the same vector.
        const Float4 rhs = {local.m[0][3], local.m[1][3], local.m[2][3], local.m[3][3]};
        const Matrix4 q = inverse4(p);
        for (int j = 0; j < 4; j++) {
            float sum = 0.0f;
            for (int i = 0; i < 4; i++) sum += q.m[j][i] * rhs[i];
            perspective[j] = sum;
        }
    }
    // Row 3 can be read directly, since the perspective factor on the right changes only column 3.
    translation = {local.m[3][0], local.m[3][1], local.m[3][2], 0.0f};

    Vec3 r0 = {local.m[0][0], local.m[0][1], local.m[0][2]};
    Vec3 r1 = {local.m[1][0], local.m[1][1], local.m[1][2]};
    Vec3 r2 = {local.m[2][0], local.m[2][1], local.m[2][2]};
    // Each row's length becomes its scale once its share along the earlier axes has been removed
    // and kept as shear. For rows (2, 0, 0), (3, 4, 0), (0, 0, 5): the first scale is 2, the
    // second row has 3 along the first axis and 4 left over, so its scale is 4 and skew[2] is 3 /
    // 4 = 0.75.
    scale[0] = length3(r0);
    r0 = scaled(r0, 1.0f / scale[0]);
    skew[2] = dot3(r0, r1);
    r1 = minus(r1, scaled(r0, skew[2]));
    scale[1] = length3(r1);
    r1 = scaled(r1, 1.0f / scale[1]);
    // Shear is stored relative to the scale of its own row, because composeMatrix shears the unit
    // axes first and scales the rows afterwards: 4 * (0.75, 1, 0) gives (3, 4, 0) back.
    skew[2] /= scale[1];
    skew[1] = dot3(r0, r2);
    r2 = minus(r2, scaled(r0, skew[1]));
    // The first axis has to be out of r2 before this dot product, and skew[0] and skew[1] wait for
    // scale[2], which is known only after both subtractions.
    skew[0] = dot3(r1, r2);
    r2 = minus(r2, scaled(r1, skew[0]));
    scale[2] = length3(r2);
    r2 = scaled(r2, 1.0f / scale[2]);
    skew[1] /= scale[2];
    skew[0] /= scale[2];
    scale[3] = 0.0f;
    skew[3] = 0.0f;

    // Lengths are positive, so a mirrored matrix shows up as left-handed axes, which no quaternion
    // can express. Negating all three scales and all three axes leaves the product and the shears
    // unchanged and makes the axes a pure rotation. Scale (-1, 1, 1) becomes scale (-1, -1, -1)
    // with a half turn about x.
    flipped = dot3(r0, cross3(r1, r2)) < 0.0f ? 1 : 0;
    if (flipped != 0) {
        for (int i = 0; i < 3; i++) scale[i] = -scale[i];
        r0 = scaled(r0, -1.0f);
        r1 = scaled(r1, -1.0f);
        r2 = scaled(r2, -1.0f);
    }

    const float m[3][3] = {{r0[0], r0[1], r0[2]}, {r1[0], r1[1], r1[2]}, {r2[0], r2[1], r2[2]}};
    // For a rotation the trace is 4w² - 1, so in the first branch s is 2w and stays above 1, which
    // makes it a sound divisor.
    const float t = m[0][0] + m[1][1] + m[2][2];
    if (t > 0.0f) {
        const float s = std::sqrt(t + 1.0f);
        rotation[3] = 0.5f * s;
        rotation[0] = (m[1][2] - m[2][1]) * 0.5f / s;
        rotation[1] = (m[2][0] - m[0][2]) * 0.5f / s;
        rotation[2] = (m[0][1] - m[1][0]) * 0.5f / s;
    } else {
        // With a small or zero w, the largest diagonal entry picks the largest of x, y and z as
        // the divisor instead. A half turn about x has the diagonal (1, -1, -1): i is 0, s is 2,
        // and the quaternion is (1, 0, 0, 0).
        int i = 0;
        if (m[1][1] > m[0][0]) i = 1;
        if (m[2][2] > m[i][i]) i = 2;
        // j and k follow i cyclically, which keeps the sign of w right for each choice of i.
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
        rotation[i] = 0.5f * s;
        rotation[j] = (m[i][j] + m[j][i]) * 0.5f / s;
        rotation[k] = (m[i][k] + m[k][i]) * 0.5f / s;
        rotation[3] = (m[j][k] - m[k][j]) * 0.5f / s;
    }
    return true;
}

// Each multiply puts the new factor on the left, so a row vector meets scale first, then shear,
// rotation, translation and perspective. There is no flipped argument because decomposeMatrix has
// already put the mirroring into the signs of scale.
Matrix4& composeMatrix(Matrix4& out, const Float4& rotation, const Float4& scale, const Float4& skew,
                       const Float4& translation, const Float4& perspective) {
    Matrix4 result = Matrix4::identity();
    for (int i = 0; i < 4; i++) result.m[i][3] = perspective[i];
    Matrix4 translate = Matrix4::identity();
    translate.m[3][0] = translation[0];
    translate.m[3][1] = translation[1];
    translate.m[3][2] = translation[2];
    result = multiply(translate, result);
    result = multiply(quaternionMatrix(rotation), result);
    // The shears go in the order 0, 1, 2. Row 2 must take its share of row 1 while that row is
    // still a pure axis; if skew[2] came first, row 2 would pick up part of row 0 as well. A zero
    // shear would multiply by the identity, so it is skipped.
    if (skew[0] != 0.0f) {
        Matrix4 shear = Matrix4::identity();
        shear.m[2][1] = skew[0];
        result = multiply(shear, result);
    }
    if (skew[1] != 0.0f) {
        Matrix4 shear = Matrix4::identity();
        shear.m[2][0] = skew[1];
        result = multiply(shear, result);
    }
    if (skew[2] != 0.0f) {
        Matrix4 shear = Matrix4::identity();
        shear.m[1][0] = skew[2];
        result = multiply(shear, result);
    }
    // Scaling the rows equals multiplying by a diagonal matrix on the left, so column 3 is scaled
    // too. Row 3 and scale[3] take no part.
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 4; column++) result.m[row][column] *= scale[row];
    }
    out = result;
    return out;
}

// Weight 0 gives previous and 1 gives current. A part whose flag is off is taken from current, as
// is flipped. The result is marked valid whatever the inputs hold, so their valid fields have to
// be checked beforehand.
DecomposedMatrix& interpolateDecomposed(DecomposedMatrix& out, const DecomposedMatrix& previous,
                                        const DecomposedMatrix& current, float weight, bool translation, bool rotation,
                                        bool scale, bool skew, bool perspective, bool slerp) {
    auto blend = [&](const Float4& a, const Float4& b, bool on) {
        if (!on) return b;
        Float4 result;
        for (int i = 0; i < 4; i++) result[i] = a[i] + (b[i] - a[i]) * weight;
        return result;
    };
    DecomposedMatrix result = current;
    result.translation = blend(previous.translation, current.translation, translation);
    result.scale = blend(previous.scale, current.scale, scale);
    result.skew = blend(previous.skew, current.skew, skew);
    result.perspective = blend(previous.perspective, current.perspective, perspective);
    if (rotation) {
        Float4 target = current.rotation;
        float d = 0.0f;
        for (int i = 0; i < 4; i++) d += previous.rotation[i] * target[i];
        // q and -q are the same rotation, so the target is negated when it lies on the far side
        // and the blend takes the shorter way. From (0, 0, 0, 1) to (0, 0, 0, -1) nothing should
        // turn; without this step the halfway blend would be all zeros.
        if (d <= 0.0f) {
            for (float& value : target) value = -value;
            d = -d;
        }
        float factor = weight;
        if (slerp) {
            // Rounding can lift the dot product of two unit quaternions just above 1, where acos
            // returns NaN. For equal rotations the sine is 0 and the factor stays at weight.
            const float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
            const float sine = std::sin(theta);
            if (sine != 0.0f) factor = std::sin(weight * theta) / sine;
        }
        Float4 q;
        float length = 0.0f;
        for (int i = 0; i < 4; i++) {
            q[i] = previous.rotation[i] + factor * (target[i] - previous.rotation[i]);
            length += q[i] * q[i];
        }
        // A straight blend between unit quaternions falls inside the unit sphere: halfway between
        // two at right angles the length is 0.7071. quaternionMatrix needs unit length, so it is
        // restored here.
        length = std::sqrt(length);
        if (length > 0.0f) {
            for (float& value : q) value /= length;
        }
        result.rotation = q;
    }
    result.valid = 1;
    // Written last, so out may be the same object as previous or current.
    out = result;
    return out;
}

// Blends entries directly, without decomposing. The rotation flag covers the whole upper 3x3, so
// scale and shear go with it, and nothing keeps the axes at unit length: halfway through a half
// turn, the two turning axes shrink to zero. The three regions do not overlap and together cover
// all sixteen entries, so with every flag set the result equals lerpMatrix.
Matrix4& interpolateMatrixByParts(Matrix4& out, const Matrix4& previous, const Matrix4& current, bool translation,
                                  bool rotation, bool perspective, float weight) {
    Matrix4 result = current;
    auto blend = [&](int row, int column) {
        result.m[row][column] = previous.m[row][column] + (current.m[row][column] - previous.m[row][column]) * weight;
    };
    if (rotation) {
        for (int row = 0; row < 3; row++) {
            for (int column = 0; column < 3; column++) blend(row, column);
        }
    }
    if (translation) {
        for (int column = 0; column < 3; column++) blend(3, column);
    }
    if (perspective) {
        for (int row = 0; row < 4; row++) blend(row, 3);
    }
    out = result;
    return out;
}

// Each entry is read before it is overwritten and used only once, so out may be one of the inputs.
// Weights outside 0 to 1 extrapolate.
Matrix4& lerpMatrix(Matrix4& out, const Matrix4& previous, const Matrix4& current, float weight) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) out.m[i][j] = previous.m[i][j] + (current.m[i][j] - previous.m[i][j]) * weight;
    }
    return out;
}

// The sum is not normalised, so large entries dominate: a move of 10 units along x alone counts as
// 10.
float matrixDifference(const Matrix4& a, const Matrix4& b) {
    float sum = 0.0f;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) sum += std::fabs(a.m[i][j] - b.m[i][j]);
    }
    return sum;
}

// Solves for the distance along -z at which clip z equals -w. With near 1 and far 3 the entries
// are [2][2] = -2, [3][2] = -3, [2][3] = -1 and [3][3] = 0, so this gives -3 / -3 = 1. The lower
// bound comes first in std::max so that a NaN from 0 / 0 yields the bound.
float projectionNearPlane(const Matrix4& p) {
    return std::max(0.00001f, (p.m[3][3] + p.m[3][2]) / (p.m[2][3] + p.m[2][2]));
}

// The same for clip z equal to +w: with the entries above, -3 / -1 = 3.
float projectionFarPlane(const Matrix4& p) {
    return std::max(0.0001f, (p.m[3][2] - p.m[3][3]) / (p.m[2][2] - p.m[2][3]));
}

// The full vertical angle in radians: [2][3] = -1 and [1][1] = 1 give 2 * atan(1), which is 90
// degrees. An orthographic matrix has 0 in [2][3] and ends at the lower bound.
float projectionFieldOfView(const Matrix4& p) { return std::max(0.01f, 2.0f * std::atan(-p.m[2][3] / p.m[1][1])); }

// Tests only that w comes out as exactly 1, so any affine matrix passes, the identity included.
bool isOrthographicProjection(const Matrix4& m) {
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

bool isIdentityMatrix(const Matrix4& matrix) {
    const Matrix4 identity = Matrix4::identity();
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            if (matrix.m[i][j] != identity.m[i][j]) return false;
        }
    }
    return true;
}

// True when w is neither about 0, as in a plain perspective matrix, nor about 1, as in an affine
// one: 0.5 passes, 0 and 1 do not.
bool hasUnusualW(const Matrix4& matrix) {
    const float w = matrix.m[3][3];
    return std::fabs(w) >= 1e-6f && std::fabs(1.0f - w) >= 1e-6f;
}

// Assumes vp is a rigid view times a centred perspective projection whose w is -z. vp must not be
// the same object as view or projection, because both are overwritten while vp is still being
// read.
void splitViewProjection(const Matrix4& vp, Matrix4& view, Matrix4& projection) {
    const auto& m = vp.m;
    view = Matrix4::identity();
    projection = Matrix4::identity();
    projection.m[2][3] = -1.0f;
    projection.m[3][3] = 0.0f;
    // Since w is -z of the view space, the negated last column of vp is the view's z column. The
    // projection's depth terms then follow from column 2.
    for (int i = 0; i < 4; i++) view.m[i][2] = -m[i][3];
    projection.m[2][2] = m[0][2] / view.m[0][2];
    projection.m[3][2] = m[3][2] - projection.m[2][2] * view.m[3][2];
    // The view's rotation columns have unit length, so the length of a column of vp is the
    // projection's scale for that axis.
    projection.m[0][0] = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]);
    projection.m[1][1] = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1] + m[2][1] * m[2][1]);
    for (int i = 0; i < 4; i++) {
        view.m[i][0] = m[i][0] / projection.m[0][0];
        view.m[i][1] = m[i][1] / projection.m[1][1];
    }
    bool invalid = false;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) invalid = invalid || std::isnan(view.m[i][j]) || std::isnan(projection.m[i][j]);
    }
    // A division of 0 by 0 leaves NaN in a factor. Falling back to an identity view keeps view
    // times projection equal to vp.
    if (invalid) {
        view = Matrix4::identity();
        projection = vp;
    }
}

// Takes radians. The sines sit transposed to those of quaternionMatrix: for the same turn about x,
// [1][2] is -sin here and +sin there. rotationMatrixY differs in the same way.
Matrix3 rotationMatrixX(float angle) {
    Matrix3 r = identityMatrix();
    r.m[1][1] = std::cos(angle);
    r.m[1][2] = -std::sin(angle);
    r.m[2][1] = std::sin(angle);
    r.m[2][2] = std::cos(angle);
    return r;
}

Matrix3 rotationMatrixY(float angle) {
    Matrix3 r = identityMatrix();
    r.m[0][0] = std::cos(angle);
    r.m[0][2] = std::sin(angle);
    r.m[2][0] = -std::sin(angle);
    r.m[2][2] = std::cos(angle);
    return r;
}

// The offset goes into row 3, where a row vector with w = 1 picks it up.
Matrix4 translationMatrix(float x, float y, float z) {
    Matrix4 r = Matrix4::identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix3 copyFloat3x3(const Matrix4& matrix) {
    Matrix3 r;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) r.m[i][j] = matrix.m[i][j];
    }
    return r;
}

// Rows must not be zero, since 0 / 0 gives NaN. A row (0, 3, 4) becomes (0, 0.6, 0.8).
Matrix3 normalizeRows3x3(const Matrix3& matrix) {
    Matrix3 r = matrix;
    for (auto& row : r.m) {
        const float length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        for (int j = 0; j < 3; j++) row[j] /= length;
    }
    return r;
}

// For a pure rotation this is 1 + 2 * cos(angle), from which the angle can be recovered.
float trace3x3(const Matrix3& m) { return m.m[0][0] + m.m[1][1] + m.m[2][2]; }

// Uses x and y only. u is the weight of b and v that of c; a has the rest, 1 - u - v. den is twice
// the signed area, so the corners must not lie on one line. For a (0, 0), b (4, 0), c (0, 4) and q
// (1, 2), den is 16, u is 4 / 16 = 0.25 and v is 8 / 16 = 0.5.
std::array<float, 2> barycentricCoordinates(const Float4& q, const Float4& a, const Float4& b, const Float4& c) {
    const float den = a[0] * (b[1] - c[1]) + b[0] * (c[1] - a[1]) + c[0] * (a[1] - b[1]);
    const float u = ((c[1] - a[1]) * (q[0] - a[0]) + (a[0] - c[0]) * (q[1] - a[1])) / den;
    const float v = ((a[1] - b[1]) * (q[0] - a[0]) + (b[0] - a[0]) * (q[1] - a[1])) / den;
    return {u, v};
}

// The state wraps modulo 2^32, so equal seeds give equal sequences. The low 24 bits fit a float
// exactly, which keeps the result in [0, 1) with no rounding up to 1.
float nextRandomFloat(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state & 0xFFFFFF) * (1.0f / 16777216.0f);
}

uint32_t packColorRGBA8(const Float4& color) {
    uint32_t packed = 0;
    for (int i = 0; i < 4; i++) {
        const float v = std::clamp(255.0f * color[i], 0.0f, 255.0f);
        const float n = std::trunc(v);
        // Rounds to nearest by adding 1 when the fraction is above one half. The factor just under
        // 2 sends an exact half down: 0.5 gives 127.5 and packs as 127, while 0.25 gives 63.75 and
        // packs as 64.
        const uint32_t byte = uint32_t(n) + uint32_t(std::trunc((v - n) * 1.9999999f));
        packed = (packed << 8) | std::min(byte, 255u);
    }
    return packed;
}

Float4 unpackColorRGBA16(uint16_t color) {
    auto channel = [&](int shift) {
        const uint32_t c = (color >> shift) & 0x1F;
        // Repeats the top three bits at the bottom so that the full range is reached: 31 becomes
        // 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        return float((c << 3) | (c >> 2)) / 255.0f;
    };
    return {channel(11), channel(6), channel(1), (color & 1) != 0 ? 1.0f : 0.0f};
}

// Red is in the top byte, the order packColorRGBA8 writes, so packing the result gives the same
// value back.
Float4 unpackColorRGBA32(uint32_t color) {
    return {float((color >> 24) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
            float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f};
}

float decodeN64Depth(uint16_t depth) {
    const uint32_t e = (depth >> 13) & 7;
    const uint32_t m = (depth >> 2) & 0x7FF;
    // Exponents 6 and 7 both use shift 0; for 7, the unsigned 6 - e would wrap around.
    const uint32_t shift = depth >= 0xC000 ? 0 : 6 - e;
    // Each exponent starts where the previous range ends, in finer steps: exponent 0 runs from 0
    // to 131008 in steps of 64, and exponent 1 starts at 131072. The subtraction may wrap below
    // zero, but adding 0x40000 brings it back. The largest input gives 2047 - 2048 + 262144 =
    // 262143, which is 1.0.
    return float((m << shift) - (0x40000u >> e) + 0x40000u) / 262143.0f;
}

}  // namespace Lantern
