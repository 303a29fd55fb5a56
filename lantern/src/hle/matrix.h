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
Vector4 transformPoint(const Vector4& v, const Matrix& matrix);

}  // namespace Lantern
