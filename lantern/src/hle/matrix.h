#pragma once
// 4x4 single-precision matrices stored row by row and used with row vectors: in A x B the
// matrix A applies first. The console's fixed-point matrices decode into them.
#include <cstdint>

#include "lantern/src/common/shader_records.h"

namespace Lantern {

using Matrix = Matrix4;

bool matricesEqual(const Matrix& a, const Matrix& b);

// 64 bytes of RDRAM at `address` (byte offset from the RDRAM base): sixteen s16 integer halves
// row by row, then sixteen u16 fraction halves.
Matrix decodeFixedMatrix(const std::uint8_t* rdram, std::uint32_t address);
// Sixteen 32-bit floats row by row, read as words.
Matrix decodeFloatMatrix(const std::uint8_t* rdram, std::uint32_t address);

// Replace one 16-bit half of an element's 16.16 value, keeping the other half.
void setMatrixIntegerHalf(Matrix& matrix, int row, int column, std::uint16_t value);
void setMatrixFractionHalf(Matrix& matrix, int row, int column, std::uint16_t value);

// out = a x b.
Matrix& multiplyMatrix(Matrix& out, const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
// General inverse by cofactors; a singular matrix gives the identity.
Matrix invertMatrix(const Matrix& matrix);

// (x, y, z, w) x matrix.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};
// Defined here so that the per-vertex loops that call it inline it.
inline Vector4 transformPoint(const Vector4& v, const Matrix& matrix) {
    const auto& m = matrix.m;
    return Vector4{v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + v.w * m[3][0],
                   v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + v.w * m[3][1],
                   v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + v.w * m[3][2],
                   v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + v.w * m[3][3]};
}

}  // namespace Lantern
