// Vectors and matrices in guest memory. Every expression keeps the game's order of single
// precision operations (this code is compiled without contraction into fused multiply-adds),
// the square root is the correctly rounded one the console's FPU computes, and sine and
// cosine are the game's own library routines.
#include "game/core_services/vector_math.h"

#include <utility>

#include "game/core_services/vec3_values.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace k = vector_constants;

// The x and y squares are summed before z is added. Single precision rounds after each step, so
// another grouping could change the last bit of every length built on this.
float squared_length(const Vec3& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

// Address of one matrix float: rows are 12 bytes apart and columns 4, so row 2, column 1 lies at
// matrix + 28.
std::uint32_t element(std::uint32_t matrix, std::uint32_t row, std::uint32_t column) {
    return matrix + 12u * row + 4u * column;
}

// Both ends count as inside. A NaN angle fails both comparisons, so it is treated as outside and
// the rotation goes ahead.
bool inside_band(const std::uint8_t* rdram, std::uint32_t band, float angle) {
    return mem_f32(rdram, band) <= angle && angle <= mem_f32(rdram, band + 4);
}

// One rotation: for each of the three pairs (a, b) the two elements are read first, then
// replaced. `first`/`second` give the pair's elements for index i.
template <typename Pair, typename Mix>
void rotate_pairs(std::uint8_t* rdram, std::uint32_t band, float angle, Pair pair, Mix mix) {
    // An angle in the band leaves the matrix untouched, bit for bit, and neither sine nor cosine
    // is called.
    if (inside_band(rdram, band, angle)) return;
    const float s = guest_sinf(rdram, angle);
    const float c = guest_cosf(rdram, angle);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const auto [first, second] = pair(i);
        const float a = mem_f32(rdram, first);
        const float b = mem_f32(rdram, second);
        const auto [new_a, new_b] = mix(a, b, s, c);
        write_f32(rdram, first, new_a);
        write_f32(rdram, second, new_b);
    }
}

// A named pair of floats, so that rotate_pairs can unpack what either mix returns in the same way.
struct MixedPair {
    float a, b;
};

// (a·c − s·b, s·a + b·c): the rotation of rows 1 and 2, and of the post-rotations.
MixedPair mix_forward(float a, float b, float s, float c) { return {a * c - s * b, s * a + b * c}; }

void set_f0(GuestCpuContext* ctx, float value) { runtime::return_f32(ctx, value); }

}  // namespace

float guest_vec3_length(const std::uint8_t* rdram, std::uint32_t vector) {
    return guest_sqrtf(squared_length(read_vec3(rdram, vector)));
}

// The bound is applied to the squared length, not the length, so a very short vector gets the
// factor 1 / sqrt(bound) instead of a division by something near zero. A NaN square fails the
// comparison and passes through to the result.
float guest_vec3_inv_length(const std::uint8_t* rdram, std::uint32_t vector) {
    float q = squared_length(read_vec3(rdram, vector));
    const float lowest = mem_f32(rdram, vector_constants::kInvLengthLowestSquare);
    if (lowest > q) q = lowest;
    return 1.0f / guest_sqrtf(q);
}

// The factor is worked out and the source read before the first write, which is why source and
// destination may be the same vector. When the lowest square takes over, the result is shorter
// than unit length; a zero vector stays zero as long as that bound is above zero.
void guest_vec3_normalize(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination) {
    const float f = guest_vec3_inv_length(rdram, source);
    const Vec3 v = read_vec3(rdram, source);
    write_vec3(rdram, destination, {v.x * f, v.y * f, v.z * f});
}

// A length at or below the bound leaves the vector as it was and returns 0 rather than the small
// length, so a return of 0 tells the caller that nothing was normalised.
float guest_vec3_normalize_in_place(std::uint8_t* rdram, std::uint32_t vector) {
    const Vec3 v = read_vec3(rdram, vector);
    const float length = guest_sqrtf(squared_length(v));
    if (length <= mem_f32(rdram, vector_constants::kNormalizeInPlaceLowest)) return 0.0f;
    const float f = 1.0f / length;
    write_vec3(rdram, vector, {v.x * f, v.y * f, v.z * f});
    return length;
}

// Moves the elements as 32-bit words, so each bit pattern arrives unchanged, NaNs and negative
// zeros included. Copying runs upwards: a destination that starts inside the source would read
// words already overwritten.
void guest_mat3_copy(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination) {
    for (std::uint32_t i = 0; i < 9; ++i)
        runtime::write_u32(rdram, destination + 4 * i, runtime::mem_u32(rdram, source + 4 * i));
}

// Each element is read just before its own slot is written, so source and destination may be the
// same matrix, as the vehicle glow code uses it.
void guest_mat3_scale(std::uint8_t* rdram, std::uint32_t source, std::uint32_t destination, float scale) {
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, destination + 4 * i, mem_f32(rdram, source + 4 * i) * scale);
}

