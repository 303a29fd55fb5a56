// Each wheel keeps two caches from step to step: the region node it was last found in, where the
// next search starts, and the polygon it last stood on, which is tested first so that on equal
// heights the wheel stays on it. The nearest surface above the floor of -5 wins; a wheel with no
// ground under it reads as 200 units above the ground, flat, so the suspension hangs free.
#include "game/race_support/wheel_surface.h"

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/track_ground_query.h"
#include "game/race_support/track_surface_events.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_regions.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace tp = track_polygon;

// Both the size of the candidate array in nearest_surface and the capacity handed to
// ground_cell_polygons, so the two stay equal.
constexpr std::uint32_t kCellCapacity = 35;
// Starting value of the best height. The comparison is strict, so a surface exactly 250 units
// below the wheel is not accepted.
constexpr float kWheelReach = 250.0f;
constexpr float kWheelFloor = -5.0f;
constexpr float kNoGroundLift = 200.0f;
constexpr float kRememberedHeight = 1.0f;
constexpr float kEventHeight = 0.25f;
// Either bit is enough: the tests check for a nonzero result, not for both bits.
constexpr std::uint16_t kRememberMarks = 0x30;
// Keeps the low 11 bits, which include both mark bits. A word of 0x1834 is stored as 0x0034.
constexpr std::uint16_t kRememberedWordMask = 0x7FF;
constexpr std::uint16_t kNegateSecondValue = 0x8000;

// Guest addresses, except for wheel, which is an index from 0 to 3.
struct WheelArguments {
    std::uint32_t record, point, out, kind_word, matrix, wheel;
};

// Fills every output the caller reads, so nothing from an earlier step or a rejected surface stays
// behind. The y written is the point's own plus 200: a point at y 30 gives 230. The region and
// polygon caches are left alone, so the next search still starts from them.
void no_ground(std::uint8_t* rdram, const WheelArguments& a, const float p[3]) {
    write_u32(rdram, a.kind_word, 0);
    write_u16(rdram, a.record + race::kSurfaceCodes + 2 * a.wheel, 0);
    write_u16(rdram, a.record + race::kSecondSurfaceCodes + 2 * a.wheel, 0);
    write_u16(rdram, a.record + race::kSurfaceAttributes + 2 * a.wheel, 0);
    write_f32(rdram, a.out, p[0]);
    write_f32(rdram, a.out + 4, p[1] + kNoGroundLift);
    write_f32(rdram, a.out + 8, p[2]);
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, a.matrix + 4 * k, mem_f32(rdram, kIdentityMatrix + 4 * k));
}

// The nearest surface; 0 when none is accepted.
std::uint32_t nearest_surface(std::uint8_t* rdram, const WheelArguments& a, const float p[3],
                              std::uint16_t& attribute) {
    const TrackLayout track = track_layout(rdram);
    TrackWalkFaults faults;
    const std::uint32_t cache = a.record + race::kRegionNodes + 4 * a.wheel;
    std::uint32_t start = mem_u32(rdram, cache);
    // A cache left over from another track starts the walk at the root instead.
    if (start != 0 && !track.is_region(start)) start = 0;
    const TrackCell cell = track_region_find(rdram, track, start, ground_floor(p[0]), ground_floor(p[2]), faults);
    // Returning before the cache is written keeps the previous node as the next starting place.
    if (cell.node == 0) return 0;
    // Stored as soon as the cell is known, even if no polygon in it is accepted afterwards.
    write_u32(rdram, cache, cell.node);
    const std::uint32_t last = a.record + race::kGroundPolygons + 2 * a.wheel;
    std::array<std::uint16_t, kCellCapacity> list{};
    const std::uint32_t count = ground_cell_polygons(rdram, track, cell.node, cell.quadrant, mem_u16(rdram, last),
                                                     list.data(), kCellCapacity, faults);
    float best = kWheelReach;
    std::uint32_t found = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t polygon = ground_candidate(rdram, track, list[i], cell.node, faults);
        if (polygon == 0) continue;
        GroundTestOutput out;
        // The test receives the current best as its upper limit, so the accepted range shrinks
        // with each hit.
        if (ground_polygon_test(rdram, track, polygon, {p, best, kWheelFloor, nullptr}, out, faults) == 0) continue;
        const float h = out.local[1];
        // With heights 12, 3, 3 and -6 the best goes to 12, then 3; the second 3 fails the strict
        // comparison and -6 is under the floor. A NaN height fails as well.
        if (!(kWheelFloor < h && h < best)) continue;
        best = h;
        found = polygon;
        attribute = out.attribute;
        // Each better surface overwrites the outputs of the one before, so after the loop they
        // belong to the polygon returned.
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, a.out + 4 * k, out.local[k]);
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, a.matrix + 4 * k, out.matrix[k]);
        // The cache holds the 16-bit list entry, not the polygon's address that ground_candidate
        // resolved from it.
        write_u16(rdram, last, list[i]);
    }
    return found;
}

}  // namespace

