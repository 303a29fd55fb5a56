// The scene drawing's math routines. Each expression keeps the game's order of single-
// precision operations (guest code is compiled without fused multiply-adds), square roots are
// the correctly rounded ones of the console's FPU, sine and cosine are the game's own, and
// float-to-integer conversions truncate through the runtime's helper, which gives NaN and
// out-of-range values the console's result.
#include "game/render/trigonometry.h"

#include <cmath>

#include "game/render/view_matrices.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace k = trigonometry_constants;

float constant(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t index = 0) {
    return mem_f32(rdram, address + 4 * index);
}

std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// R(z) = z P(z) / Q(z).
float rational(const std::uint8_t* rdram, float z) {
    // The coefficients are stored highest power first and read from guest memory on each use, so
    // the nested products below start with index 0.
    const auto p = [&](std::uint32_t i) { return constant(rdram, trigonometry_constants::kArcNumerator, i); };
    const auto q = [&](std::uint32_t i) { return constant(rdram, trigonometry_constants::kArcDenominator, i); };
    const float numerator = (((p(0) * z + p(1)) * z + p(2)) * z + p(3)) * z + p(4);
    // Q has an implied leading coefficient of 1, which makes it one degree higher than its five
    // stored values suggest.
    const float denominator = ((((z + q(0)) * z + q(1)) * z + q(2)) * z + q(3)) * z + q(4);
    return (z * numerator) / denominator;
}

// Rows follow each other without padding, 12 bytes apart: row 2, column 1 lies at matrix + 28.
std::uint32_t mat3_element(std::uint32_t matrix, std::uint32_t row, std::uint32_t column) {
    return matrix + 12u * row + 4u * column;
}
// The 4 x 4 form has 16 bytes a row, so the same element lies at matrix + 36 here; the two helpers
// must not be mixed up.
std::uint32_t mtxf_element(std::uint32_t matrix, std::uint32_t row, std::uint32_t column) {
    return matrix + 16u * row + 4u * column;
}

// Rotations leave the matrix alone for angles inside [lower, upper] (and NaN).
bool outside_band(const std::uint8_t* rdram, std::uint32_t band, float angle) {
    // Both comparisons are false for NaN, which therefore counts as inside, as do the two bounds
    // themselves.
    return constant(rdram, band) > angle || angle > constant(rdram, band, 1);
}

// Low byte of the truncated 128 v, at most 127.
std::uint8_t direction_byte(float v) {
    float scaled = 128.0f * v;
    // The negated test also sends NaN to 127. The cap is needed because v = 1 scales to 128, which
    // as a signed byte would read as -128. Negative values need no cap down to -1: -0.5 gives -64,
    // byte 0xC0, and -1 gives 0x80.
    if (!(scaled < 127.0f)) scaled = 127.0f;
    return static_cast<std::uint8_t>(truncate(scaled));
}

}  // namespace

// Computes the arc of |x| first and puts the sign and the quarter turn in at the end through the
// offset tables. Inputs beyond 1 or -1 take the result of the end point, so 1.5 answers like 1;
// NaN fails all three range tests, reaches the last branch and comes back as NaN.
float guest_acos_asin(const std::uint8_t* rdram, float x, bool arc_cosine) {
    const std::uint32_t which = arc_cosine ? 1 : 0;
    const float ax = std::fabs(x);
    std::uint32_t i = which;
    float y;
    if (constant(rdram, trigonometry_constants::kArcSmall) > ax) {
        y = ax;
    } else if (ax >= 1.0f) {
        y = constant(rdram, trigonometry_constants::kArcAtOne);
    } else if (ax > 0.5f) {
        // Above one half the arc is taken from the other end: asin(x) = pi/2 - 2 asin(sqrt((1 - x)
        // / 2)). That exchanges the roles of sine and cosine, so the offset index flips with it;
        // leaving it unflipped would put the answer a quarter turn off.
        i = 1 - which;
        // This is (1 - ax) / 2, at most 0.25, so the rational function is used for small z only.
        // For ax = 0.75, z = 0.125, s is about 0.3536 and g about -0.7071; y then comes to about
        // -0.7227, and pi/2 + y = 0.848 is the arc sine.
        const float z = 0.5f * (0.5f + (0.5f - ax));
        const float s = guest_sqrtf(z);
        const float g = -(s + s);
        y = g + g * rational(rdram, z);
    } else {
        const float z = ax * ax;
        y = ax + ax * rational(rdram, z);
    }
    const float a = constant(rdram, trigonometry_constants::kArcOffsetsA, i);
    if (!arc_cosine) {
        // The offset goes in as two halves, one on each side of y. Grouping the halves into one
        // addition would change the rounding.
        const float r = a + (y + a);
        return 0.0f > x ? -r : r;
    }
    if (0.0f > x) {
        // A negative cosine uses acos(-x) = pi - acos(x), so y is added instead of subtracted and
        // the offsets come from the second table.
        const float b = constant(rdram, trigonometry_constants::kArcOffsetsB, i);
        return (b + y) + b;
    }
    return (a - y) + a;
}

