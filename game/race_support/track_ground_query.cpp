// The ground queries decide what a vehicle, an object or a camera stands on. A point is over a
// polygon when, in the polygon's own frame, it lies inside the outline (or within a small
// tolerance of the first edge it fails) and its height lies in the caller's window. The grid
// query looks only at the polygons of the cell under the point and keeps the one nearest in
// height; over empty ground it tries three neighbouring spots a unit away before it gives up,
// and the point stays where the last try left it, as the callers expect.
//
// Indices taken from the track data are checked against the header's counts and a cell list
// against the 35 entries its buffer holds, so a damaged block gives "no ground" with one fault
// record rather than a read outside the block.
#include "game/race_support/track_ground_query.h"

#include <array>
#include <cmath>

#include "game/core_services/vector_math.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_list_decoders.h"
#include "game/system_services/track/track_regions.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace tp = track_polygon;

// Finds the ground under a point by putting it through a chain of narrowing steps. The grid query
// floors x and z, asks the region tree for the cell, decodes that cell's list, drops unsuitable
// polygons and runs the polygon test on the rest. The winner's height, matrix and attribute then
// feed an optional curved-surface refinement, and the point is moved onto the surface along the
// matrix's middle row. Results pass through guest memory at the caller's addresses, so the
// refinement must finish before the projection reads them. The last functions adapt guest
// registers to the same code.
constexpr std::uint32_t kCornerCapacity = 15;
constexpr std::uint32_t kCellCapacity = 35;
// Serves three purposes: the highest height the grid query accepts, the starting value of its
// nearest-height search, and the limit handed to the trough refinement.
constexpr float kQueryReach = 250.0f;
// Heights are the point's own height over the surface, so a negative one means the point is below
// it. The test excludes this bound: -19.9 passes and -20 does not.
constexpr float kQueryFloor = -20.0f;
constexpr float kCurvedDropLimit = -5.0f;
// The grid query passes over both of these kinds, while the polygon test gives them an extra check
// when the caller supplies a second point.
constexpr std::uint16_t kKindRampA = 5;
constexpr std::uint16_t kKindRampB = 6;

// A position in the polygon's plane. The y of the local frame is the height and plays no part in
// the outline tests.
struct Corner {
    float x, z;
};

// The fraction is added upward even when the whole part is negative: high -1 with fraction 24
// gives (-32 + 24) / 32 = -0.25. The mask drops the neighbouring fields the caller's shifts leave
// in.
float coordinate(std::int16_t high, std::uint32_t fraction) {
    return static_cast<float>(static_cast<std::int32_t>(high) * 32 + static_cast<std::int32_t>(fraction & 0x1Fu)) *
           0.03125f;
}

// Only the sign matters to the outline tests. Zero means the point lies on the edge's line, which
// counts as inside because they look for a value below zero.
float cross(Corner a, Corner b) { return a.x * b.z - a.z * b.x; }

// Whether `q` lies nearer than the tolerance at `limit` to the segment from the origin to `e`.
bool near_edge(const std::uint8_t* rdram, Corner e, Corner q, std::uint32_t limit) {
    // Position of the foot of the perpendicular along the edge, 0 at its start and 1 at its end.
    // An edge of zero length gives NaN here, which fails both comparisons below and the final one,
    // so such an edge is never near.
    const float t = (e.x * q.x + e.z * q.z) / (e.x * e.x + e.z * e.z);
    Corner nearest;
    if (t < 0.0f)
        nearest = {mem_f32(rdram, kSoundOrigin), mem_f32(rdram, kSoundOrigin + 8)};
    else if (t > 1.0f)
        nearest = e;
    else
        nearest = {t * e.x, t * e.z};
    const float dx = nearest.x - q.x;
    const float dz = nearest.z - q.z;
    // The distance is left squared, so the value stored at `limit` is a squared tolerance too.
    return dx * dx + dz * dz < mem_f32(rdram, limit);
}

}  // namespace

std::array<float, 3> track_point_coordinates(const std::uint8_t* rdram, std::uint32_t point) {
    // One halfword holds all three fractions: x in bits 10 to 14, y in 5 to 9, z in 0 to 4. With
    // 0x4210 each field is 16, which adds 0.5 to each coordinate.
    const std::uint16_t low = mem_u16(rdram, point + 6);
    return {coordinate(mem_s16(rdram, point), low >> 10u), coordinate(mem_s16(rdram, point + 2), low >> 5u),
            coordinate(mem_s16(rdram, point + 4), low)};
}

std::array<float, 3> frame_rows_times(const float m[9], const std::array<float, 3>& v) {
    std::array<float, 3> out;
    // The brackets fix the order of the additions; another order can round differently in single
    // precision.
    for (int i = 0; i < 3; ++i) out[i] = (v[0] * m[3 * i] + v[1] * m[3 * i + 1]) + v[2] * m[3 * i + 2];
    return out;
}

