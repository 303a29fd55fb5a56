#pragma once
// The game's 3-vector and 3x3 matrix routines: lengths and normalisation, matrix copy and
// scale, orientations from a direction or from three angles, rotations about one axis, and a
// transposed, x-mirrored transform. Vec3 is three floats; Mat3 nine floats row by row, rows
// side, up and forward. The order of every float operation is the game's, so results agree
// bit for bit; bounds and bands come from the game's data at every call.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Constants of the game's data these routines read.
namespace vector_constants {}  // namespace vector_constants

inline constexpr std::uint32_t kVec3Bytes = 12;
inline constexpr std::uint32_t kMat3Bytes = 36;

// --- For resident code calling them directly ---
float guest_vec3_length(const std::uint8_t* rdram, std::uint32_t vector);
float guest_vec3_inv_length(const std::uint8_t* rdram, std::uint32_t vector);
void guest_vec3_normalize(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination);
float guest_vec3_normalize_in_place(std::uint8_t* rdram, std::uint32_t vector);
void guest_mat3_copy(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination);
void guest_mat3_scale(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination, float scale);
void guest_mat3_from_forward(std::uint8_t* rdram, std::uint32_t direction, std::uint32_t matrix);
void guest_mat3_from_euler(std::uint8_t* rdram, std::uint32_t matrix, std::uint32_t angles);
void guest_mat3_rotate_x(std::uint8_t* rdram, float angle, std::uint32_t matrix);
void guest_mat3_rotate_y(std::uint8_t* rdram, float angle, std::uint32_t matrix);

// --- Guest routines ---
// vec3_length (a0 Vec3), vec3_inv_length (a0 Vec3), inv_sqrt_clamped (f12): f0.
void vec3_length(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void inv_sqrt_clamped(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vec3_inv_length(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec3_normalize: a0 source, a1 destination (may be the source).
void vec3_normalize(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec3_normalize_in_place, vec3_normalize_safe: a0 Vec3; f0 the old length.
void vec3_normalize_in_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vec3_normalize_safe(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// float3_length: f12 x, f14 y, a2 z (the float's bits); f0.
void float3_length(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_copy: a0 source, a1 destination. mat3_scale: a0 source, a1 destination, a2 scale bits.
void mat3_copy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_scale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_from_forward: a0 direction, a1 destination. mat3_from_euler: a0 destination, a1 angles.
void mat3_from_forward(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_from_euler(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The rotations in place: f12 angle, a1 Mat3.
void mat3_rotate_y(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_rotate_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_post_rotate_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_post_rotate_z(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec3_mul_mat3_transposed_flip_x: a0 Vec3, a1 output (not overlapping a0), a2 Mat3.
void vec3_mul_mat3_transposed_flip_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vector_math_rows();

}  // namespace game