// Each output component is the vector's dot product with one matrix column. Components are stored
// while the vector is still being read, so out must not overlap the vector or the matrix.
void guest_vec3_mul_mat3(std::uint8_t* rdram, std::uint32_t vector, std::uint32_t out, std::uint32_t matrix) {
    for (std::uint32_t j = 0; j < 3; ++j) {
        const float value = (mem_f32(rdram, mat3_element(matrix, 0, j)) * mem_f32(rdram, vector) +
                             mem_f32(rdram, mat3_element(matrix, 1, j)) * mem_f32(rdram, vector + 4)) +
                            mem_f32(rdram, mat3_element(matrix, 2, j)) * mem_f32(rdram, vector + 8);
        write_f32(rdram, out + 4 * j, value);
    }
}

// Splits each element into 16.16 fixed point: the signed integer halves fill the first 32 bytes of
// the destination, the fraction halves the last 32. 1.5 becomes 0x00018000, stored as 0x0001 and
// 0x8000; -0.25 becomes 0xFFFFC000, stored as 0xFFFF and 0xC000. The source's fourth row and
// column are not read.
void guest_mat4_rotation_to_mtx(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination) {
    for (std::uint32_t r = 0; r < 3; ++r) {
        std::uint32_t e[3];
        for (std::uint32_t c = 0; c < 3; ++c) {
            e[c] = static_cast<std::uint32_t>(truncate(mem_f32(rdram, mtxf_element(source, r, c)) * 65536.0f));
        }
        // Two neighbouring elements share a word, the lower column in the upper half.
        write_u32(rdram, destination + 8 * r, (e[0] & 0xFFFF0000u) | e[1] >> 16);
        write_u32(rdram, destination + 32 + 8 * r, e[0] << 16 | (e[1] & 0xFFFFu));
        // The low half of this word is the fourth column, which is zero in a pure rotation.
        write_u32(rdram, destination + 8 * r + 4, e[2] & 0xFFFF0000u);
        write_u32(rdram, destination + 32 + 8 * r + 4, e[2] << 16);
    }
    // The last row is 0, 0, 0, 1: no translation, and the 1 sits in the integer half of the final
    // element.
    write_u32(rdram, destination + 24, 0);
    write_u32(rdram, destination + 28, 1);
    write_u32(rdram, destination + 56, 0);
    write_u32(rdram, destination + 60, 0);
}

