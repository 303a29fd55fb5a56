#pragma once
// The geometry routines the game shares most: a vector times the rows of a 3x3 matrix, the
// projection of a world point into a view's screen coordinates, and its inverse, which turns a
// screen point at a given depth back into a world point in front of the view's camera.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// For resident code: out[i] = the vector's dot product with row i, row after row, the input
// read again for each row (an output over the input sees the rows already written).
void guest_vec3_transform_mat3(std::uint8_t* rdram, std::uint32_t vector, std::uint32_t out, std::uint32_t matrix);

// vec3_transform_mat3: a0 input vector, a1 output vector, a2 matrix.
void vec3_transform_mat3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// project_point_to_screen: a0 view, a1 world point, a2 camera record, a3 camera-space output
// (0 = none), sp+16 screen point (two s16).
void project_point_to_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// unproject_screen_point: a0 view, a1 screen point (two s16), a2 camera record, a3 depth (float
// bits), sp+16 world point output.
void unproject_screen_point(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows geometry_transform_rows();

}  // namespace game
