// The race settings screen shows small 3D previews of the tracks a game type offers. Tracks
// with models of their own (game types 4 and 6) show those. The six courses are drawn as a
// closed band along their path instead: each course's route data is loaded, sampled at a fixed
// number of segments, and turned into four-vertex cross-sections and a display list in heap
// blocks, which are patched into the course's model definition until the screen's teardown
// puts the definition back. One more pair of blocks of the same size serves the course map.
//
// A course is left out (no blocks kept, its definition untouched, no node) when the heap cannot
// grant a block, when the route data names no path points in guest RAM, or when its definition
// is not found; the screen then simply shows no outline for it.
#include "game/frontend/race_settings_previews.h"

#include "game/frontend/race_settings_course_map.h"
#include "game/frontend/race_settings_records.h"
#include "game/frontend/scene_calls.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace tp = track_preview;

constexpr std::uint32_t kCourseResourceBase = 158;
constexpr std::uint32_t kPathPointBytes = 6;
constexpr std::int32_t kMostSegments = 0x10000;
constexpr float kHalfWidth = 100.0f;
constexpr float kHalfHeight = 50.0f;
constexpr float kFixedPointScale = 16.0f;
constexpr std::uint16_t kVertexFlag = 0x8000;
constexpr std::uint32_t kVertexSlack = 7;  // requested beyond the size so an 8-byte aligned start fits

// The build constants from kPreviewBuildConstants.
namespace build_constant {
constexpr std::uint32_t kBattleTilt = 0;
constexpr std::uint32_t kSidesTilt = 1;
constexpr std::uint32_t kMapScaleNumerator = 4;
constexpr std::uint32_t kClosingRaise = 5;
constexpr std::uint32_t kOutlineScale = 6;
constexpr std::uint32_t kCourseTilt = 8;
constexpr std::uint32_t kMapTilt = 9;
}  // namespace build_constant
float build_constant_at(const std::uint8_t* rdram, std::uint32_t i) {
    return mem_f32(rdram, kPreviewBuildConstants + 4 * i);
}

struct Point {
    std::int32_t x, y, z;
};
struct Offset {
    float x, z;
};

bool owned(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t track) {
    return GuestCall(rdram, ctx).s32(track).call(routine::grid_column_any_w19) != 0;
}

std::uint32_t find_definition(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t model) {
    return scene_calls::find_definition(rdram, ctx, mem_u32(rdram, kTrackModelNames + 4 * model));
}

// Adds the preview's node for `definition`, upright by `tilt` at the three floats at `place`.
void add_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t definition, float tilt,
              std::uint32_t place) {
    const std::uint32_t node =
        GuestCall(rdram, ctx).u32(definition).u32(record + tp::kMatrix).s32(-1).u32(0).call(routine::scene_node_add);
    write_u32(rdram, record + tp::kNode, node);
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(record + tp::kMatrix).call(routine::mat3_copy);
    GuestCall(rdram, ctx).u32(record + tp::kMatrix).u32(record + tp::kMatrix).f32(1.0f).call(routine::mat3_scale);
    GuestCall(rdram, ctx).f32(tilt).u32(record + tp::kMatrix).call(routine::mat3_post_rotate_x);
    for (std::uint32_t i = 0; i < 3; ++i)
        write_f32(rdram, record + tp::kPosition + 4 * i, mem_f32(rdram, place + 4 * i));
}

// The tracks of game types 4 and 6 show their own models.
void build_model_previews(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t first, std::int32_t last, float tilt,
                          std::uint32_t place) {
    for (std::int32_t track = first; track <= last; ++track) {
        const std::uint32_t record = track_preview_record(static_cast<std::uint32_t>(track));
        if (!owned(rdram, ctx, track) || mem_s32(rdram, record + tp::kNode) != -1) continue;
        add_node(rdram, ctx, record, find_definition(rdram, ctx, static_cast<std::uint32_t>(track)), tilt, place);
    }
}

