// Projection reads the view's viewport record for its scale and centre and a camera record the
// caller names (orientation rows, then position). A point closer than the near plane is
// projected as if it lay on it, and screen coordinates that do not fit a halfword are pinned to
// its ends instead of wrapping, so a marker over a point far off screen stays off screen.
// Unprojection undoes the projection's scale at the depth the caller gives and mirrors the
// result as the mirror and flip switches of the views ask.
#include "game/system_services/views/geometry_transforms.h"

#include "game/core_services/vec3_values.h"
#include "game/render/trigonometry.h"
#include "game/render/viewport_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr float kNearPlane = 2.5f;
constexpr std::uint32_t kCameraPosition = 0x24;

// The dot product of `v` with the matrix row at `row`, summed in the guest's order.
float row_dot(const std::uint8_t* rdram, const Vec3& v, std::uint32_t row) {
    return (v.x * mem_f32(rdram, row) + v.y * mem_f32(rdram, row + 4)) + v.z * mem_f32(rdram, row + 8);
}

// A clamp from the game's data above the halfword's range still gives 32767, never a wrapped
// value.
std::int16_t screen_coordinate(float value, float largest) {
    if (value < -32768.0f) return -32768;
    if (value > largest || value >= 32768.0f) return 32767;
    return static_cast<std::int16_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

std::uint32_t viewport_of(std::uint32_t view) { return viewport_record(view & (kViewportRecordCount - 1)); }

}  // namespace

void guest_vec3_transform_mat3(std::uint8_t* rdram, std::uint32_t vector, std::uint32_t out, std::uint32_t matrix) {
    for (std::uint32_t i = 0; i < 3; ++i)
        write_f32(rdram, out + 4 * i, row_dot(rdram, read_vec3(rdram, vector), matrix + 12 * i));
}

void vec3_transform_mat3(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vec3_transform_mat3(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void project_point_to_screen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = viewport_of(arg_u32(rdram, ctx, 0));
    const Vec3 point = read_vec3(rdram, arg_u32(rdram, ctx, 1));
    const std::uint32_t camera = arg_u32(rdram, ctx, 2);
    const std::uint32_t camera_out = arg_u32(rdram, ctx, 3);
    const std::uint32_t screen = arg_u32(rdram, ctx, 4);

    const Vec3 from_camera = read_vec3(rdram, camera + kCameraPosition);
    const Vec3 d{point.x - from_camera.x, point.y - from_camera.y, point.z - from_camera.z};
    Vec3 q{row_dot(rdram, d, camera), row_dot(rdram, d, camera + 12), row_dot(rdram, d, camera + 24)};
    if (q.z < kNearPlane) q.z = kNearPlane;
    const float k = 1.0f / q.z;
    const float sx = mem_f32(rdram, r + viewport::kCentreX) +
                     mem_f32(rdram, r + viewport::kWidth) * (mem_f32(rdram, r + viewport::kFactorX) * (q.x * k));
    const float sy = mem_f32(rdram, r + viewport::kCentreY) -
                     mem_f32(rdram, r + viewport::kHeight) * (mem_f32(rdram, r + viewport::kFactorY) * (q.y * k));
    write_u16(rdram, screen, static_cast<std::uint16_t>(screen_coordinate(sx, mem_f32(rdram, kScreenClampX))));
    write_u16(rdram, screen + 2, static_cast<std::uint16_t>(screen_coordinate(sy, mem_f32(rdram, kScreenClampY))));
    if (camera_out != 0) write_vec3(rdram, camera_out, q);
}

void unproject_screen_point(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = viewport_of(arg_u32(rdram, ctx, 0));
    const std::uint32_t screen = arg_u32(rdram, ctx, 1);
    const std::uint32_t camera = arg_u32(rdram, ctx, 2);
    const float z = runtime::arg_f32_bits(rdram, ctx, 3);
    const std::uint32_t out = arg_u32(rdram, ctx, 4);

    const float sx = static_cast<float>(mem_s16(rdram, screen));
    const float sy = static_cast<float>(mem_s16(rdram, screen + 2));
    float x = (z * (sx - mem_f32(rdram, r + viewport::kCentreX))) /
              (mem_f32(rdram, r + viewport::kFactorX) * mem_f32(rdram, r + viewport::kWidth));
    float y = ((mem_f32(rdram, r + viewport::kCentreY) - sy) * z) /
              (mem_f32(rdram, r + viewport::kFactorY) * mem_f32(rdram, r + viewport::kHeight));
    if (runtime::mem_u8(rdram, g_mirror_mode.address) != 0) x = -x;
    if (runtime::mem_u8(rdram, g_camera_roll_flag.address) != 0) {
        x = -x;
        y = -y;
    }
    runtime::GuestStackFrame frame(ctx, 24);
    write_vec3(rdram, frame.address(), {x, y, z});
    guest_vec3_mul_mat3(rdram, frame.address(), frame.address(12), camera);
    const Vec3 w = read_vec3(rdram, frame.address(12));
    const Vec3 c = read_vec3(rdram, camera + kCameraPosition);
    write_vec3(rdram, out, {w.x + c.x, c.y + w.y, w.z + c.z});
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kGeometryTransformRows[] = {
    {routine::unproject_screen_point, unproject_screen_point, 0},
    {routine::vec3_transform_mat3, vec3_transform_mat3, 0},
    {routine::project_point_to_screen, project_point_to_screen, 0},
};

}  // namespace

runtime::GuestFunctionRows geometry_transform_rows() { return kGeometryTransformRows; }

}  // namespace game
