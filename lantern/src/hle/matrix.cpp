// Matrix arithmetic for the display-list interpreter. Fixed-point matrices are kept as floats
// once loaded; a move-word may later patch one 16-bit half of an element, which works by
// converting the element back to 16.16, replacing the half and converting again (exact for
// every value a fixed-point matrix can hold).
#include "lantern/src/hle/matrix.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "runtime/base/guest_memory.h"

namespace Lantern {

namespace {

// Reads 4x4 matrices from guest RAM into floats and compares, patches, multiplies and inverts
// them. Both decoders produce the same row-major layout, so the other functions need not know
// which format a matrix came from. The two patch functions go back through 16.16 fixed point with
// toFixed and fromFixed, the same scale that the fixed-point decoder uses. Nothing is kept between
// calls.
constexpr float kFixedToFloat = 1.0f / 65536.0f;

// The guest memory accessors take guest addresses, while callers here pass offsets into RDRAM.
std::uint32_t guestAddress(std::uint32_t offset) { return runtime::kGuestMemoryBase + offset; }

// Truncation toward zero, saturated so that no float is out of range for the conversion.
std::int32_t toFixed(float value) {
    // Done in double because a float cannot hold 2147483647, so the upper limit below could not be
    // compared exactly.
    const double scaled = static_cast<double>(value) * 65536.0;
    // The negated comparison also catches NaN, which fails every comparison. NaN becomes 0 and
    // anything at or below the lower limit becomes INT32_MIN. Casting such values directly would
    // be undefined behaviour.
    if (!(scaled > -2147483648.0)) return scaled != scaled ? 0 : INT32_MIN;
    if (scaled >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(scaled);
}
float fromFixed(std::int32_t value) { return static_cast<float>(value) * kFixedToFloat; }

}  // namespace

// Compares values, not bytes: 0.0 equals -0.0, and a matrix containing NaN is unequal even to
// itself.
bool matricesEqual(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i / 4][i % 4] != b.m[i / 4][i % 4]) return false;
    }
    return true;
}

// The 64 bytes hold all sixteen integer halves first and the sixteen fraction halves 32 bytes
// later, both row by row. The halves 0xFFFF and 0x8000 join to 0xFFFF8000, which is -32768 and
// decodes to -0.5.
Matrix decodeFixedMatrix(const std::uint8_t* rdram, std::uint32_t address) {
    Matrix result;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t integer = runtime::mem_u16(rdram, guestAddress(address + 2 * i));
        const std::uint32_t fraction = runtime::mem_u16(rdram, guestAddress(address + 32 + 2 * i));
        // Joined while unsigned, so a set top bit does not disturb the shift; the cast then makes
        // it the sign of the whole number.
        result.m[i / 4][i % 4] = fromFixed(static_cast<std::int32_t>((integer << 16) | fraction));
    }
    return result;
}

// Here the elements are sixteen consecutive 32-bit floats, row by row, with no conversion.
Matrix decodeFloatMatrix(const std::uint8_t* rdram, std::uint32_t address) {
    Matrix result;
    for (int i = 0; i < 16; ++i) result.m[i / 4][i % 4] = runtime::mem_f32(rdram, guestAddress(address + 4 * i));
    return result;
}

// The fraction half is kept as stored bits that always add upwards. Patching 1.5 (0x00018000) with
// 2 gives 2.5, and with 0xFFFF gives 0xFFFF8000, which is -0.5.
void setMatrixIntegerHalf(Matrix& matrix, int row, int column, std::uint16_t value) {
    const std::uint32_t e = static_cast<std::uint32_t>(toFixed(matrix.m[row][column]));
    const std::uint32_t patched = (static_cast<std::uint32_t>(value) << 16) | (e & 0xFFFF);
    matrix.m[row][column] = fromFixed(static_cast<std::int32_t>(patched));
}

// The integer half keeps the sign, so a larger fraction moves a negative element towards zero:
// patching -0.5 (0xFFFF8000) with 0x4000 gives 0xFFFF4000, which is -0.75.
void setMatrixFractionHalf(Matrix& matrix, int row, int column, std::uint16_t value) {
    const std::uint32_t e = static_cast<std::uint32_t>(toFixed(matrix.m[row][column]));
    const std::uint32_t patched = (e & 0xFFFF0000u) | value;
    matrix.m[row][column] = fromFixed(static_cast<std::int32_t>(patched));
}

// Computes a times b; with row vectors, a is applied first. The sum builds up in a local matrix,
// so out may be the same object as a or b. This relies on a default-constructed Matrix being all
// zero.
Matrix& multiplyMatrix(Matrix& out, const Matrix& a, const Matrix& b) {
    Matrix result;
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            const float factor = a.m[i][k];
            for (int j = 0; j < 4; ++j) result.m[i][j] += factor * b.m[k][j];
        }
    }
    out = result;
    return out;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix result;
    return multiplyMatrix(result, a, b);
}

// Divides the transposed matrix of cofactors by the determinant. For a diagonal of 2, 4, 1, 1,
// inv[0] is 4 and the determinant 8, which gives 0.5 as the first element.
Matrix invertMatrix(const Matrix& matrix) {
    // Views the rows as one flat array, so m[4 * row + column] is an element and inv uses the same
    // numbering.
    const float* m = &matrix.m[0][0];
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // Expands along the first row, reusing the four cofactors already in the first column of inv.
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A singular matrix, or a determinant that overflowed or became NaN, yields the identity. The
    // caller gets no other sign of failure. Only an exact zero counts as singular.
    if (determinant == 0.0f || !std::isfinite(determinant)) return Matrix::identity();
    Matrix result;
    for (int i = 0; i < 16; ++i) result.m[i / 4][i % 4] = inv[i] / determinant;
    return result;
}

}  // namespace Lantern