// Keeps only the camera's heading about the vertical axis, taken from the x and z parts of its
// third column, so the result stays upright however the camera pitches. With x = 3 and z = 4 the
// length is 5, c = 0.8 and s = 0.6, and the first row becomes -0.8, 0, 0.6. The destination's
// fourth row and column must be set elsewhere.
void guest_mat4_billboard_y(std::uint8_t* rdram, std::uint32_t destination) {
    const float x = mem_f32(rdram, mtxf_element(g_view_camera_mtxf.address, 0, 2));
    const float z = mem_f32(rdram, mtxf_element(g_view_camera_mtxf.address, 2, 2));
    const float length = guest_sqrtf(z * z + x * x);
    float c = 1.0f;
    float s = 0.0f;
    // When the horizontal part is too short to give a heading, c = 1 and s = 0 stand in and the
    // division is avoided.
    if (!(constant(rdram, trigonometry_constants::kBillboardLowest) > length)) {
        c = z / length;
        s = x / length;
    }
    const float rows[3][3] = {{-c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, -c}};
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t col = 0; col < 3; ++col) write_f32(rdram, mtxf_element(destination, r, col), rows[r][col]);
    }
}

// Mixes the first two rows, which applies the rotation before the matrix for row vectors. For a
// quarter turn the new row 0 is the negated old row 1, and the new row 1 is the old row 0.
void guest_mat3_rotate_z(std::uint8_t* rdram, float angle, std::uint32_t matrix) {
    if (!outside_band(rdram, trigonometry_constants::kRotateZBand, angle)) return;
    const float s = guest_sinf(rdram, angle);
    const float c = guest_cosf(rdram, angle);
    for (std::uint32_t j = 0; j < 3; ++j) {
        // Both old values are read before either is written, since each new value needs both.
        const float a = mem_f32(rdram, mat3_element(matrix, 0, j));
        const float b = mem_f32(rdram, mat3_element(matrix, 1, j));
        write_f32(rdram, mat3_element(matrix, 0, j), a * c - s * b);
        write_f32(rdram, mat3_element(matrix, 1, j), s * a + b * c);
    }
}

// Works on columns 0 and 2 instead of rows, so the rotation comes after the matrix. For a quarter
// turn column 0 takes the old column 2, and column 2 the negated old column 0.
void guest_mat3_post_rotate_y(std::uint8_t* rdram, float angle, std::uint32_t matrix) {
    if (!outside_band(rdram, trigonometry_constants::kPostRotateYBand, angle)) return;
    const float s = guest_sinf(rdram, angle);
    const float c = guest_cosf(rdram, angle);
    for (std::uint32_t r = 0; r < 3; ++r) {
        const float a = mem_f32(rdram, mat3_element(matrix, r, 0));
        const float b = mem_f32(rdram, mat3_element(matrix, r, 2));
        write_f32(rdram, mat3_element(matrix, r, 0), a * c + s * b);
        write_f32(rdram, mat3_element(matrix, r, 2), b * c - s * a);
    }
}

// Builds two perpendicular directions for the record's two 16-byte lights, each with its direction
// at offset 8. With the eye at the origin, target (0, 0, -1) and up (0, 1, 0), the look vector
// becomes (0, 0, 1), right (1, 0, 0) and the new up (0, 1, 0); the value 1 is stored as 127.
void guest_lookat_reflect_set(std::uint8_t* rdram, std::uint32_t record, Vec3f eye, Vec3f target, Vec3f up) {
    float lx = target.x - eye.x;
    float ly = target.y - eye.y;
    float lz = target.z - eye.z;
    float ll = (lx * lx + ly * ly) + lz * lz;
    // An eye at or very near the target would divide by almost nothing, so the squared length is
    // replaced before the root.
    if (constant(rdram, trigonometry_constants::kLookLowest) > ll)
        ll = constant(rdram, trigonometry_constants::kLookLowest, 1);
    // The minus sign turns the vector round, from the target towards the eye; the cross products
    // below depend on that direction.
    const float k_look = -(1.0f / guest_sqrtf(ll));
    lx = lx * k_look;
    ly = ly * k_look;
    lz = lz * k_look;

    // Right is up x look. It shrinks to zero when up is parallel to the view direction, which the
    // replacement below guards against.
    float rx = up.y * lz - up.z * ly;
    float ry = up.z * lx - lz * up.x;
    float rz = ly * up.x - lx * up.y;
    float rr = rz * rz + (ry * ry + rx * rx);
    if (constant(rdram, trigonometry_constants::kRightLowest) > rr)
        rr = constant(rdram, trigonometry_constants::kRightLowest, 1);
    const float k_right = 1.0f / guest_sqrtf(rr);
    rx = rx * k_right;
    ry = ry * k_right;
    rz = rz * k_right;

    for (std::uint32_t i = 0; i < 8; ++i) write_u8(rdram, record + i, 0);
    write_u8(rdram, record + 8, direction_byte(rx));
    write_u8(rdram, record + 9, direction_byte(ry));
    write_u8(rdram, record + 10, direction_byte(rz));
    constexpr std::uint8_t kSecondLight[6] = {0, 0x80, 0, 0, 0, 0x80};
    for (std::uint32_t i = 0; i < 6; ++i) write_u8(rdram, record + 16 + i, kSecondLight[i]);
    // Up is derived again as look x right, because the given up need not be perpendicular to the
    // view direction.
    write_u8(rdram, record + 24, direction_byte(ly * rz - lz * ry));
    write_u8(rdram, record + 25, direction_byte(lz * rx - lx * rz));
    write_u8(rdram, record + 26, direction_byte(lx * ry - ly * rx));
}

