#pragma once
// The small vector and matrix steps of the track contact frames: a point taken into a frame,
// a linear blend of two vectors, and the turns of two matrix rows by a given sine and cosine.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The same for resident code wanting the result in host floats.
void frame_local_point(const std::uint8_t* rdram, std::uint32_t matrix, std::uint32_t point, std::uint32_t origin,
                       float out[3]);
// out = M applied to (point - origin), each component the dot product with one row.
void guest_vec3_to_local_frame(std::uint8_t* rdram, std::uint32_t out, std::uint32_t matrix, std::uint32_t point,
                               std::uint32_t origin);
// out[i] = t * b[i] + (1 - t) * a[i].
void guest_vec3_lerp(std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, float t, std::uint32_t out);
// Rows 1 and 2 (x) or rows 0 and 1 (z) turned: first = c * first - s * second,
// second = c * second + s * first, both read before either is written.
void guest_mat3_rotate_x_sincos(std::uint8_t* rdram, float s, float c, std::uint32_t matrix);
void guest_mat3_rotate_z_sincos(std::uint8_t* rdram, float s, float c, std::uint32_t matrix);

// vec3_to_local_frame: a1 out, a2 matrix, a3 point, t0 origin.
void vec3_to_local_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec3_lerp: a0 A, a1 B, a2 t (float bits), a3 out.
void vec3_lerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_rotate_x_sincos / mat3_rotate_z_sincos: f12 sine, f14 cosine, a2 matrix.
void mat3_rotate_x_sincos(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_rotate_z_sincos(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_frame_math_rows();

}  // namespace game
