#pragma once
// Turning an orientation to the track: the heading of a matrix, a rotation about its y axis by
// a given sine and cosine, and the orientation at a point of a path (along the path, over the
// ground under it when there is ground).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

float matrix_heading(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t matrix);
void rotate_matrix_y(std::uint8_t* rdram, float s, float c, std::uint32_t matrix);
// The orientation at point `index` of a driving route (kind 0), a path node (other kinds) or,
// with `list` negative, the main path.
void align_to_ground(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t kind, std::int32_t index,
                     std::int32_t list, std::uint32_t matrix);

// mat3_heading: a0 matrix, a1 address of the f32 heading.
void mat3_heading(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_rotate_y_sincos: f12 sine, f14 cosine, a2 matrix.
void mat3_rotate_y_sincos(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_ground_align: a0 kind, a1 point or node index, a2 list (-1 the main path), s0 matrix.
void vehicle_ground_align(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows ground_alignment_rows();

}  // namespace game
