// The animated race objects keep their orientations as quaternions and blend between keys; the
// results go back into the scene as matrices. Every sum here is formed in the order the console
// forms it (the grouping in the expressions is deliberate), so the poses match it to the bit.
#include "game/race_support/rotation_math.h"

#include <array>
#include <utility>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using Matrix = std::array<float, 9>;
using Quaternion = std::array<float, 4>;  // x, y, z, w

Matrix read_matrix(const std::uint8_t* rdram, std::uint32_t address) {
    Matrix m{};
    for (std::uint32_t i = 0; i < 9; ++i) m[i] = mem_f32(rdram, address + 4 * i);
    return m;
}

Quaternion read_quaternion(const std::uint8_t* rdram, std::uint32_t address) {
    return {mem_f32(rdram, address), mem_f32(rdram, address + 4), mem_f32(rdram, address + 8),
            mem_f32(rdram, address + 12)};
}

void write_quaternion(std::uint8_t* rdram, std::uint32_t address, const Quaternion& q) {
    for (std::uint32_t i = 0; i < 4; ++i) write_f32(rdram, address + 4 * i, q[i]);
}

// The game's arc cosine takes its value in f16 (a0 = 1 selects the cosine).
float guest_acos(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float value) {
    runtime::set_fpr_float(*ctx, 16, value);
    runtime::GuestCall(rdram, ctx).u32(1).call(routine::acos_asin);
    return runtime::fpr_float(*ctx, 0);
}

float guest_sin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float value) {
    runtime::GuestCall(rdram, ctx).f32(value).call(routine::sinf);
    return runtime::fpr_float(*ctx, 0);
}

}  // namespace

void mat3_multiply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t a = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t b = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 2);
    // Each element is stored as soon as it is formed, as the console does: an output that
    // overlaps an input sees the elements already written.
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            const float value = (mem_f32(rdram, b + 4 * (3 * r)) * mem_f32(rdram, a + 4 * c) +
                                 mem_f32(rdram, b + 4 * (3 * r + 1)) * mem_f32(rdram, a + 4 * (3 + c))) +
                                mem_f32(rdram, b + 4 * (3 * r + 2)) * mem_f32(rdram, a + 4 * (6 + c));
            write_f32(rdram, out + 4 * (3 * r + c), value);
        }
    }
}

void mat3_transpose(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t m = runtime::arg_u32(rdram, ctx, 0);
    Matrix v = read_matrix(rdram, m);
    std::swap(v[1], v[3]);
    std::swap(v[2], v[6]);
    std::swap(v[5], v[7]);
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, m + 4 * i, v[i]);
}

void quat_to_mat3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 0);
    const auto [x, y, z, w] = read_quaternion(rdram, runtime::arg_u32(rdram, ctx, 1));
    float s = 2.0f;
    if (runtime::arg_u32(rdram, ctx, 2) == 0) {
        const float n = w * w + (z * z + (y * y + x * x));
        s = n > 0.0f ? 2.0f / n : 0.0f;
    }
    const float xs = x * s, ys = y * s, zs = z * s;
    const float xx = x * xs, yy = y * ys, zz = z * zs;
    const float xy = x * ys, wz = w * zs, yz = y * zs, wx = w * xs, xz = x * zs, wy = w * ys;
    const Matrix m{1.0f - (yy + zz), -(xy + wz),       xz - wy,     //
                   -(xy - wz),       1.0f - (zz + xx), -(yz + wx),  //
                   wy + xz,          -(yz - wx),       1.0f - (xx + yy)};
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, out + 4 * i, m[i]);
}

void quat_slerp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t q0_address = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t q1_address = runtime::arg_u32(rdram, ctx, 2);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 3);
    const float t = runtime::fpr_float(*ctx, 12);
    const float upper = mem_f32(rdram, kSlerpUpperBound);
    if (t < mem_f32(rdram, kSlerpLowerBound)) {
        write_quaternion(rdram, out, read_quaternion(rdram, q0_address));
        return;
    }
    if (t > upper) {
        write_quaternion(rdram, out, read_quaternion(rdram, q1_address));
        return;
    }
    const Quaternion q0 = read_quaternion(rdram, q0_address);
    Quaternion q = read_quaternion(rdram, q1_address);
    const float d = q0[3] * q[3] + ((q0[1] * q[1] + q0[0] * q[0]) + q0[2] * q[2]);
    float c = upper * d;
    // The short arc: a negative dot product turns the second quaternion round.
    if (c < 0.0f) {
        for (float& v : q) v = -v;
        c = -c;
    }
    if (c < mem_f32(rdram, kSlerpSphericalLimit)) {
        const float om = guest_acos(rdram, ctx, c);
        const float k = 1.0f / guest_sin(rdram, ctx, om);
        const float a = k * guest_sin(rdram, ctx, om * (1.0f - t));
        const float b = k * guest_sin(rdram, ctx, t * om);
        for (std::size_t i = 0; i < 4; ++i) q[i] = q[i] * b + q0[i] * a;
    } else {
        // Nearly equal: component by component, each difference and result kept within -1 .. 1.
        for (std::size_t i = 0; i < 4; ++i) {
            float e = q[i] - q0[i];
            if (e > 1.0f) e = e - 2.0f;
            if (e < -1.0f) e = e + 2.0f;
            float v = q0[i] + t * e;
            if (v > 1.0f) {
                v = v - 2.0f;
            } else if (v < -1.0f) {
                v = v + 2.0f;
            }
            q[i] = v;
        }
    }
    write_quaternion(rdram, out, q);
}

void arc_cosine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_acos(rdram, ctx, runtime::fpr_float(*ctx, 12)));
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 5> kRotationMathRows{{
    {routine::mat3_multiply, mat3_multiply, 0},
    {routine::quat_to_mat3, quat_to_mat3, 0},
    {routine::quat_slerp, quat_slerp, 0},
    {routine::arc_cosine, arc_cosine, 0},
    {routine::mat3_transpose, mat3_transpose, 0},
}};

}  // namespace

runtime::GuestFunctionRows rotation_math_rows() { return kRotationMathRows; }

}  // namespace game