std::uint32_t ground_candidate(const std::uint8_t* rdram, const TrackLayout& track, std::uint16_t index,
                               std::uint32_t node, TrackWalkFaults& faults) {
    // The index must be checked before it is scaled into an address. `node` serves only to say in
    // the record where the bad index came from.
    if (index >= track.polygon_count) {
        faults.note("polygon index outside the polygons", node);
        return 0;
    }
    const std::uint32_t polygon = track.polygons + kTrackPolygonBytes * index;
    const std::uint16_t kind = mem_u16(rdram, polygon + tp::kFlags) & tp::kKindMask;
    return kind == kKindRampA || kind == kKindRampB || kind == tp::kKindNeverCollides ? 0 : polygon;
}

// The routine answers through guest memory at `out` and `matrix`, so a caller must read its values
// back from there afterwards. A null `limit` means the argument is not passed at all, rather than
// passed as zero.
void refine_ground_contact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t contact_routine,
                           std::uint32_t polygon, std::uint16_t attribute, std::uint32_t point, std::uint32_t out,
                           std::uint32_t matrix, const float* limit) {
    runtime::GuestCall call(rdram, ctx);
    call.u32(polygon).u32(attribute).u32(point).u32(out).u32(matrix);
    if (limit != nullptr) call.f32(*limit);
    call.call(contact_routine);
}

std::int16_t ground_floor(float value) {
    // Truncation alone would round negatives up. For -2.5, `whole` is -2, which differs, so -3.5
    // is truncated to -3; -3.0 equals its truncation and stays -3.
    const std::int32_t whole = runtime::guest_convert_to_s32(value, GuestRoundingMode::TowardZero);
    if (value < 0.0f && static_cast<float>(whole) != value)
        return static_cast<std::int16_t>(runtime::guest_convert_to_s32(value - 1.0f, GuestRoundingMode::TowardZero));
    return static_cast<std::int16_t>(whole);
}

int ground_polygon_test(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t polygon,
                        const GroundTestInput& input, GroundTestOutput& output, TrackWalkFaults& faults) {
    // The mask caps the count at 15, exactly what the index buffer holds, so the decoder cannot be
    // asked for more than fits.
    const std::uint32_t n = mem_u16(rdram, polygon + tp::kVertexCount) & 0x0Fu;
    output.corner_count = n;
    std::array<std::uint16_t, kCornerCapacity> indices{};
    std::uint32_t written = 0;
    const std::uint32_t list = track.vertex_lists + mem_u16(rdram, polygon + tp::kVertexList);
    if (!decode_vertex_list(rdram, list, static_cast<std::int32_t>(n), indices, written, output.attribute)) {
        faults.note("corner list outside RAM", list);
        return 0;
    }
    // Unpacked before the corner checks, so the matrix is filled in even when those reject the
    // polygon.
    unpack_fixed14(rdram, polygon + tp::kMatrix, output.matrix);
    // The outline tests read corner 1 and corner n - 1, so fewer than two would index wrongly.
    if (written < 2 || written != n) {
        faults.note("polygon with fewer than two corners", polygon);
        return 0;
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        if (indices[k] >= track.vertex_count) {
            faults.note("corner index outside the points", polygon);
            return 0;
        }
    }
    const auto point_at = [&](std::uint32_t k) { return track.vertices + kTrackVertexBytes * indices[k]; };
    // Corner 0 is the origin of the polygon's frame and the only corner taken in track space.
    const std::array<float, 3> origin = track_point_coordinates(rdram, point_at(0));
    std::array<float, 3> d;
    for (int k = 0; k < 3; ++k) d[k] = input.point[k] - origin[k];
    float* const l = output.local;
    const std::array<float, 3> local = frame_rows_times(output.matrix, d);
    for (int k = 0; k < 3; ++k) l[k] = local[k];
    if (l[1] <= input.lower || l[1] > input.upper) return 0;
    // The corners after the first are used as stored, with neither the origin subtracted nor the
    // matrix applied. The data must therefore hold them in the polygon's own frame, relative to
    // corner 0.
    const auto corner = [&](std::uint32_t k) {
        const std::array<float, 3> c = track_point_coordinates(rdram, point_at(k));
        return Corner{c[0], c[2]};
    };
    const Corner q{l[0], l[2]};
    int result = 1;
    // The first edge the point lies outside of decides: within the tolerance the point still
    // counts (as an edge hit), beyond it there is no hit.
    const auto fails = [&](Corner e, Corner r, std::uint32_t limit) {
        if (!near_edge(rdram, e, r, limit)) return true;
        result = -1;
        return false;
    };
    const Corner last = corner(n - 1);
    const Corner first = corner(1);
    // The two edges meeting at corner 0 come first, as they need no shift. With corners (0,0),
    // (4,0), (4,4), (0,4) and q = (5,2), both pass with 20 and 8. The loop's first edge is then e
    // = (0,4) with r = (1,2), whose cross is -4: q is outside and one unit away, so the tolerance
    // decides.
    if (cross(q, last) < 0.0f) {
        if (fails(last, q, kGroundEdgeLimits)) return 0;
    } else if (cross(first, q) < 0.0f) {
        if (fails(first, q, kGroundEdgeLimits + 4)) return 0;
    } else {
        Corner previous = first;
        for (std::uint32_t k = 2; k < n; ++k) {
            const Corner next = corner(k);
            const Corner e{next.x - previous.x, next.z - previous.z};
            const Corner r{q.x - previous.x, q.z - previous.z};
            if (cross(e, r) < 0.0f) {
                // All edges that do not touch corner 0 share this third tolerance; the last and
                // first edges have one each.
                if (fails(e, r, kGroundEdgeLimits + 8)) return 0;
                break;
            }
            previous = next;
        }
    }
    output.over = true;
    if (input.second != nullptr) {
        const std::uint16_t kind = mem_u16(rdram, polygon + tp::kFlags) & tp::kKindMask;
        if (kind == kKindRampA || kind == kKindRampB) {
            for (int k = 0; k < 3; ++k) d[k] = input.second[k] - origin[k];
            const std::array<float, 3> l2 = frame_rows_times(output.matrix, d);
            // A ramp counts only when the second point is strictly higher above it than the first
            // and not below the stored minimum.
            if (l[1] >= l2[1] || l2[1] < mem_f32(rdram, kGroundSecondPointMin)) return 0;
        }
    }
    return result;
}

