// A vehicle put on the track faces along the path at its point. Over ground, the ground cell's
// orientation is kept and only turned about its own up axis to the path's heading; without
// ground the orientation is built from the path direction alone (pitched along the slope).
#include "game/race_support/ground_alignment.h"

#include <array>
#include <cmath>

#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The point at `index` of the path and the one after it.
struct PathSegment {
    PathPosition point, next;
};

// Picks the two points that give the direction of travel. A negative list means the main path
// whatever the kind, so it is tested before kind. The last point of a path needs a successor from
// elsewhere, which differs for the three sorts of path.
PathSegment segment_at(const std::uint8_t* rdram, std::int32_t kind, std::int32_t index, std::int32_t list) {
    const std::int32_t loop_back = route_loop_back(rdram);
    if (list < 0) {
        // The main path's last point is followed by the point where the loop-back record is
        // anchored on it, so the direction stays defined across the join.
        const std::int32_t next =
            index + 1 == main_point_count(rdram) ? route_anchor(rdram, loop_back, route_record::kMainSlot) : index + 1;
        return {main_point(rdram, index), main_point(rdram, next)};
    }
    if (kind == 0) {
        // Routes close the same way, but through the loop-back record's slot for this route.
        const std::int32_t next = index + 1 == route_entry_count(rdram, list)
                                      ? route_anchor(rdram, loop_back, route_record::kFirstRouteSlot + list)
                                      : index + 1;
        return {read_path_position(rdram, route_entry_address(rdram, list, index)),
                read_path_position(rdram, route_entry_address(rdram, list, next))};
    }
    const std::uint32_t node = path_node_address(rdram, list);
    // Inside a node the successor is simply the next point. Only the last point goes on to the
    // exit link, which link_path_nodes must have stored beforehand.
    if (index + 1 != runtime::mem_u16(rdram, node + path_node::kPointCount)) {
        return {node_point(rdram, list, index), node_point(rdram, list, index + 1)};
    }
    const std::int32_t neighbour = runtime::mem_s8(rdram, node + path_node::kExitNode);
    const std::int32_t at = runtime::mem_u16(rdram, node + path_node::kExitPoint);
    // A negative exit node stands for the main path. With 8 points, index 7, exit node -1 and exit
    // point 42, the segment runs from node point 7 to main point 42.
    return {node_point(rdram, list, index), neighbour < 0 ? main_point(rdram, at) : node_point(rdram, neighbour, at)};
}

}  // namespace

// Returns the angle whose sine and cosine rotate_matrix_y would need to turn the identity to this
// heading. That turn leaves row 0 as (c, 0, s) and row 2 as (-s, 0, c), so either row yields
// atan2f(s, c).
float matrix_heading(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t m) {
    const float limit = mem_f32(rdram, kHeadingLimit);
    runtime::GuestCall call(rdram, ctx);
    // When row 2 points almost straight up or down, its x and z are too small to give a heading,
    // so row 0 is used instead.
    if (std::fabs(mem_f32(rdram, m + 24)) < limit && std::fabs(mem_f32(rdram, m + 32)) < limit) {
        call.f32(mem_f32(rdram, m + 8)).f32(mem_f32(rdram, m));
    } else {
        call.f32(-mem_f32(rdram, m + 24)).f32(mem_f32(rdram, m + 32));
    }
    call.call(routine::atan2f);
    return runtime::fpr_float(*ctx, 0);
}

// Turns the matrix about its own middle row, which stays untouched, by mixing rows 0 and 2. With s
// = 1 and c = 0, row 0 becomes the old row 2 and row 2 the negated old row 0.
void rotate_matrix_y(std::uint8_t* rdram, float s, float c, std::uint32_t m) {
    // Both rows are copied first, because the new row 2 still needs the old row 0 after it has
    // been overwritten.
    std::array<float, 3> r0{}, r2{};
    for (std::uint32_t i = 0; i < 3; ++i) {
        r0[i] = mem_f32(rdram, m + 4 * i);
        r2[i] = mem_f32(rdram, m + 24 + 4 * i);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        write_f32(rdram, m + 4 * i, c * r0[i] + s * r2[i]);
        write_f32(rdram, m + 24 + 4 * i, c * r2[i] - s * r0[i]);
    }
}

