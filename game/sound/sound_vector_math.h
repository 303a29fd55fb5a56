#pragma once
// The sound engine's single-precision vector routines for positional sound: a point through
// a 3x4 transform, normalisation, the cross product and the inverse of an affine transform.
#include <array>
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines (vectors and matrices are runs of floats in guest memory).
// a0 matrix, a1 vector, a2 output. Also sound_mat34_apply.
void sound_vec3_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 vector, changed in place; f0 its length.
void sound_vec3_normalize(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 output, a1 a, a2 b.
void sound_vec3_cross(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 output matrix, a1 matrix.
void sound_mat34_invert(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code, on host values in the same order of operations.
using SoundVec3 = std::array<float, 3>;
using SoundMat34 = std::array<float, 12>;
SoundVec3 transform_point(const SoundMat34& m, const SoundVec3& v);
float normalize_vector(SoundVec3& v);
SoundVec3 cross_product(const SoundVec3& a, const SoundVec3& b);
SoundMat34 invert_transform(const SoundMat34& m);
SoundVec3 read_vec3(const std::uint8_t* rdram, std::uint32_t address);
void write_vec3(std::uint8_t* rdram, std::uint32_t address, const SoundVec3& v);
SoundMat34 read_mat34(const std::uint8_t* rdram, std::uint32_t address);
void write_mat34(std::uint8_t* rdram, std::uint32_t address, const SoundMat34& m);

runtime::GuestFunctionRows sound_vector_math_rows();

}  // namespace game