void acos_asin(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_acos_asin(rdram, runtime::fpr_float(*ctx, 16), arg_u32(rdram, ctx, 0) != 0));
}

// Enters the shared routine with its inputs in place, x in f16 and selector 0, so f16 and a0 of
// the context are overwritten.
void arc_sine(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::set_fpr_float(*ctx, 16, runtime::fpr_float(*ctx, 12));
    ctx->r[runtime::kA0] = 0;
    acos_asin(rdram, ctx);
}

void vec2_length(std::uint8_t*, GuestCpuContext* ctx) {
    const float x = runtime::fpr_float(*ctx, 12);
    const float y = runtime::fpr_float(*ctx, 14);
    runtime::return_f32(ctx, guest_sqrtf(y * y + x * x));
}

void vec3_mul_mat3(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vec3_mul_mat3(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void mat4_rotation_to_mtx(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat4_rotation_to_mtx(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void mat4_billboard_y(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat4_billboard_y(rdram, arg_u32(rdram, ctx, 0));
}

void mat3_rotate_z(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_rotate_z(rdram, runtime::fpr_float(*ctx, 12), arg_u32(rdram, ctx, 1));
}

void mat3_post_rotate_y(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_post_rotate_y(rdram, runtime::fpr_float(*ctx, 12), arg_u32(rdram, ctx, 1));
}

void lookat_reflect_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The ten arguments are one record address and three vectors of three words each, hence the
    // starts 1, 4 and 7. The floats are passed as raw bits in integer argument positions.
    const auto vector = [&](int first) {
        return Vec3f{arg_f32_bits(rdram, ctx, first), arg_f32_bits(rdram, ctx, first + 1),
                     arg_f32_bits(rdram, ctx, first + 2)};
    };
    guest_lookat_reflect_set(rdram, arg_u32(rdram, ctx, 0), vector(1), vector(4), vector(7));
}

namespace {

// Pairs each guest routine with the wrapper that unpacks its registers.
constexpr runtime::GuestFunctionRow kTrigonometryRows[] = {
    {routine::acos_asin, acos_asin, 0},
    {routine::arc_sine, arc_sine, 0},
    {routine::lookat_reflect_set, lookat_reflect_set, 0},
    {routine::vec2_length, vec2_length, 0},
    {routine::vec3_mul_mat3, vec3_mul_mat3, 0},
    {routine::mat4_rotation_to_mtx, mat4_rotation_to_mtx, 0},
    {routine::mat4_billboard_y, mat4_billboard_y, 0},
    {routine::mat3_rotate_z, mat3_rotate_z, 0},
    {routine::mat3_post_rotate_y, mat3_post_rotate_y, 0},
};

}  // namespace

runtime::GuestFunctionRows trigonometry_rows() { return kTrigonometryRows; }

}  // namespace game