void align_to_ground(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t kind, std::int32_t index,
                     std::int32_t list, std::uint32_t matrix) {
    const PathSegment segment = segment_at(rdram, kind, index, list);
    // The direction, the point and the query's work area live on the guest stack.
    runtime::GuestStackFrame frame(ctx, 48);
    const std::uint32_t direction = frame.address(0);
    const std::uint32_t point = frame.address(12);
    const std::uint32_t ground = frame.address(24);
    // The subtraction is done on integers before the conversion, so coordinates such as 30000 and
    // -30000 give exactly 60000.
    write_f32(rdram, direction, static_cast<float>(segment.next.x - segment.point.x));
    write_f32(rdram, direction + 4, static_cast<float>(segment.next.y - segment.point.y));
    write_f32(rdram, direction + 8, static_cast<float>(segment.next.z - segment.point.z));
    write_f32(rdram, point, static_cast<float>(segment.point.x));
    write_f32(rdram, point + 4, static_cast<float>(segment.point.y));
    write_f32(rdram, point + 8, static_cast<float>(segment.point.z));
    runtime::GuestCall(rdram, ctx).u32(direction).call(routine::vec3_normalize_safe);
    const float dx = mem_f32(rdram, direction);
    const float dy = mem_f32(rdram, direction + 4);
    const float dz = mem_f32(rdram, direction + 8);
    // Over ground the query leaves the cell's orientation in matrix, which the branch below reads
    // and turns. A zero result means no ground, and the matrix is then built from scratch.
    const std::uint32_t cell =
        runtime::GuestCall(rdram, ctx).u32(point).u32(ground).u32(matrix).call(routine::track_grid_query);
    if (cell != 0) {
        // acos_asin takes its operand in f16, outside the usual argument registers, so it is set
        // right before the call.
        runtime::set_fpr_float(*ctx, 16, dx);
        runtime::GuestCall(rdram, ctx).u32(0).call(routine::acos_asin);
        float a = runtime::fpr_float(*ctx, 0);
        // The arc sine covers only directions with dz of zero or more. For dz below 0 the angle is
        // mirrored, so dx = 0 with dz = -1 gives a half turn instead of 0.
        if (dz < 0.0f) a = mem_f32(rdram, kHeadingHalfTurn) - a;
        // Adding the matrix's present heading lets one turn cancel it and apply the path's.
        // Turning back by a + heading leaves a heading of -a, which on flat ground points row 2 at
        // (sin a, 0, cos a), along the path.
        const float angle = a + matrix_heading(rdram, ctx, matrix);
        runtime::GuestCall(rdram, ctx).f32(angle).call(routine::sinf);
        const float s = runtime::fpr_float(*ctx, 0);
        runtime::GuestCall(rdram, ctx).f32(angle).call(routine::cosf);
        rotate_matrix_y(rdram, -s, runtime::fpr_float(*ctx, 0), matrix);
        return;
    }
    const float h = guest_sqrtf(dx * dx + dz * dz);
    // The final turn multiplies row 2 by dz, so t takes the sign of dz to compensate. A climbing
    // path thus keeps a positive y in row 2 even when it runs toward negative z.
    const float t = dz < 0.0f ? -dy : dy;
    const float rows[9] = {1.0f, 0.0f, 0.0f, 0.0f, h, -t, 0.0f, t, h};
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, matrix + 4 * i, rows[i]);
    // On a level path with dx = 0.6 and dz = 0.8, h is 1 and t is 0, so the identity is turned
    // until row 2 is (0.6, 0, 0.8).
    rotate_matrix_y(rdram, -dx, dz, matrix);
}

void mat3_heading(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Read before matrix_heading runs, since its guest call loads the argument registers anew.
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 1);
    write_f32(rdram, out, matrix_heading(rdram, ctx, runtime::arg_u32(rdram, ctx, 0)));
}

// The two floats take up the first two argument places, which is why the matrix arrives in a2.
void mat3_rotate_y_sincos(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    rotate_matrix_y(rdram, runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14), runtime::arg_u32(rdram, ctx, 2));
}

// The matrix comes in s0, not in an argument register, so the caller must have it there already.
void vehicle_ground_align(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    align_to_ground(rdram, ctx, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                    runtime::arg_s32(rdram, ctx, 2), runtime::guest_address(ctx->r[runtime::kS0]));
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 3> kGroundAlignmentRows{{
    {routine::mat3_rotate_y_sincos, mat3_rotate_y_sincos, 0},
    {routine::mat3_heading, mat3_heading, 0},
    {routine::vehicle_ground_align, vehicle_ground_align, 0},
}};

}  // namespace

runtime::GuestFunctionRows ground_alignment_rows() { return kGroundAlignmentRows; }

}  // namespace game
