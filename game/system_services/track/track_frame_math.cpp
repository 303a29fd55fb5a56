// The contact frames of the track sections are built from a handful of steps the game keeps as
// separate routines: the section's own frame applied to a point, blends along and across a
// section, and turns of the frame about its side and forward axes. Each is written as the game
// evaluates it, in single precision and in the same order, so frames match what the rest of the
// game computes from the same sections.
#include "game/system_services/track/track_frame_math.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void rotate_rows(std::uint8_t* rdram, float s, float c, std::uint32_t first, std::uint32_t second) {
    float a[3];
    float b[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        a[k] = mem_f32(rdram, first + 4 * k);
        b[k] = mem_f32(rdram, second + 4 * k);
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_f32(rdram, first + 4 * k, c * a[k] - s * b[k]);
        write_f32(rdram, second + 4 * k, c * b[k] + s * a[k]);
    }
}

}  // namespace

void frame_local_point(const std::uint8_t* rdram, std::uint32_t matrix, std::uint32_t point, std::uint32_t origin,
                       float out[3]) {
    float d[3];
    for (std::uint32_t k = 0; k < 3; ++k) d[k] = mem_f32(rdram, point + 4 * k) - mem_f32(rdram, origin + 4 * k);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint32_t row = matrix + 12 * i;
        out[i] = (d[0] * mem_f32(rdram, row) + d[1] * mem_f32(rdram, row + 4)) + d[2] * mem_f32(rdram, row + 8);
    }
}

void guest_vec3_to_local_frame(std::uint8_t* rdram, std::uint32_t out, std::uint32_t matrix, std::uint32_t point,
                               std::uint32_t origin) {
    float r[3];
    frame_local_point(rdram, matrix, point, origin, r);
    for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, out + 4 * i, r[i]);
}

void guest_vec3_lerp(std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, float t, std::uint32_t out) {
    const float u = 1.0f - t;
    for (std::uint32_t k = 0; k < 3; ++k)
        write_f32(rdram, out + 4 * k, t * mem_f32(rdram, b + 4 * k) + u * mem_f32(rdram, a + 4 * k));
}

void guest_mat3_rotate_x_sincos(std::uint8_t* rdram, float s, float c, std::uint32_t matrix) {
    rotate_rows(rdram, s, c, matrix + 12, matrix + 24);
}

void guest_mat3_rotate_z_sincos(std::uint8_t* rdram, float s, float c, std::uint32_t matrix) {
    rotate_rows(rdram, s, c, matrix, matrix + 12);
}

void vec3_to_local_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_vec3_to_local_frame(rdram, runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2),
                              runtime::arg_u32(rdram, ctx, 3), runtime::guest_address(ctx->r[runtime::kT0]));
}

void vec3_lerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_vec3_lerp(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                    runtime::arg_f32_bits(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 3));
}

void mat3_rotate_x_sincos(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_mat3_rotate_x_sincos(rdram, runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14),
                               runtime::arg_u32(rdram, ctx, 2));
}

void mat3_rotate_z_sincos(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_mat3_rotate_z_sincos(rdram, runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14),
                               runtime::arg_u32(rdram, ctx, 2));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTrackFrameMathRows[] = {
    {routine::vec3_to_local_frame, vec3_to_local_frame, 0},
    {routine::vec3_lerp, vec3_lerp, 0},
    {routine::mat3_rotate_x_sincos, mat3_rotate_x_sincos, 0},
    {routine::mat3_rotate_z_sincos, mat3_rotate_z_sincos, 0},
};

}  // namespace

runtime::GuestFunctionRows track_frame_math_rows() { return kTrackFrameMathRows; }

}  // namespace game
