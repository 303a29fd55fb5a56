// Vector routines of positional sound. Every operation is single precision in the order
// written (no fused multiply-add), the square root the game's own; a zero vector or a
// singular matrix gives the infinities or NaNs of IEEE division, as the callers expect.
#include "game/sound/sound_vector_math.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

// Loads vectors and 3x4 transforms from guest memory into host values, computes on those, and
// writes the results back. The value functions (transform, normalize, cross, invert) touch no
// guest memory, so engine code can call them directly; the sound_ entry points wrap them for guest
// callers, taking addresses from the argument slots. Inputs are read completely before the first
// write, so an output may overlap an input.
SoundVec3 read_vec3(const std::uint8_t* rdram, std::uint32_t address) {
    return {runtime::mem_f32(rdram, address), runtime::mem_f32(rdram, address + 4),
            runtime::mem_f32(rdram, address + 8)};
}

void write_vec3(std::uint8_t* rdram, std::uint32_t address, const SoundVec3& v) {
    for (std::uint32_t i = 0; i < 3; ++i) runtime::write_f32(rdram, address + 4 * i, v[i]);
}

// The twelve consecutive floats (48 bytes) are a 3x3 part in elements 0 to 8, row by row, followed
// by the translation in 9 to 11. The translation is not a fourth column within each row, so the
// usual row-major 3x4 indexing would pick wrong elements.
SoundMat34 read_mat34(const std::uint8_t* rdram, std::uint32_t address) {
    SoundMat34 m{};
    for (std::uint32_t i = 0; i < 12; ++i) m[i] = runtime::mem_f32(rdram, address + 4 * i);
    return m;
}

void write_mat34(std::uint8_t* rdram, std::uint32_t address, const SoundMat34& m) {
    for (std::uint32_t i = 0; i < 12; ++i) runtime::write_f32(rdram, address + 4 * i, m[i]);
}

// Each result is one matrix row times the vector, plus that row's translation. The parentheses fix
// the order of the additions, and regrouping them can change the last bits.
SoundVec3 transform_point(const SoundMat34& m, const SoundVec3& v) {
    return {((m[0] * v[0] + m[1] * v[1]) + m[2] * v[2]) + m[9], ((m[3] * v[0] + m[4] * v[1]) + m[5] * v[2]) + m[10],
            ((m[6] * v[0] + m[7] * v[1]) + m[8] * v[2]) + m[11]};
}

// Scales the vector in place and returns its former length: (3, 0, 4) returns 5 and leaves about
// (0.6, 0, 0.8). Multiplying by a reciprocal in place of the three divisions could round
// differently.
float normalize_vector(SoundVec3& v) {
    const float length = guest_sqrtf((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
    v[0] = v[0] / length;
    v[1] = v[1] / length;
    v[2] = v[2] / length;
    return length;
}

// Operand order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them flips the
// sign.
SoundVec3 cross_product(const SoundVec3& a, const SoundVec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

SoundMat34 invert_transform(const SoundMat34& m) {
    // Cofactors of the first row, used twice: for the determinant, and as the first column of the
    // inverse.
    const float c0 = m[4] * m[8] - m[5] * m[7];
    const float c3 = -(m[3] * m[8] - m[5] * m[6]);
    const float c6 = m[3] * m[7] - m[4] * m[6];
    const float det = (m[0] * c0 + m[1] * c3) + m[2] * c6;
    const float h = 1.0f / det;
    SoundMat34 out{};
    out[0] = c0 * h;
    out[3] = c3 * h;
    out[6] = c6 * h;
    out[1] = -h * (m[1] * m[8] - m[2] * m[7]);
    out[4] = h * (m[0] * m[8] - m[6] * m[2]);
    out[7] = -h * (m[0] * m[7] - m[1] * m[6]);
    out[2] = h * (m[1] * m[5] - m[2] * m[4]);
    out[5] = -h * (m[0] * m[5] - m[3] * m[2]);
    out[8] = h * (m[0] * m[4] - m[1] * m[3]);
    // The inverse translation is the negated old one passed through the inverted 3x3 part, so
    // elements 0 to 8 must be final by now. With a diagonal of 2 and translation (4, 6, 8), the
    // determinant is 8, the new diagonal 0.5 and the new translation (-2, -3, -4).
    out[9] = (-m[9] * out[0] - m[10] * out[1]) - m[11] * out[2];
    out[10] = (-m[9] * out[3] - m[10] * out[4]) - m[11] * out[5];
    out[11] = (-m[9] * out[6] - m[10] * out[7]) - m[11] * out[8];
    return out;
}

// Takes matrix, point, then destination; the cross product and the inversion take their
// destination first.
void sound_vec3_transform(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_vec3(rdram, arg_u32(rdram, ctx, 2),
               transform_point(read_mat34(rdram, arg_u32(rdram, ctx, 0)), read_vec3(rdram, arg_u32(rdram, ctx, 1))));
}

void sound_vec3_normalize(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    SoundVec3 v = read_vec3(rdram, address);
    const float length = normalize_vector(v);
    write_vec3(rdram, address, v);
    runtime::return_f32(ctx, length);
}

void sound_vec3_cross(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_vec3(rdram, arg_u32(rdram, ctx, 0),
               cross_product(read_vec3(rdram, arg_u32(rdram, ctx, 1)), read_vec3(rdram, arg_u32(rdram, ctx, 2))));
}

void sound_mat34_invert(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_mat34(rdram, arg_u32(rdram, ctx, 0), invert_transform(read_mat34(rdram, arg_u32(rdram, ctx, 1))));
}

namespace {

constexpr runtime::GuestFunctionRow kSoundVectorMathRows[] = {
    {routine::sound_vec3_transform, sound_vec3_transform, 0},
    {routine::sound_vec3_normalize, sound_vec3_normalize, 0},
    {routine::sound_vec3_cross, sound_vec3_cross, 0},
    {routine::sound_mat34_invert, sound_mat34_invert, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_vector_math_rows() { return kSoundVectorMathRows; }

}  // namespace game
