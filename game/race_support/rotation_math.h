#pragma once
// The race objects' rotation arithmetic: the 3x3 matrix product and transpose, the rotation
// matrix of a quaternion, the interpolation between two quaternions and the arc cosine it uses.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// mat3_multiply: a0 matrix A, a1 matrix B, a2 output; out = B * A.
void mat3_multiply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_transpose: a0 matrix, transposed in place.
void mat3_transpose(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// quat_to_mat3: a0 output matrix, a1 quaternion (x, y, z, w), a2 non-zero for a unit quaternion.
void quat_to_mat3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// quat_slerp: a1 q0, a2 q1, a3 output quaternion, f12 factor.
void quat_slerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// arc_cosine: f12 value; f0 its arc cosine (through the game's acos_asin).
void arc_cosine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows rotation_math_rows();

}  // namespace game
