// Track section visibility. The track's regions are boxes around the course, chained from the
// first record; of those that hold the camera point the one nearest its centre horizontally
// wins, a point high up in a box counting as farther away by its height above the box's
// bottom. The winner's position in the chain picks the track's visibility set; with no region
// the fallback set is used, and so it is for a track number outside the table. The chain and
// the section nodes come from the track's data: the walk is bounded and switches only nodes
// inside the node table.
#include "game/render/track_visibility.h"

#include "game/core_services/guest_span.h"
#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kMostRegions = 1024;
constexpr std::uint32_t kTrackCount = 19;

struct Vec {
    float x, y, z;
};

Vec read_vec(const std::uint8_t* rdram, std::uint32_t address) {
    return {mem_f32(rdram, address), mem_f32(rdram, address + 4), mem_f32(rdram, address + 8)};
}

// The index in the chain of the region that holds the point best, -1 when none does.
std::int32_t region_of(const std::uint8_t* rdram, std::uint32_t regions, Vec point) {
    std::int32_t best = -1;
    float best_score = 0.0f;
    std::uint32_t record = regions;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kMostRegions); ++k) {
        if (!guest_ram_span().holds(record, track_region::kBytes)) break;
        const Vec centre = read_vec(rdram, record + track_region::kCentre);
        const Vec low = read_vec(rdram, record + track_region::kMinimum);
        const Vec high = read_vec(rdram, record + track_region::kMaximum);
        const Vec d{point.x - centre.x, point.y - centre.y, point.z - centre.z};
        if (low.x <= d.x && d.x <= high.x && low.y <= d.y && low.z <= d.z && d.z <= high.z) {
            float score = guest_sqrtf(d.x * d.x + d.z * d.z);
            if (d.y > 0.75f * high.y) score = score + (d.y - low.y);
            if (best < 0 || score < best_score) {
                best = k;
                best_score = score;
            }
        }
        const std::int16_t next = mem_s16(rdram, record + track_region::kNext);
        if (next < 0) break;
        record = regions + track_region::kBytes * static_cast<std::uint32_t>(next);
    }
    return best;
}

}  // namespace

void switch_track_sections(std::uint8_t* rdram, std::uint32_t point, bool show_all) {
    const std::uint32_t regions = mem_u32(rdram, g_model_placements.address);
    if (regions == 0) return;
    const std::int32_t best = region_of(rdram, regions, read_vec(rdram, point));
    const std::uint32_t track = mem_u8(rdram, g_current_track.address);
    std::uint32_t set = kFallbackVisibilitySet;
    if (best >= 0 && track < kTrackCount) {
        set = kTrackVisibilityTables[track] + kVisibilitySetBytes * static_cast<std::uint32_t>(best);
    }
    const std::uint32_t sections = mem_u8(rdram, kTrackSectionCounts + track);
    const std::int32_t first = mem_s16(rdram, g_track_first_node.address);
    const bool all_off = mem_u8(rdram, g_track_sections_off.address) != 0;
    for (std::uint32_t i = 0; i < sections; ++i) {
        const std::int32_t node = first + static_cast<std::int32_t>(i);
        if (!is_scene_node(node)) continue;
        const bool visible = (mem_u32(rdram, set + 4 * (i / 32)) >> (i & 31) & 1u) != 0;
        const std::uint32_t address = scene_node_address(node);
        const std::uint32_t flags = mem_u32(rdram, address);
        const bool on = (visible || show_all) && !all_off;
        runtime::write_u32(rdram, address, on ? flags & ~scene_node::kNotDrawn : flags | scene_node::kNotDrawn);
    }
}

void physics_float_calc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    switch_track_sections(rdram, runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2) != 0);
}

namespace {

constexpr runtime::GuestFunctionRow kTrackVisibilityRows[] = {
    {routine::physics_float_calc, physics_float_calc, 0},
};

}  // namespace

runtime::GuestFunctionRows track_visibility_rows() { return kTrackVisibilityRows; }

}  // namespace game
