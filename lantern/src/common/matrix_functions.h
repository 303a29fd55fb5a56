#pragma once

// Matrix, colour and depth functions the renderer shares. Matrices are 4x4 floats stored row
// by row and used with row vectors (p' = p x M): the translation is row 3 and the projective
// terms are column 3. Frame interpolation takes matrices apart into rotation, scale, skew,
// translation and perspective and puts them together again at a weight.

#include "lantern/src/common/shader_records.h"

#include <array>
#include <cstdint>

namespace Lantern {

using Float4 = std::array<float, 4>;

struct Matrix3 {
    float m[3][4] = {};  // rows padded to 16 bytes
};

struct DecomposedMatrix {
    Float4 rotation = {};     // unit quaternion x, y, z, w
    Float4 scale = {};        // x, y, z
    Float4 skew = {};         // x = yz shear, y = xz shear, z = xy shear
    Float4 translation = {};  // x, y, z
    Float4 perspective = {};  // x, y, z, w
    uint8_t flipped = 0;      // negative determinant
    uint8_t valid = 0;

    DecomposedMatrix() = default;
    explicit DecomposedMatrix(const Matrix4& matrix);
};

Matrix4 identityMatrix4x4();
Matrix3 identityMatrix();

bool decomposeMatrix(const Matrix4& matrix, Float4& rotation, Float4& scale, Float4& skew, Float4& translation,
                     Float4& perspective, uint8_t& flipped);
Matrix4& composeMatrix(Matrix4& out, const Float4& rotation, const Float4& scale, const Float4& skew,
                       const Float4& translation, const Float4& perspective);
DecomposedMatrix& interpolateDecomposed(DecomposedMatrix& out, const DecomposedMatrix& previous,
                                        const DecomposedMatrix& current, float weight, bool translation, bool rotation,
                                        bool scale, bool skew, bool perspective, bool slerp);
Matrix4& interpolateMatrixByParts(Matrix4& out, const Matrix4& previous, const Matrix4& current, bool translation,
                                  bool rotation, bool perspective, float weight);
Matrix4& lerpMatrix(Matrix4& out, const Matrix4& previous, const Matrix4& current, float weight);
float matrixDifference(const Matrix4& a, const Matrix4& b);

float projectionNearPlane(const Matrix4& projection);
float projectionFarPlane(const Matrix4& projection);
float projectionFieldOfView(const Matrix4& projection);
bool isOrthographicProjection(const Matrix4& matrix);
bool isIdentityMatrix(const Matrix4& matrix);
bool hasUnusualW(const Matrix4& matrix);
void splitViewProjection(const Matrix4& viewProjection, Matrix4& view, Matrix4& projection);

Matrix3 rotationMatrixX(float angle);
Matrix3 rotationMatrixY(float angle);
Matrix4 translationMatrix(float x, float y, float z);
Matrix3 copyFloat3x3(const Matrix4& matrix);
Matrix3 normalizeRows3x3(const Matrix3& matrix);
float trace3x3(const Matrix3& matrix);
std::array<float, 2> barycentricCoordinates(const Float4& point, const Float4& a, const Float4& b, const Float4& c);

float nextRandomFloat(uint32_t& state);
uint32_t packColorRGBA8(const Float4& color);
Float4 unpackColorRGBA16(uint16_t color);
Float4 unpackColorRGBA32(uint32_t color);
float decodeN64Depth(uint16_t depth);

// Row-vector product: a applies first.
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// The general inverse, by cofactors; a singular matrix gives all zeros.
Matrix4 inverseMatrix(const Matrix4& matrix);

}  // namespace Lantern