// Both blocks of mesh entry `entry`, or none: a block granted without its partner is freed.
bool allocate_blocks(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t entry, std::uint32_t segments) {
    const std::uint32_t vertices =
        GuestCall(rdram, ctx).u32(0).u32(course_vertex_bytes(segments) + kVertexSlack).call(routine::mem_alloc);
    const std::uint32_t list =
        GuestCall(rdram, ctx).u32(0).u32(course_list_bytes(segments) + kVertexSlack).call(routine::mem_alloc);
    if (vertices == 0 || list == 0) {
        if (vertices != 0) GuestCall(rdram, ctx).u32(vertices).call(routine::mem_free);
        if (list != 0) GuestCall(rdram, ctx).u32(list).call(routine::mem_free);
        return false;
    }
    write_u32(rdram, g_mesh_vertex_blocks.address + 4 * entry, vertices);
    write_u32(rdram, g_mesh_dl_blocks.address + 4 * entry, list);
    const std::uint32_t mesh = course_mesh_record(entry);
    write_u32(rdram, mesh + course_mesh::kDisplayList, (list + 7u) & ~7u);
    write_u32(rdram, mesh + course_mesh::kVertices, (vertices + 7u) & ~7u);
    return true;
}

// The definition's words are saved, then the mesh record is copied over them.
void patch_definition(std::uint8_t* rdram, std::uint32_t definition, std::uint32_t entry) {
    const std::uint32_t mesh = course_mesh_record(entry);
    write_u16(rdram, mesh, 0);
    write_u16(rdram, mesh + 2, 0);
    write_f32(rdram, mesh + 4, 0.0f);
    for (std::uint32_t w = 0; w < 4; ++w) {
        const std::uint32_t word = definition + course_mesh::kDefinitionWords + 4 * w;
        write_u32(rdram, g_saved_def_words.address + 16 * entry + 4 * w, mem_u32(rdram, word));
        write_u32(rdram, word, mem_u32(rdram, mesh + 4 * w));
    }
}

Point point_at(const std::uint8_t* rdram, std::uint32_t points, std::int32_t index) {
    const std::uint32_t at = points + kPathPointBytes * static_cast<std::uint32_t>(index);
    return {mem_s16(rdram, at), mem_s16(rdram, at + 2), mem_s16(rdram, at + 4)};
}