// Builds a basis whose row 2 is the unit direction. The side row starts as (0, 1, 0) x direction,
// row 1 is row 2 x row 0, and row 0 is then remade from those two. Direction (0, 0, 2), with both
// bounds below its length, gives row 2 (0, 0, 1), side (2, 0, 0) scaled to (1, 0, 0), and row 1
// (0, 1, 0): the identity.
void guest_mat3_from_forward(std::uint8_t* rdram, std::uint32_t direction, std::uint32_t matrix) {
    const std::uint32_t row0 = matrix;
    const std::uint32_t row1 = matrix + 12;
    const std::uint32_t row2 = matrix + 24;
    write_vec3(rdram, row2, read_vec3(rdram, direction));
    guest_vec3_normalize(rdram, row2, row2);
    // The side row comes from the caller's direction, not from the unit row 2, so the bound below
    // is compared with the raw horizontal length: (0, 5, 0.001) gives 0.001. If direction is row 2
    // itself, this read sees the normalised values.
    const Vec3 d = read_vec3(rdram, direction);
    write_vec3(rdram, row0, {d.z, 0.0f, -d.x});
    const float length = guest_vec3_length(rdram, row0);
    // A direction that is nearly vertical has almost no horizontal part to take a side from, so a
    // fixed axis is copied from the game's data instead of dividing by a tiny length.
    if (mem_f32(rdram, vector_constants::kSmallestSideAxis) >= length) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            runtime::write_u32(rdram, row0 + 4 * i,
                               runtime::mem_u32(rdram, vector_constants::kFallbackSideAxis + 4 * i));
        }
    } else {
        const float f = 1.0f / length;
        const Vec3 r0 = read_vec3(rdram, row0);
        write_vec3(rdram, row0, {r0.x * f, r0.y * f, r0.z * f});
    }
    const Vec3 r0 = read_vec3(rdram, row0);
    const Vec3 r2 = read_vec3(rdram, row2);
    const Vec3 r1{r2.y * r0.z - r2.z * r0.y, r2.z * r0.x - r2.x * r0.z, r2.x * r0.y - r2.y * r0.x};
    write_vec3(rdram, row1, r1);
    // Remaking row 0 from rows 1 and 2 matters for the fallback axis, which need not be
    // perpendicular to row 2. Neither row 1 nor this row is normalised again, so in that case both
    // can come out shorter than unit length.
    write_vec3(rdram, row0, {r1.y * r2.z - r1.z * r2.y, r1.z * r2.x - r1.x * r2.z, r1.x * r2.y - r1.y * r2.x});
}

// In column-vector terms the result is Rz * Rx * Ry. With only the x angle set, row 1 is (0, cos,
// -sin) and row 2 is (0, sin, cos). The angles are read before any element is written, so they may
// overlap the matrix.
void guest_mat3_from_euler(std::uint8_t* rdram, std::uint32_t matrix, std::uint32_t angles) {
    const Vec3 a = read_vec3(rdram, angles);
    const float cx = guest_cosf(rdram, a.x);
    const float sx = guest_sinf(rdram, a.x);
    const float cy = guest_cosf(rdram, a.y);
    const float sy = guest_sinf(rdram, a.y);
    const float cz = guest_cosf(rdram, a.z);
    const float sz = guest_sinf(rdram, a.z);
    write_vec3(rdram, matrix, {cy * cz - (sx * sy) * sz, -cx * sz, sy * cz + (sx * cy) * sz});
    write_vec3(rdram, matrix + 12, {cy * sz + (sx * sy) * cz, cx * cz, sy * sz - (sx * cy) * cz});
    write_vec3(rdram, matrix + 24, {-cx * sy, sx, cx * cy});
}

void guest_mat3_rotate_y(std::uint8_t* rdram, float angle, std::uint32_t matrix) {
    rotate_pairs(
        rdram, vector_constants::kRotateYBand, angle,
        [matrix](std::uint32_t j) {
            return std::pair{element(matrix, 0, j), element(matrix, 2, j)};
        },
        [](float a, float b, float s, float c) {
            // The signs are the reverse of mix_forward because the pair is rows 0 and 2: a quarter
            // turn of the identity moves row 0 to (0, 0, 1) and row 2 to (-1, 0, 0).
            return MixedPair{a * c + s * b, b * c - s * a};
        });
}

void guest_mat3_rotate_x(std::uint8_t* rdram, float angle, std::uint32_t matrix) {
    rotate_pairs(
        rdram, vector_constants::kRotateXBand, angle,
        [matrix](std::uint32_t j) {
            return std::pair{element(matrix, 1, j), element(matrix, 2, j)};
        },
        mix_forward);
}

void vec3_length(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_f0(ctx, guest_vec3_length(rdram, arg_u32(rdram, ctx, 0)));
}

// Same shape as vec3_inv_length, but for a value the caller already has, and with a bound of its
// own. Anything below that bound gives the same result as the bound.
void inv_sqrt_clamped(std::uint8_t* rdram, GuestCpuContext* ctx) {
    float s = runtime::fpr_float(*ctx, 12);
    const float lowest = mem_f32(rdram, vector_constants::kInvSqrtLowest);
    if (lowest > s) s = lowest;
    set_f0(ctx, 1.0f / guest_sqrtf(s));
}

void vec3_inv_length(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_f0(ctx, guest_vec3_inv_length(rdram, arg_u32(rdram, ctx, 0)));
}

