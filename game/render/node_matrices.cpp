// Node matrices. Each element is the float value times 65536 (translations times 1048576,
// which also turns world units into the model units of x 16) truncated to a signed 16.16
// number; the first 32 bytes hold the integer halves row by row and the last 32 the fraction
// halves. Keeping translations relative to the camera at the top of the matrix stack spends
// the fixed-point range near the camera, where precision shows.
#include "game/render/node_matrices.h"

#include "game/core_services/scene_nodes.h"
#include "game/core_services/view_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Translations are scaled by 16, and 2048 * 16 = 32768 is the first value that no longer fits the
// signed 16-bit integer half. The far distance lies below this limit, so a translation shortened
// to it fits on each axis.
constexpr float kRangeLimit = 2048.0f;
constexpr float kFarDistance = 1600.0f;

Vec3f read_vec3(const std::uint8_t* rdram, std::uint32_t address) {
    return {mem_f32(rdram, address), mem_f32(rdram, address + 4), mem_f32(rdram, address + 8)};
}

// Dropping the fraction toward zero and keeping the two's complement bits lets write_mtx split
// negative numbers like positive ones: -0.5 * 65536 is 0xFFFF8000, integer half 0xFFFF and
// fraction half 0x8000.
std::uint32_t fixed(float value) {
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

Vec3f translation(const std::uint8_t* rdram, std::uint32_t view, Vec3f position, std::uint32_t depth) {
    // Below the top of the stack the position is already relative to the parent matrix, so
    // subtracting the camera again would shift the node.
    if (depth != 0) return position;
    const Vec3f camera = view_camera_position(rdram, view);
    return {position.x - camera.x, position.y - camera.y, position.z - camera.z};
}

bool in_range(Vec3f t) {
    // Both comparisons are strict and fail for NaN, so an invalid position is rejected along with
    // one exactly on the limit.
    const auto inside = [](float v) { return -kRangeLimit < v && v < kRangeLimit; };
    return inside(t.x) && inside(t.y) && inside(t.z);
}

// rotation[r][c], translation, weight as the four rows of the matrix.
void write_mtx(std::uint8_t* rdram, std::uint32_t out, const float rotation[3][3], Vec3f t, float weight) {
    // Starts zeroed because the fourth column of the three rotation rows is never assigned and
    // must be 0.
    std::uint32_t e[4][4] = {};
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) e[r][c] = fixed(rotation[r][c] * 65536.0f);
    }
    e[3][0] = fixed(t.x * 1048576.0f);
    e[3][1] = fixed(t.y * 1048576.0f);
    e[3][2] = fixed(t.z * 1048576.0f);
    e[3][3] = fixed(weight * 65536.0f);
    for (std::uint32_t r = 0; r < 4; ++r) {
        for (std::uint32_t k = 0; k < 2; ++k) {
            // Two neighbouring elements share each word, the left one in the high half. With a =
            // 1.0 (0x00010000) and b = 0.5 (0x00008000), the integer word is 0x00010000 and the
            // fraction word 0x00008000.
            const std::uint32_t a = e[r][2 * k];
            const std::uint32_t b = e[r][2 * k + 1];
            write_u32(rdram, out + 8 * r + 4 * k, (a & 0xFFFF0000u) | b >> 16);
            write_u32(rdram, out + 32 + 8 * r + 4 * k, a << 16 | (b & 0xFFFFu));
        }
    }
}

void read_orientation(const std::uint8_t* rdram, std::uint32_t transform, float rotation[3][3]) {
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) rotation[r][c] = mem_f32(rdram, transform + 12 * r + 4 * c);
    }
}

}  // namespace

Vec3f view_camera_position(const std::uint8_t* rdram, std::uint32_t view) {
    return read_vec3(rdram, view_record(view) + kViewCameraPosition);
}

bool build_node_mtx(std::uint8_t* rdram, std::uint32_t view, std::uint32_t transform, std::uint32_t out, float weight,
                    std::uint32_t depth) {
    const Vec3f t = translation(rdram, view, read_vec3(rdram, transform + kTransformPosition), depth);
    if (!in_range(t)) return false;
    float rotation[3][3];
    read_orientation(rdram, transform, rotation);
    write_mtx(rdram, out, rotation, t, weight);
    return true;
}

// Scales position and orientation by the same factor, so at depth 0 a distant node keeps its
// apparent size and direction from the camera while its numbers fit the format. At 3200 units k is
// 0.5: half as far, half as large. Unlike the other two builders it needs no range test and
// returns nothing.
void build_node_mtx_far(std::uint8_t* rdram, std::uint32_t view, std::uint32_t transform, std::uint32_t out,
                        float weight, std::uint32_t depth) {
    Vec3f t = translation(rdram, view, read_vec3(rdram, transform + kTransformPosition), depth);
    const float length = guest_sqrtf((t.x * t.x + t.y * t.y) + t.z * t.z);
    // Nodes within the limit keep a factor of 1, which also keeps a length of 0 away from the
    // division.
    const float k = length > kFarDistance ? kFarDistance / length : 1.0f;
    t = {t.x * k, t.y * k, t.z * k};
    float rotation[3][3];
    read_orientation(rdram, transform, rotation);
    for (auto& row : rotation) {
        for (float& element : row) element = element * k;
    }
    write_mtx(rdram, out, rotation, t, weight);
}

// `position` is the address of the three floats themselves, not of a transform, so a node can take
// its place from one record and its rotation from another.
bool build_node_mtx_facing(std::uint8_t* rdram, std::uint32_t view, std::uint32_t basis, std::uint32_t position,
                           std::uint32_t out, float weight, std::uint32_t depth) {
    const Vec3f t = translation(rdram, view, read_vec3(rdram, position), depth);
    if (!in_range(t)) return false;
    float rotation[3][3];
    for (std::uint32_t r = 0; r < 3; ++r) {
        // Swapping r and c in the offset does the transposing: row 0, column 1 reads basis + 16,
        // the first element of its second row. For a pure rotation the transpose is the inverse,
        // so a basis holding the view's rotation is cancelled out.
        for (std::uint32_t c = 0; c < 3; ++c) rotation[r][c] = mem_f32(rdram, basis + 16 * c + 4 * r);
    }
    write_mtx(rdram, out, rotation, t, weight);
    return true;
}

void node_mtx_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, build_node_mtx(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                            arg_u32(rdram, ctx, 2), arg_f32_bits(rdram, ctx, 3), arg_u32(rdram, ctx, 4))
                                 ? 1
                                 : 0);
}

// Leaves the result register unset, since the far build has no failure to report.
void node_mtx_build_far(std::uint8_t* rdram, GuestCpuContext* ctx) {
    build_node_mtx_far(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                       arg_f32_bits(rdram, ctx, 3), arg_u32(rdram, ctx, 4));
}

// The extra position pointer moves weight and depth one argument further than in the other two
// routines, to indexes 4 and 5.
void node_mtx_build_facing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, build_node_mtx_facing(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                                   arg_u32(rdram, ctx, 3), arg_f32_bits(rdram, ctx, 4), arg_u32(rdram, ctx, 5))
                 ? 1
                 : 0);
}

namespace {

constexpr runtime::GuestFunctionRow kNodeMatrixRows[] = {
    {routine::node_mtx_build, node_mtx_build, 0},
    {routine::node_mtx_build_far, node_mtx_build_far, 0},
    {routine::node_mtx_build_facing, node_mtx_build_facing, 0},
};

}  // namespace

runtime::GuestFunctionRows node_matrix_rows() { return kNodeMatrixRows; }

}  // namespace game
