#pragma once
// The small math routines the scene drawing orients geometry with: arc sine and arc cosine,
// a 2D length, a row vector times a 3 x 3 matrix, a float rotation into the fixed-point
// matrix of the graphics microcode, the vertical-axis billboard, two in-place rotations and
// the look-at record of reflection mapping. Single precision in the game's order; the
// constants come from the game's data at every call.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Constants of the game's data these routines read.
namespace trigonometry_constants {}  // namespace trigonometry_constants

struct Vec3f {
    float x, y, z;
};

inline constexpr std::uint32_t kLookAtRecordBytes = 32;

// --- For resident code calling them directly ---
// `arc_cosine` false: arc sine.
float guest_acos_asin(const std::uint8_t* rdram, float x, bool arc_cosine);
void guest_vec3_mul_mat3(std::uint8_t* rdram, std::uint32_t vector, std::uint32_t out, std::uint32_t matrix);
void guest_mat4_rotation_to_mtx(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination);
void guest_mat4_billboard_y(std::uint8_t* rdram, std::uint32_t destination);
void guest_mat3_rotate_z(std::uint8_t* rdram, float angle, std::uint32_t matrix);
void guest_mat3_post_rotate_y(std::uint8_t* rdram, float angle, std::uint32_t matrix);
void guest_lookat_reflect_set(std::uint8_t* rdram, std::uint32_t record, Vec3f eye, Vec3f target, Vec3f up);

// --- Guest routines ---
// acos_asin: f16 x, a0 0 arc sine / non-zero arc cosine; f0 the angle.
void acos_asin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// arc_sine: f12 x; f0.
void arc_sine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec2_length: f12 x, f14 y; f0.
void vec2_length(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec3_mul_mat3: a0 Vec3, a1 output, a2 Mat3.
void vec3_mul_mat3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat4_rotation_to_mtx: a0 MtxF, a1 Mtx.
void mat4_rotation_to_mtx(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat4_billboard_y: a0 MtxF (upper-left 3 x 3 written).
void mat4_billboard_y(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_rotate_z, mat3_post_rotate_y: f12 angle, a1 Mat3.
void mat3_rotate_z(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mat3_post_rotate_y(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// lookat_reflect_set: a0 record, a1..a3 eye, sp+16..24 target, sp+28..36 up (float bits).
void lookat_reflect_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows trigonometry_rows();

}  // namespace game
