// The matrices the game hands to the graphics microcode. Each projection is built as a
// float matrix (row vectors, translation in row 3) in single precision, in a fixed order
// of operations so results match the console bit for bit, and the fixed-point forms
// convert that float matrix into the microcode's s15.16 layout.
#include "game/system/c_library/matrix.h"

#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system/c_library/section0_data.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using FloatMatrix = std::array<std::array<float, 4>, 4>;

struct Vector3 {
    float x, y, z;
};

// Starting point for the builders below, which overwrite only the elements that differ. The
// off-diagonal elements they leave alone must therefore be zero here.
FloatMatrix identity() {
    FloatMatrix m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
    return m;
}

void store(std::uint8_t* rdram, std::uint32_t address, const FloatMatrix& m) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) runtime::write_f32(rdram, address + mtxf_element(i, j), m[i][j]);
    }
}

FloatMatrix load(const std::uint8_t* rdram, std::uint32_t address) {
    FloatMatrix m;
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) m[i][j] = runtime::mem_f32(rdram, address + mtxf_element(i, j));
    }
    return m;
}

// Multiplies all 16 elements, the w column included, so x/w, y/w and z/w stay the same apart from
// rounding. What changes is the size of the numbers, and so how many of their bits survive in
// s15.16.
void scale_all(FloatMatrix& m, float scale) {
    for (auto& row : m) {
        for (float& element : row) element = element * scale;
    }
}

// 1.0 (or -1.0) divided in double by the float, the quotient rounded to float.
float reciprocal_in_double(double numerator, float value) {
    return static_cast<float>(numerator / static_cast<double>(value));
}

// Scales by 2^16 and drops the rest towards zero: 1.5 becomes 0x00018000 and -1.5 becomes
// 0xFFFE8000. An element has to lie from -32768 up to just under 32768 to fit the format.
std::int32_t to_fixed(float element) {
    return runtime::guest_convert_to_s32(element * 65536.0f, runtime::GuestRoundingMode::TowardZero);
}

// The bits have to become signed before the conversion, or 0xFFFE8000 would give a large positive
// number instead of -1.5. Values with more than 24 significant bits are rounded to fit a float.
float from_fixed(std::uint32_t bits) { return static_cast<float>(static_cast<std::int32_t>(bits)) * (1.0f / 65536.0f); }

void float_to_fixed(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination) {
    // The whole source is copied to the host before the first write, so source and destination may
    // overlap.
    const FloatMatrix m = load(rdram, source);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Each pass packs two neighbouring elements into one word of integer halves and, 32 bytes
        // further on, one word of fraction halves. With 1.5 and -1.5, e1 is 0x00018000 and e2 is
        // 0xFFFE8000, so the words are 0x0001FFFE and 0x80008000.
        for (std::uint32_t k = 0; k < 2; ++k) {
            const auto e1 = static_cast<std::uint32_t>(to_fixed(m[i][2 * k]));
            const auto e2 = static_cast<std::uint32_t>(to_fixed(m[i][2 * k + 1]));
            runtime::write_u32(rdram, destination + 8 * i + 4 * k, (e1 & 0xFFFF0000u) | ((e2 >> 16) & 0xFFFFu));
            runtime::write_u32(rdram, destination + 32 + 8 * i + 4 * k, (e1 << 16) | (e2 & 0xFFFFu));
        }
    }
}

// Inverse of float_to_fixed, with the destination as the first address, not the second. It stores
// only after all 32 words are read, so converting in place works.
void fixed_to_float(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source) {
    FloatMatrix m;
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t k = 0; k < 2; ++k) {
            const std::uint32_t integer = runtime::mem_u32(rdram, source + 8 * i + 4 * k);
            const std::uint32_t fraction = runtime::mem_u32(rdram, source + 32 + 8 * i + 4 * k);
            // Joins the halves again: from 0x0001FFFE and 0x80008000 the first element gets
            // 0x00018000 (1.5) and the second 0xFFFE8000 (-1.5).
            m[i][2 * k] = from_fixed((integer & 0xFFFF0000u) | (fraction >> 16));
            m[i][2 * k + 1] = from_fixed((integer << 16) | (fraction & 0xFFFFu));
        }
    }
    store(rdram, destination, m);
}