void vec3_normalize(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vec3_normalize(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void vec3_normalize_in_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_f0(ctx, guest_vec3_normalize_in_place(rdram, arg_u32(rdram, ctx, 0)));
}

// Only a length of exactly 0 takes the fallback, but components around 1e-30 also land there
// because their squares underflow in single precision. The vector becomes (1, 0, 0) while f0 still
// reports 0, so the caller can tell the direction was made up.
void vec3_normalize_safe(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t vector = arg_u32(rdram, ctx, 0);
    const Vec3 v = read_vec3(rdram, vector);
    const float length = guest_sqrtf(squared_length(v));
    if (length == 0.0f) {
        write_vec3(rdram, vector, {1.0f, 0.0f, 0.0f});
        set_f0(ctx, 0.0f);
        return;
    }
    const float f = 1.0f / length;
    write_vec3(rdram, vector, {v.x * f, v.y * f, v.z * f});
    set_f0(ctx, length);
}

void float3_length(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float x = runtime::fpr_float(*ctx, 12);
    const float y = runtime::fpr_float(*ctx, 14);
    const float z = runtime::arg_f32_bits(rdram, ctx, 2);
    set_f0(ctx, guest_sqrtf((x * x + y * y) + z * z));
}

void mat3_copy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_copy(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void mat3_scale(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_scale(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), runtime::arg_f32_bits(rdram, ctx, 2));
}

void mat3_from_forward(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_from_forward(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void mat3_from_euler(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_from_euler(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

// The angle takes the first argument position although it travels in f12, so the matrix is
// argument 1 and not argument 0. The other three rotations follow the same layout.
void mat3_rotate_y(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_rotate_y(rdram, runtime::fpr_float(*ctx, 12), arg_u32(rdram, ctx, 1));
}

void mat3_rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_mat3_rotate_x(rdram, runtime::fpr_float(*ctx, 12), arg_u32(rdram, ctx, 1));
}

// Uses the mix of mat3_rotate_x on columns 1 and 2 instead of rows, which multiplies on the right
// by the transpose of the matrix that mat3_rotate_x applies on the left.
void mat3_post_rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t matrix = arg_u32(rdram, ctx, 1);
    rotate_pairs(
        rdram, vector_constants::kPostRotateXBand, runtime::fpr_float(*ctx, 12),
        [matrix](std::uint32_t i) {
            return std::pair{element(matrix, i, 1), element(matrix, i, 2)};
        },
        mix_forward);
}

void mat3_post_rotate_z(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t matrix = arg_u32(rdram, ctx, 1);
    rotate_pairs(
        rdram, vector_constants::kPostRotateZBand, runtime::fpr_float(*ctx, 12),
        [matrix](std::uint32_t i) {
            return std::pair{element(matrix, i, 0), element(matrix, i, 1)};
        },
        mix_forward);
}

// Equivalent to negating x, multiplying as a row vector by the matrix, and negating the resulting
// x. Under the identity the two negations cancel and the vector comes back unchanged.
void vec3_mul_mat3_transposed_flip_x(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Vec3 v = read_vec3(rdram, arg_u32(rdram, ctx, 0));
    const std::uint32_t m = arg_u32(rdram, ctx, 2);
    auto at = [rdram, m](std::uint32_t row, std::uint32_t column) { return mem_f32(rdram, element(m, row, column)); };
    const float minus_x = -v.x;
    write_vec3(
        rdram, arg_u32(rdram, ctx, 1),
        {(at(0, 0) * v.x - at(1, 0) * v.y) - at(2, 0) * v.z, (at(1, 1) * v.y + at(0, 1) * minus_x) + at(2, 1) * v.z,
         (at(1, 2) * v.y + at(0, 2) * minus_x) + at(2, 2) * v.z});
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kVectorMathRows[] = {
    {routine::mat3_scale, mat3_scale, 0},
    {routine::vec3_length, vec3_length, 0},
    {routine::inv_sqrt_clamped, inv_sqrt_clamped, 0},
    {routine::vec3_inv_length, vec3_inv_length, 0},
    {routine::vec3_normalize, vec3_normalize, 0},
    {routine::mat3_from_forward, mat3_from_forward, 0},
    {routine::vec3_mul_mat3_transposed_flip_x, vec3_mul_mat3_transposed_flip_x, 0},
    {routine::mat3_copy, mat3_copy, 0},
    {routine::mat3_from_euler, mat3_from_euler, 0},
    {routine::float3_length, float3_length, 0},
    {routine::vec3_normalize_in_place, vec3_normalize_in_place, 0},
    {routine::mat3_rotate_y, mat3_rotate_y, 0},
    {routine::mat3_rotate_x, mat3_rotate_x, 0},
    {routine::vec3_normalize_safe, vec3_normalize_safe, 0},
    {routine::mat3_post_rotate_x, mat3_post_rotate_x, 0},
    {routine::mat3_post_rotate_z, mat3_post_rotate_z, 0},
};

}  // namespace

runtime::GuestFunctionRows vector_math_rows() { return kVectorMathRows; }

}  // namespace game
