// The steering, reset watch, computer drivers and cameras step along the track's paths many
// times a frame; these routines keep the knowledge of where each path ends and continues in
// one place, so that no caller walks off the end of a point list.
#include "game/race_support/path_walking.h"

#include <array>

#include "game/race_support/route_data.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The length between two path points: the differences in f32, squared and summed in order.
float segment_length(PathPosition a, PathPosition b) {
    // The subtraction is done on the stored coordinates before the conversion, so only the
    // finished difference is rounded to float.
    const auto dx = static_cast<float>(b.x - a.x);
    const auto dy = static_cast<float>(b.y - a.y);
    const auto dz = static_cast<float>(b.z - a.z);
    return guest_sqrtf(dx * dx + dy * dy + dz * dz);
}

// Two lookups: the loop-back value names a route record, and that record's main slot holds the
// main-path point where the lap closes. That point need not be 0.
std::int32_t loop_back_main_anchor(const std::uint8_t* rdram) {
    return route_anchor(rdram, route_loop_back(rdram), route_record::kMainSlot);
}

}  // namespace

PathStep path_step(const std::uint8_t* rdram, std::int32_t node, std::int32_t point) {
    const std::int32_t next = point + 1;
    if (node < 0) {
        // With 50 points, point 49 gives next = 50 and so the loop-back anchor. The test is for
        // equality, so a point already past the end just counts on; callers must pass an index
        // below the count.
        return {-1, next == main_point_count(rdram) ? loop_back_main_anchor(rdram) : next};
    }
    const std::uint32_t record = path_node_address(rdram, node);
    // The exit node is read as a signed byte, so a stored -1 puts the walker back on the main
    // path, matching the node < 0 case above.
    if (next == runtime::mem_u16(rdram, record + path_node::kPointCount)) {
        return {runtime::mem_s8(rdram, record + path_node::kExitNode),
                runtime::mem_u16(rdram, record + path_node::kExitPoint)};
    }
    return {node, next};
}

std::int16_t next_route_entry(const std::uint8_t* rdram, std::int16_t entry, std::int16_t route) {
    // The sum is made in int, so it is compared with the entry count before being narrowed to 16
    // bits.
    if (entry + 1 == route_entry_count(rdram, route)) {
        return static_cast<std::int16_t>(
            route_anchor(rdram, route_loop_back(rdram), route_record::kFirstRouteSlot + route));
    }
    return static_cast<std::int16_t>(entry + 1);
}

std::int32_t next_route_record(const std::uint8_t* rdram, std::int32_t record) {
    return record + 1 == route_record_count(rdram) ? route_loop_back(rdram) : record + 1;
}

// Sums the segments from `from` up to `to`. With 100 points and a loop-back anchor of 10, going
// from 95 to 20 adds segments 95 to 99, the last one closing onto point 10, then segments 10 to
// 19. Equal points give 0.
float main_path_distance(const std::uint8_t* rdram, std::int32_t from, std::int32_t to) {
    const std::int32_t loop_back = loop_back_main_anchor(rdram);
    const bool backwards = to < from;
    // The lap rejoins the path at the anchor, so a point before it cannot be reached again by
    // moving forwards.
    if (backwards && to < loop_back) return -1.0f;
    const std::int32_t count = main_point_count(rdram);
    // A range past the last point would read behind the path; it ends at the last point.
    const std::int32_t end = backwards || to > count ? count : to;
    float total = 0.0f;
    for (std::int32_t i = from < 0 ? 0 : from; i < end; ++i) {
        // path_step supplies the far end, because for the last point the segment runs to the
        // loop-back anchor and not to index i + 1.
        total += segment_length(main_point(rdram, i), main_point(rdram, path_step(rdram, -1, i).point));
    }
    if (backwards) {
        for (std::int32_t i = loop_back < 0 ? 0 : loop_back; i < to; ++i) {
            total += segment_length(main_point(rdram, i), main_point(rdram, i + 1));
        }
    }
    return total;
}

void path_step_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const PathStep step = path_step(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1));
    const std::uint32_t out_node = runtime::arg_u32(rdram, ctx, 2);
    // Only the node output may be absent; the point is written whatever a3 holds.
    if (out_node != 0) runtime::write_u32(rdram, out_node, static_cast<std::uint32_t>(step.node));
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 3), static_cast<std::uint32_t>(step.point));
}

void path_next_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Both arguments are cut to their low 16 bits and taken as signed, as the routine's s16
    // parameters require.
    runtime::return_s32(ctx, next_route_entry(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)),
                                              static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1))));
}

void route_next_index(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_s32(ctx, next_route_record(rdram, runtime::arg_s32(rdram, ctx, 0)));
}

void path_distance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx,
                        main_path_distance(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1)));
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 4> kPathWalkingRows{{
    {routine::route_next_index, route_next_index, 0x2C},
    {routine::path_next_node, path_next_node, 0x70},
    {routine::path_step_node, path_step_node, 0xAC},
    {routine::path_distance, path_distance, 0x2AC},
}};

}  // namespace

runtime::GuestFunctionRows path_walking_rows() { return kPathWalkingRows; }

}  // namespace game