Offset side(std::int32_t dx, std::int32_t dz) {
    const float fx = static_cast<float>(dx);
    const float fz = static_cast<float>(dz);
    const float length = guest_sqrtf(fx * fx + fz * fz);
    // Two samples on one spot have no direction; they add nothing to the mean.
    if (length == 0.0f) return {0.0f, 0.0f};
    return {kHalfWidth * fz / length, kHalfWidth * -fx / length};
}
Offset mean(Offset a, Offset b) { return {(a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f}; }

void write_vertex(std::uint8_t* rdram, std::uint32_t at, float x, float y, float z, float scale, std::uint32_t colour) {
    const auto fixed = [scale](float v) {
        return static_cast<std::uint16_t>(
            runtime::guest_convert_to_s32(v * scale * kFixedPointScale, runtime::GuestRoundingMode::TowardZero));
    };
    write_u16(rdram, at, fixed(x));
    write_u16(rdram, at + 2, fixed(y));
    write_u16(rdram, at + 4, fixed(z));
    write_u16(rdram, at + 6, kVertexFlag);
    write_u32(rdram, at + 8, 0);
    write_u32(rdram, at + 12, colour);
}

// The four vertices of the cross-section at `s` (already relative to the centre) with offset `o`.
void write_cross_section(std::uint8_t* rdram, std::uint32_t at, Point s, Offset o, float raise, float scale,
                         std::uint32_t colour) {
    const float x = static_cast<float>(s.x);
    const float y = static_cast<float>(s.y);
    const float z = static_cast<float>(s.z);
    const float upper = y + kHalfHeight + raise;
    const float lower = y - kHalfHeight + raise;
    write_vertex(rdram, at, x + o.x, upper, z + o.z, scale, colour);
    write_vertex(rdram, at + 16, x - o.x, upper, z - o.z, scale, colour);
    write_vertex(rdram, at + 32, x - o.x, lower, z - o.z, scale, colour);
    write_vertex(rdram, at + 48, x + o.x, lower, z + o.z, scale, colour);
}

Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

void write_outline(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vertices, std::int32_t n,
                   std::uint32_t points, std::int32_t count, Point centre) {
    const float scale = build_constant_at(rdram, build_constant::kOutlineScale);
    const float raise = build_constant_at(rdram, build_constant::kClosingRaise);
    const std::uint32_t colour = mem_u32(rdram, kOutlineColour);
    const auto sample = [&](std::int32_t i) {
        return point_at(rdram, points, runtime::guest_div(count * i, n).quotient);
    };
    std::int32_t closing = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).s32(mem_s16(rdram, g_route_table_data.address + 2)).call(routine::route_anchor_main));
    // A point the path does not have closes the ring on its first point.
    if (closing < 0 || closing >= count) closing = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        const Point c = sample(i);
        const Point next = last ? point_at(rdram, points, closing) : sample(i + 1);
        const Point previous = i == 0 ? minus(c, minus(next, c)) : sample(i - 1);
        const Point after = i >= n - 2 ? plus(next, minus(next, c)) : sample(i + 2);
        const Offset at_c = mean(side(c.x - previous.x, c.z - previous.z), side(next.x - c.x, next.z - c.z));
        const std::uint32_t at = vertices + 64 * static_cast<std::uint32_t>(i);
        write_cross_section(rdram, at, plus(c, centre), at_c, last ? raise : 0.0f, scale, colour);
        if (last) {
            const Offset at_n = mean(side(next.x - c.x, next.z - c.z), side(after.x - next.x, after.z - next.z));
            write_cross_section(rdram, at + 64, plus(next, centre), at_n, 0.0f, scale, colour);
        }
    }
}

std::int32_t half_sum(std::int32_t a, std::int32_t b) { return -runtime::guest_div(a + b, 2).quotient; }

// One course's outline, its definition patched and its node added; the track data is released
// again in every case.
void build_course(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t, std::int32_t n) {
    const std::uint32_t slot =
        GuestCall(rdram, ctx).u32(kCourseResourceBase + t).u32(0).u32(0).u32(0).u32(0).call(routine::resource_load);
    write_u32(rdram, g_track_data_slot.address, slot);
    write_u32(rdram, g_route_data_source.address, GuestCall(rdram, ctx).u32(slot).call(routine::resource_get_data));
    GuestCall(rdram, ctx).call(routine::track_route_table_load);
    GuestCall(rdram, ctx).call(routine::track_path_nodes_load);

    const Point max{mem_s16(rdram, g_path_bounds_max.address), mem_s16(rdram, g_path_bounds_max.address + 2),
                    mem_s16(rdram, g_path_bounds_max.address + 4)};
    const Point min{mem_s16(rdram, g_path_bounds_min.address), mem_s16(rdram, g_path_bounds_min.address + 2),
                    mem_s16(rdram, g_path_bounds_min.address + 4)};
    const Point centre{half_sum(max.x, min.x), half_sum(max.y, min.y), half_sum(max.z, min.z)};
    const std::int32_t span_x = max.x - min.x;
    const std::int32_t span_z = max.z - min.z;
    const std::int32_t span = span_x > span_z ? span_x : span_z;
    const std::uint32_t record = track_preview_record(t);
    // A flat or empty path has no span to fit; it keeps the scale of one unit.
    write_f32(rdram, record + tp::kMapScale,
              build_constant_at(rdram, build_constant::kMapScaleNumerator) / static_cast<float>(span > 0 ? span : 1));

    const std::int32_t count = mem_s16(rdram, g_path_header_data.address);
    const std::uint32_t points = mem_u32(rdram, g_path_header_data.address + 4);
    const std::uint32_t handle = find_definition(rdram, ctx, t);
    const std::uint32_t definition = model_definition_address(rdram, handle);
    const bool path_usable =
        count > 0 && runtime::guest_ram_bytes_from(points) >= kPathPointBytes * static_cast<std::uint32_t>(count);
    if (path_usable && definition != 0 && allocate_blocks(rdram, ctx, t, static_cast<std::uint32_t>(n))) {
        const std::uint32_t mesh = course_mesh_record(t);
        const std::uint32_t vertices = mem_u32(rdram, mesh + course_mesh::kVertices);
        write_course_display_list(rdram, mem_u32(rdram, mesh + course_mesh::kDisplayList), vertices,
                                  static_cast<std::uint32_t>(n), false);
        write_outline(rdram, ctx, vertices, n, points, count, centre);
        patch_definition(rdram, definition, t);
        if (mem_s32(rdram, record + tp::kNode) == -1) {
            add_node(rdram, ctx, record, handle, build_constant_at(rdram, build_constant::kCourseTilt),
                     kCoursePreviewPlace);
        }
    }
    const std::int32_t loaded = mem_s32(rdram, g_track_data_slot.address);
    if (loaded != -1) GuestCall(rdram, ctx).s32(loaded).call(routine::resource_unload);
    write_u32(rdram, g_track_data_slot.address, static_cast<std::uint32_t>(-1));
}