void vehicle_wheel_surface_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Masking the wheel index with 3 keeps the per-wheel offsets within four entries.
    const WheelArguments a{arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                           arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4), arg_u32(rdram, ctx, 5) & 3u};
    // Copied before any output is written, so the search and no_ground both work from the original
    // position.
    const float p[3] = {mem_f32(rdram, a.point), mem_f32(rdram, a.point + 4), mem_f32(rdram, a.point + 8)};
    std::uint16_t attribute = 0;
    const std::uint32_t polygon = nearest_surface(rdram, a, p, attribute);
    if (polygon == 0) {
        no_ground(rdram, a, p);
        return;
    }
    const std::uint16_t word = mem_u16(rdram, polygon + tp::kVertexCount);
    // Uses the height from before refinement. The record has one such field for all its wheels, so
    // the last wheel to qualify sets it.
    if (mem_f32(rdram, a.out + 4) < kRememberedHeight && (word & kRememberMarks) != 0)
        write_u32(rdram, a.record + race::kSurfacePolygon, polygon);
    const std::uint16_t flags = mem_u16(rdram, polygon + tp::kFlags);
    if ((flags & tp::kTroughContact) != 0) {
        // A polygon with both contact flags takes this branch only. The height is read again
        // afterwards because a.out was passed on for refinement.
        refine_ground_contact(rdram, ctx, routine::vehicle_track_contact, polygon, attribute, a.point, a.out, a.matrix,
                              &kWheelReach);
        if (mem_f32(rdram, a.out + 4) < kWheelFloor) {
            no_ground(rdram, a, p);
            return;
        }
    } else if ((flags & tp::kWarpedContact) != 0) {
        refine_ground_contact(rdram, ctx, routine::vehicle_wheel_contact, polygon, attribute, a.point, a.out, a.matrix,
                              nullptr);
    }
    const std::uint32_t kind = flags & tp::kKindMask;
    // For flags 0x8350 the second code is 3 and the surface code 5; bit 15 is set, so the second
    // is stored as 0xFFFD, which is -3 in 16 bits.
    const std::uint16_t second = (flags >> 8) & 0xF;
    write_u32(rdram, a.kind_word, kind);
    write_u16(rdram, a.record + race::kSurfaceCodes + 2 * a.wheel, (flags >> 4) & 0xF);
    write_u16(rdram, a.record + race::kSecondSurfaceCodes + 2 * a.wheel,
              (flags & kNegateSecondValue) != 0 ? static_cast<std::uint16_t>(-second) : second);
    write_u16(rdram, a.record + race::kSurfaceAttributes + 2 * a.wheel,
              (word & kRememberMarks) != 0 ? static_cast<std::uint16_t>(word & kRememberedWordMask) : word);
    // Judged on the height after refinement; both no-ground exits return before this point.
    if (mem_f32(rdram, a.out + 4) < kEventHeight) track_surface_event(rdram, ctx, a.record, kind, false);
}

namespace {

constexpr runtime::GuestFunctionRow kWheelSurfaceRows[] = {
    {routine::vehicle_wheel_surface_update, vehicle_wheel_surface_update, 0},
};

}  // namespace

runtime::GuestFunctionRows wheel_surface_rows() { return kWheelSurfaceRows; }

}  // namespace game