std::uint32_t ground_cell_polygons(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t node,
                                   std::uint32_t quadrant, std::int32_t preferred, std::uint16_t* out,
                                   std::uint32_t capacity, TrackWalkFaults& faults) {
    // List offsets are 17 bits wide: the quadrant's halfword gives the low 16 and the upper half
    // of the mask byte holds the top bit of each quadrant. Quadrant 2 with halfword 0x0010 and
    // mask 0x40 gives 0x10010. Only a full zero means no list.
    const std::uint32_t entry =
        mem_u16(rdram, node + track_region::kQuadrants + 2 * quadrant) |
        (static_cast<std::uint32_t>(mem_u8(rdram, node + track_region::kMask) >> (4 + quadrant) & 1u) << 16);
    if (entry == 0) return 0;
    const std::uint32_t at = track.cell_lists + entry;
    if (runtime::guest_ram_bytes_from(at) < 1) {
        faults.note("cell list outside RAM", at);
        return 0;
    }
    std::uint32_t count = mem_u8(rdram, at);
    if (count > capacity) {
        faults.note("cell list longer than its buffer", at);
        // A list that is too long is cut, not refused, so its first polygons still take part.
        count = capacity;
    }
    if (!decode_cell_list(rdram, at + 1, static_cast<std::int32_t>(count), preferred, std::span(out, count))) {
        faults.note("cell list outside RAM", at);
        return 0;
    }
    return count;
}