void build_map_model(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t n) {
    const std::uint32_t handle = find_definition(rdram, ctx, kMapPreviewRecord);
    const std::uint32_t definition = model_definition_address(rdram, handle);
    if (definition == 0 || !allocate_blocks(rdram, ctx, kMapMeshEntry, static_cast<std::uint32_t>(n))) return;
    patch_definition(rdram, definition, kMapMeshEntry);
    const std::uint32_t record = track_preview_record(kMapPreviewRecord);
    if (mem_s32(rdram, record + tp::kNode) == -1) {
        add_node(rdram, ctx, record, handle, build_constant_at(rdram, build_constant::kMapTilt), kMapPreviewPlace);
    }
}

}  // namespace

void fe_track_previews_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t type = mem_s32(rdram, g_game_type.address);
    if (type == 4) {
        build_model_previews(rdram, ctx, 14, 17, build_constant_at(rdram, build_constant::kBattleTilt),
                             kBattlePreviewPlace);
    } else if (type == 6) {
        build_model_previews(rdram, ctx, 6, 13, build_constant_at(rdram, build_constant::kSidesTilt),
                             kSidesPreviewPlace);
    } else if (type != 5) {
        const std::int32_t n = mem_s32(rdram, g_course_segments.address);
        const std::uint8_t entry_track = runtime::mem_u8(rdram, g_current_track.address);
        // Without a usable segment count no outline can be made.
        if (n >= 1 && n <= kMostSegments) {
            for (std::int32_t t = 0; t < kCourseTracks; ++t) {
                runtime::write_u8(rdram, g_current_track.address, static_cast<std::uint8_t>(t));
                if (owned(rdram, ctx, t)) build_course(rdram, ctx, static_cast<std::uint32_t>(t), n);
            }
            build_map_model(rdram, ctx, n);
        }
        runtime::write_u8(rdram, g_current_track.address, entry_track);
    }
    runtime::write_u8(rdram, g_track_previews_built.address, 1);
    write_f32(rdram, g_sweep_phase.address, 0.0f);
}

namespace {

constexpr runtime::GuestFunctionRow kRaceSettingsPreviewRows[] = {
    {routine::fe_track_previews_build, fe_track_previews_build, 0},
};

}  // namespace

runtime::GuestFunctionRows race_settings_previews_rows() { return kRaceSettingsPreviewRows; }

}  // namespace game