// ortho_arguments fills this by position from argument slots 1 to 7, so the fields must stay in
// the guest's argument order.
struct OrthoBox {
    float left, right, bottom, top, near, far, scale;
};

// Maps the box to -1..1 on each axis. With left 0 and right 320, [0][0] is 0.00625 and [3][0] is
// -1, so x = 0 lands on -1 and x = 320 on 1. The view looks down negative z, hence the minus in
// [2][2]: z = -near gives -1 and z = -far gives 1.
FloatMatrix ortho(const OrthoBox& b) {
    FloatMatrix m = identity();
    m[0][0] = 2.0f / (b.right - b.left);
    m[1][1] = 2.0f / (b.top - b.bottom);
    m[2][2] = -2.0f / (b.far - b.near);
    m[3][0] = -(b.left + b.right) / (b.right - b.left);
    m[3][1] = -(b.top + b.bottom) / (b.top - b.bottom);
    m[3][2] = -(b.near + b.far) / (b.far - b.near);
    m[3][3] = 1.0f;
    scale_all(m, b.scale);
    return m;
}

// Filled by position from argument slots 2 to 6; the field order must match the guest's.
struct Frustum {
    float fovy_degrees, aspect, near, far, scale;
};

FloatMatrix perspective(const std::uint8_t* rdram, const Frustum& f) {
    FloatMatrix m = identity();
    const double degrees_to_radians = runtime::mem_f64(rdram, section0::kDegreesToRadians);
    // The product is formed in double, rounded to float and only then halved. Moving the cast or
    // the division changes where rounding happens. A fovy of 90 gives a half angle of 45 degrees
    // and a cot of about 1.
    const float angle = static_cast<float>(degrees_to_radians * static_cast<double>(f.fovy_degrees)) / 2.0f;
    const float cot = guest_cosf(rdram, angle) / guest_sinf(rdram, angle);
    m[0][0] = cot / f.aspect;
    m[1][1] = cot;
    // With near 1 and far 3, [2][2] is -2 and [3][2] is -3. A point at z = -1 gets z' = -1 and w =
    // 1, one at z = -3 gets z' = 3 and w = 3, so after the divide depth runs from -1 to 1.
    m[2][2] = (f.near + f.far) / (f.near - f.far);
    // Puts -z into w, which makes the later divide shrink distant points.
    m[2][3] = -1.0f;
    m[3][2] = ((2.0f * f.near) * f.far) / (f.near - f.far);
    // Clears the 1 left by identity(); otherwise w would be 1 - z instead of -z.
    m[3][3] = 0.0f;
    scale_all(m, f.scale);
    return m;
}

// The value the microcode uses to normalise w: 131072 / (near + far), at most 0xFFFF and
// never 0.
std::uint16_t perspective_normaliser(float near, float far) {
    const float sum = near + far;
    // At a sum of 2 the quotient is 65536, which no longer fits 16 bits and would wrap to 0.
    // Smaller and negative sums take the same answer.
    if (sum <= 2.0f) return 0xFFFF;
    const double quotient = 131072.0 / static_cast<double>(sum);
    std::uint32_t truncated = 0xFFFFFFFFu;
    // With sums up to 2 already handled, only a NaN fails this test; it keeps the all-ones value
    // and so yields 0xFFFF. For near 10 and far 1000 the quotient is about 129.8 and 129 is
    // stored.
    if (quotient >= 0.0 && quotient < 2147483648.0) {
        truncated =
            static_cast<std::uint32_t>(runtime::guest_convert_to_s32(quotient, runtime::GuestRoundingMode::TowardZero));
    }
    const auto stored = static_cast<std::uint16_t>(truncated & 0xFFFFu);
    // A sum above 131072 gives a quotient below 1, which truncates to 0 and is raised to 1 here.
    return stored == 0 ? std::uint16_t{1} : stored;
}