std::uint32_t guest_track_grid_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t point,
                                     std::uint32_t projected, std::uint32_t matrix) {
    const TrackLayout track = track_layout(rdram);
    TrackWalkFaults faults;
    // The shifts of the three retries: x + 1, then back and z + 1, then z - 2.
    constexpr float kRetryShift[3][2] = {{1.0f, 0.0f}, {-1.0f, 1.0f}, {0.0f, -2.0f}};
    for (int retry = 0;; ++retry) {
        // Read afresh on each pass, because a failed pass has moved the point in guest memory.
        // Starting from (10, 20) the four passes look at (10, 20), (11, 20), (10, 21) and (10,
        // 19).
        float p[3] = {mem_f32(rdram, point), mem_f32(rdram, point + 4), mem_f32(rdram, point + 8)};
        const TrackCell cell = track_region_find(rdram, track, 0, ground_floor(p[0]), ground_floor(p[2]), faults);
        std::array<std::uint16_t, kCellCapacity> list{};
        const std::uint32_t count = cell.node == 0 ? 0
                                                   : ground_cell_polygons(rdram, track, cell.node, cell.quadrant, -1,
                                                                          list.data(), kCellCapacity, faults);
        float best = kQueryReach;
        float height = 0.0f;
        std::uint32_t found = 0;
        std::uint16_t attribute = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t polygon = ground_candidate(rdram, track, list[i], cell.node, faults);
            if (polygon == 0) continue;
            GroundTestOutput out;
            // Only 0 is skipped, so an edge hit of -1 competes on equal terms with a full hit.
            if (ground_polygon_test(rdram, track, polygon, {p, kQueryReach, kQueryFloor, nullptr}, out, faults) == 0)
                continue;
            // The strict comparison keeps the earlier of two equally near polygons, and it also
            // turns away a height of exactly 250 or a NaN.
            if (!(std::fabs(out.local[1]) < best)) continue;
            best = std::fabs(out.local[1]);
            height = out.local[1];
            found = polygon;
            attribute = out.attribute;
            // Written at each improvement, so the guest buffers end up holding the winner's
            // values, which the refinement is given.
            for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, projected + 4 * k, out.local[k]);
            for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, matrix + 4 * k, out.matrix[k]);
        }
        if (found != 0) {
            const std::uint16_t flags = mem_u16(rdram, found + tp::kFlags);
            bool keep = true;
            if ((flags & tp::kTroughContact) != 0) {
                refine_ground_contact(rdram, ctx, routine::vehicle_track_contact, found, attribute, point, projected,
                                      matrix, &kQueryReach);
                // The refinement may have changed the height, so the stored one replaces the flat
                // test's before the drop check and the projection.
                height = mem_f32(rdram, projected + 4);
                // A rejected trough ends this pass: the query goes on to the next shifted spot,
                // not to the next nearest polygon of the same cell.
                keep = !(height < kCurvedDropLimit);
            } else if ((flags & tp::kWarpedContact) != 0) {
                refine_ground_contact(rdram, ctx, routine::vehicle_wheel_contact, found, attribute, point, projected,
                                      matrix, nullptr);
                // The projection scales the middle row by the height, so the row must have unit
                // length or the point would land off the surface.
                for (std::uint32_t row = 0; row < 3; ++row) guest_vec3_normalize_in_place(rdram, matrix + 12 * row);
            }
            if (keep) {
                // Steps back along the middle row by the height: 3 above a level surface with row
                // (0, 1, 0) takes y from 10 to 7. The row is read from guest memory to include
                // what the refinement did.
                for (std::uint32_t k = 0; k < 3; ++k)
                    write_f32(rdram, projected + 4 * k, p[k] + -height * mem_f32(rdram, matrix + 12 + 4 * k));
                return found;
            }
        }
        if (retry == 3) return 0;
        write_f32(rdram, point, p[0] + kRetryShift[retry][0]);
        write_f32(rdram, point + 8, p[2] + kRetryShift[retry][1]);
    }
}

// Inputs are copied out of guest memory before anything is written, so an output overlapping a
// point cannot disturb the test.
void track_ground_polygon_test(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto reg = [&](int r) { return runtime::guest_address(ctx->r[r]); };
    const std::uint32_t point = reg(runtime::kS2);
    const std::uint32_t second = reg(runtime::kS6);
    const std::uint32_t limit = reg(runtime::kFp);
    float p[3], s[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        p[k] = mem_f32(rdram, point + 4 * k);
        if (second != 0) s[k] = mem_f32(rdram, second + 4 * k);
    }
    const GroundTestInput input{p, mem_f32(rdram, limit), runtime::fpr_float(*ctx, 20), second != 0 ? s : nullptr};
    GroundTestOutput out;
    int result;
    {
        TrackWalkFaults faults;
        result = ground_polygon_test(rdram, track_layout(rdram), reg(runtime::kS4), input, out, faults);
    }
    // Stored whatever the result. A test that stops at the corner list leaves matrix and local
    // point at their initial zeros, and these overwrite the guest's buffers.
    runtime::write_u16(rdram, reg(runtime::kS5), out.attribute);
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, reg(runtime::kS7) + 4 * k, out.matrix[k]);
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, reg(runtime::kS0) + 4 * k, out.local[k]);
    // The height is stored once the point is over the polygon, even when the second point then
    // rejects it.
    if (out.over) write_f32(rdram, limit, out.local[1]);
    ctx->r[runtime::kS1] = out.corner_count;
    // Sign extension keeps the edge hit's -1 negative across the whole register.
    ctx->r[runtime::kS3] = runtime::sign_extend(static_cast<std::uint32_t>(result));
    runtime::return_s32(ctx, result);
}

void track_grid_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_track_grid_query(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                                    arg_u32(rdram, ctx, 2)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTrackGroundQueryRows[] = {
    {routine::track_ground_polygon_test, track_ground_polygon_test, 0},
    {routine::track_grid_query, track_grid_query, 0},
};

}  // namespace

runtime::GuestFunctionRows track_ground_query_rows() { return kTrackGroundQueryRows; }

}  // namespace game