// Callers pass a reciprocal already rounded to float. Dividing each component by the length
// instead could differ in the last bit.
Vector3 scaled(const Vector3& v, float factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

// z is added last on purpose of order: float addition is not associative, so regrouping the terms
// could change the result.
float length_of(const Vector3& v) { return guest_sqrtf((v.y * v.y + v.x * v.x) + v.z * v.z); }

// a x b
Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The last-row entry for one view axis: minus the eye's position along it, so that the eye itself
// maps to the origin.
float translation(const Vector3& eye, const Vector3& axis) {
    return -((eye.x * axis.x + eye.y * axis.y) + eye.z * axis.z);
}

// Eye and target must differ and up must not be parallel to the line between them; otherwise a
// length is 0 and the axes fill with NaNs. For eye (0,0,5), target (0,0,0) and up (0,1,0), look is
// (0,0,1), right (1,0,0), view_up (0,1,0) and the last row (0,0,-5,1).
FloatMatrix look_at(const Vector3& eye, const Vector3& target, const Vector3& up) {
    FloatMatrix m = identity();
    Vector3 look = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    // The factor -1 turns the vector round, so look points from the target back to the eye and the
    // camera faces negative z.
    look = scaled(look, reciprocal_in_double(-1.0, length_of(look)));
    Vector3 right = cross(up, look);
    right = scaled(right, reciprocal_in_double(1.0, length_of(right)));
    Vector3 view_up = cross(look, right);
    view_up = scaled(view_up, reciprocal_in_double(1.0, length_of(view_up)));
    const Vector3 columns[3] = {right, view_up, look};
    // The axes go into columns because points are row vectors: each column's dot product with a
    // point yields one view coordinate.
    for (int c = 0; c < 3; ++c) {
        m[0][c] = columns[c].x;
        m[1][c] = columns[c].y;
        m[2][c] = columns[c].z;
        m[3][c] = translation(eye, columns[c]);
    }
    m[0][3] = 0.0f;
    m[1][3] = 0.0f;
    m[2][3] = 0.0f;
    m[3][3] = 1.0f;
    return m;
}

// a0 is the destination for every routine here except mtx_float_to_fixed, where it is the source.
std::uint32_t matrix_argument(const GuestCpuContext* ctx) { return runtime::guest_address(ctx->r[runtime::kA0]); }

// Slot 0 is a0, slots 1 to 3 are a1 to a3, and slot 4 onwards is the caller's stack from sp+16 in
// steps of 4, so slot 9 is sp+36.
float float_argument(const std::uint8_t* rdram, const GuestCpuContext* ctx, int slot) {
    return runtime::arg_f32_bits(rdram, ctx, slot);
}

Vector3 vector_argument(const std::uint8_t* rdram, const GuestCpuContext* ctx, int first_slot) {
    return {float_argument(rdram, ctx, first_slot), float_argument(rdram, ctx, first_slot + 1),
            float_argument(rdram, ctx, first_slot + 2)};
}

OrthoBox ortho_arguments(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return {float_argument(rdram, ctx, 1), float_argument(rdram, ctx, 2), float_argument(rdram, ctx, 3),
            float_argument(rdram, ctx, 4), float_argument(rdram, ctx, 5), float_argument(rdram, ctx, 6),
            float_argument(rdram, ctx, 7)};
}

struct PerspectiveRequest {
    Frustum frustum;
    std::uint32_t normaliser;  // guest address, 0 for none
};

PerspectiveRequest perspective_arguments(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return {{float_argument(rdram, ctx, 2), float_argument(rdram, ctx, 3), float_argument(rdram, ctx, 4),
             float_argument(rdram, ctx, 5), float_argument(rdram, ctx, 6)},
            runtime::guest_address(ctx->r[runtime::kA1])};
}

// The normaliser depends on near and far alone, not on the scale. In the fixed-point form it is
// written while the float matrix is built, before the converted matrix reaches its destination.
void build_perspective(std::uint8_t* rdram, const PerspectiveRequest& request, std::uint32_t destination) {
    store(rdram, destination, perspective(rdram, request.frustum));
    if (request.normaliser != 0) {
        runtime::write_u16(rdram, request.normaliser,
                           perspective_normaliser(request.frustum.near, request.frustum.far));
    }
}

struct LookAtRequest {
    Vector3 eye, target, up;
};

LookAtRequest look_at_arguments(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return {vector_argument(rdram, ctx, 1), vector_argument(rdram, ctx, 4), vector_argument(rdram, ctx, 7)};
}

void build_look_at(std::uint8_t* rdram, const LookAtRequest& request, std::uint32_t destination) {
    store(rdram, destination, look_at(request.eye, request.target, request.up));
}

// The fixed-point forms build the float matrix in their own guest stack frame and convert.
template <typename Build>
void build_fixed(std::uint8_t* rdram, GuestCpuContext* ctx, Build build_float) {
    const std::uint32_t destination = matrix_argument(ctx);
    runtime::GuestStackFrame frame(ctx, kMtxFBytes);
    // The callback gets the scratch address, not a0, and must fill all 64 bytes, since the
    // conversion reads every element. The frame has to stay open until that conversion is done.
    build_float(frame.address());
    float_to_fixed(rdram, frame.address(), destination);
}

}  // namespace

void mtx_identity_float(std::uint8_t* rdram, GuestCpuContext* ctx) { store(rdram, matrix_argument(ctx), identity()); }

// Each 1.0 becomes 0x00010000, so the ones sit in the integer halves and the last 32 bytes are
// zero.
void mtx_identity(std::uint8_t* rdram, GuestCpuContext* ctx) {
    build_fixed(rdram, ctx, [&](std::uint32_t m) { store(rdram, m, identity()); });
}

// a0 source MtxF, a1 destination Mtx.
void mtx_float_to_fixed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    float_to_fixed(rdram, matrix_argument(ctx), runtime::guest_address(ctx->r[runtime::kA1]));
}

// a0 destination MtxF, a1 source Mtx.
void mtx_fixed_to_float(std::uint8_t* rdram, GuestCpuContext* ctx) {
    fixed_to_float(rdram, matrix_argument(ctx), runtime::guest_address(ctx->r[runtime::kA1]));
}

// a1 left, a2 right, a3 bottom, sp+16 top, sp+20 near, sp+24 far, sp+28 scale.
void mtx_ortho_float(std::uint8_t* rdram, GuestCpuContext* ctx) {
    store(rdram, matrix_argument(ctx), ortho(ortho_arguments(rdram, ctx)));
}

void mtx_ortho(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Read before build_fixed opens its frame, because the stack slots are relative to the
    // caller's stack pointer. The other fixed-point forms with stack arguments keep the same
    // order.
    const OrthoBox box = ortho_arguments(rdram, ctx);
    build_fixed(rdram, ctx, [&](std::uint32_t m) { store(rdram, m, ortho(box)); });
}

// a1 normaliser address (0: none), a2 fovy in degrees, a3 aspect, sp+16 near, sp+20 far,
// sp+24 scale.
void mtx_perspective_float(std::uint8_t* rdram, GuestCpuContext* ctx) {
    build_perspective(rdram, perspective_arguments(rdram, ctx), matrix_argument(ctx));
}

void mtx_perspective(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const PerspectiveRequest request = perspective_arguments(rdram, ctx);
    build_fixed(rdram, ctx, [&](std::uint32_t m) { build_perspective(rdram, request, m); });
}

// a1 a2 a3 eye; sp+16 sp+20 sp+24 target; sp+28 sp+32 sp+36 up.
void mtx_look_at_float(std::uint8_t* rdram, GuestCpuContext* ctx) {
    build_look_at(rdram, look_at_arguments(rdram, ctx), matrix_argument(ctx));
}

void mtx_look_at(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const LookAtRequest request = look_at_arguments(rdram, ctx);
    build_fixed(rdram, ctx, [&](std::uint32_t m) { build_look_at(rdram, request, m); });
}

runtime::GuestFunctionRows matrix_rows() {
    // Static, so the rows outlive the call. The count must match the list: a surplus row does not
    // compile, but a missing one would silently leave an empty row at the end.
    static constexpr std::array<runtime::GuestFunctionRow, 10> kRows = {{
        {routine::mtx_identity_float, mtx_identity_float, 0x88},
        {routine::mtx_identity, mtx_identity, 0x40},
        {routine::mtx_float_to_fixed, mtx_float_to_fixed, 0x100},
        {routine::mtx_fixed_to_float, mtx_fixed_to_float, 0xB4},
        {routine::mtx_ortho_float, mtx_ortho_float, 0x154},
        {routine::mtx_ortho, mtx_ortho, 0x6C},
        {routine::mtx_perspective_float, mtx_perspective_float, 0x230},
        {routine::mtx_perspective, mtx_perspective, 0x60},
        {routine::mtx_look_at_float, mtx_look_at_float, 0x2B8},
        {routine::mtx_look_at, mtx_look_at, 0x78},
    }};
    return kRows;
}

}  // namespace game
