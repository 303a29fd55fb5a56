// The trace walks the region tree's cells along the segment's ground projection, from the start
// point's cell toward the end point's, and tests the polygons each cell lists. A hit counts in a
// cell only when its point lies inside that cell, which is what makes the first cell with a hit
// hold the nearest one: polygons spanning several cells are listed in each. Each counted hit
// shortens the segment, so a later polygon must be hit nearer. A polygon is crossed when the
// segment goes from its front (its normal's side) to its back through the inside of its edges;
// with a graze radius, a crossing just outside the first failing edge still counts.
//
// Track data is followed with checks: indices are held to the header's counts, a cell's list to
// the 35 entries and a polygon to the 15 vertices the trace keeps, and the walk to a step budget
// and to making progress, so damaged data ends the trace as "no hit" with one fault record
// rather than a stray access or a hang. Valid tracks never meet these checks.
#include "game/system_services/track/segment_trace.h"

#include <array>
#include <cmath>

#include "game/core_services/vector_math.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "game/system_services/track/track_list_decoders.h"
#include "game/system_services/track/track_regions.h"
#include "game/system_services/track/track_section_contact.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace tp = track_polygon;

// A longer list is cut to its first 35 entries, with a fault noted, and the trace goes on.
constexpr std::size_t kCellListCapacity = 35;
// Matches the largest value the four count bits of a polygon can hold, so a masked count cannot
// overrun the index or corner arrays.
constexpr std::size_t kPolygonVertexCapacity = 15;
// Handed only to the trough contact routine; the warped one takes no limit.
constexpr float kContactLimit = 250.0f;

struct Point2 {
    float x, z;
};

// Each coordinate is a signed 16-bit whole part plus a five-bit fraction in 1/32 steps; the three
// fractions share the halfword at offset 6, x highest and z lowest. The fraction is added upward
// for negative values too: whole -3 with fraction 8 gives (-96 + 8) / 32 = -2.75. The sums stay
// below 2^24 in size, so the floats are exact.
std::array<float, 3> decode_vertex(const std::uint8_t* rdram, std::uint32_t vertex) {
    const std::uint16_t low = mem_u16(rdram, vertex + 6);
    const auto coordinate = [&](std::uint32_t field, std::uint32_t shift) {
        return static_cast<float>(static_cast<std::int32_t>(mem_s16(rdram, vertex + field)) * 32 +
                                  static_cast<std::int32_t>((low >> shift) & 0x1Fu)) /
               32.0f;
    };
    return {coordinate(0, 10), coordinate(2, 5), coordinate(4, 0)};
}

// Dots v with each matrix row, which turns a world offset into the polygon's own axes. `out` must
// not be the same array as `v`, since out[0] is written before v[0] is read for the next row. The
// grouping fixes the order of the float additions and so the rounding.
void apply_rows(const float m[9], const float v[3], float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = (v[0] * m[3 * i] + v[1] * m[3 * i + 1]) + v[2] * m[3 * i + 2];
}

// The nearest point of the edge from the origin to `edge` seen from `q`, as a vector from q.
bool closest_on_edge(const std::uint8_t* rdram, Point2 edge, Point2 q, float limit, float out[3]) {
    // t is the position of q's projection along the edge, 0 at its start and 1 at its end. For
    // edge (10, 0) and q (4, 3), t is 0.4, the nearest point (4, 0) and the result (0, 0, -3).
    const float t = (q.x * edge.x + q.z * edge.z) / (edge.x * edge.x + edge.z * edge.z);
    Point2 nearest;
    // Below 0 the nearest point is read from guest memory at kSoundOrigin, so the result there
    // follows what those words hold.
    if (t < 0.0f)
        nearest = {mem_f32(rdram, kSoundOrigin), mem_f32(rdram, kSoundOrigin + 8)};
    else if (t > 1.0f)
        nearest = edge;
    else
        nearest = {t * edge.x, t * edge.z};
    out[0] = nearest.x - q.x;
    out[1] = 0.0f;
    out[2] = nearest.z - q.z;
    // `limit` is a squared distance, and a point exactly at it is not near. The negated comparison
    // makes a NaN distance count as near.
    return !(out[0] * out[0] + out[2] * out[2] >= limit);
}

// Works in the polygon's frame: y is the distance from its plane, x and z lie in it. The matrix is
// unpacked before the first early return, so callers get it even when the result is 0; `point` is
// set only for a nonzero result.
PolygonHit polygon_hit(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t polygon, const float start[3],
                       const float end[3], bool graze, float radius_squared, TrackWalkFaults& faults) {
    PolygonHit hit;
    unpack_fixed14(rdram, polygon + tp::kMatrix, hit.matrix);
    // The bits above the low four carry surface flags and must not reach the count.
    const std::int32_t count = mem_u16(rdram, polygon + tp::kVertexCount) & 0x0F;
    std::array<std::uint16_t, kPolygonVertexCapacity> indices{};
    std::uint32_t written = 0;
    const std::uint32_t list = track.vertex_lists + mem_u16(rdram, polygon + tp::kVertexList);
    if (!decode_vertex_list(rdram, list, count, indices, written, hit.surface)) {
        faults.note("vertex list outside RAM", list);
        return hit;
    }
    // The edge tests below use corner `written - 1` and corner 1, so two vertices are the least
    // they can work with.
    if (written < 2) {
        faults.note("polygon with fewer than two vertices", polygon);
        return hit;
    }
    // All indices are checked before the first vertex is read, so a bad one anywhere in the list
    // rejects the whole polygon.
    for (std::uint32_t k = 0; k < written; ++k) {
        if (indices[k] >= track.vertex_count) {
            faults.note("vertex index outside the vertices", polygon);
            return hit;
        }
    }
    const auto vertex = [&](std::uint32_t k) { return track.vertices + kTrackVertexBytes * indices[k]; };
    const std::array<float, 3> origin = decode_vertex(rdram, vertex(0));
    float d[3];
    float ls[3];
    float le[3];
    for (int k = 0; k < 3; ++k) d[k] = start[k] - origin[k];
    apply_rows(hit.matrix, d, ls);
    // A start behind the plane cannot cross from front to back. A start exactly on the plane goes
    // on, as does an end exactly on it below.
    if (ls[1] < 0.0f) return hit;
    for (int k = 0; k < 3; ++k) d[k] = end[k] - origin[k];
    apply_rows(hit.matrix, d, le);
    if (le[1] > 0.0f) return hit;
    const float delta[3] = {le[0] - ls[0], le[1] - ls[1], le[2] - ls[2]};
    float c[3] = {ls[0], ls[1], ls[2]};
    // After the two sign tests delta[1] can be zero only when both ends lie in the plane; the
    // crossing then stays at the start and no division happens. Otherwise, with heights 6 and -2,
    // delta is -8 and f is -0.75, so c lies three quarters of the way along, at height 0.
    if (delta[1] < 0.0f) {
        const float f = ls[1] / delta[1];
        for (int k = 0; k < 3; ++k) c[k] = ls[k] - delta[k] * f;
    }
    // Only vertex 0 is a world position. The others are stored relative to it and already in the
    // polygon's axes, so their x and z are used without applying the matrix.
    std::array<Point2, kPolygonVertexCapacity> corners{};
    corners[0] = {0.0f, 0.0f};
    for (std::uint32_t k = 1; k < written; ++k) {
        const std::array<float, 3> v = decode_vertex(rdram, vertex(k));
        corners[k] = {v[0], v[2]};
    }
    // The cross product is zero or positive on the inner side, so a crossing exactly on an edge is
    // inside. For the edge from (0, 0) to (10, 0), the point (5, 3) gives 30 and passes, while (5,
    // -3) gives -30 and fails.
    const auto outside = [&](Point2 a, Point2 b) {
        return !((b.x - a.x) * (c[2] - a.z) - (b.z - a.z) * (c[0] - a.x) >= 0.0f);
    };
    int result = 1;
    // Leaves the result at 1 while edges pass. The first failing edge settles it as -1 or 0, and
    // hit.graze is measured from that edge.
    const auto edge_fails = [&](std::uint32_t from, std::uint32_t to) {
        if (!outside(corners[from], corners[to])) return false;
        const Point2 a = corners[from];
        const Point2 b = corners[to];
        result =
            graze && closest_on_edge(rdram, {b.x - a.x, b.z - a.z}, {c[0] - a.x, c[2] - a.z}, radius_squared, hit.graze)
                ? -1
                : 0;
        return true;
    };
    // The order matters, because a crossing beyond two edges near a corner is judged for grazing
    // by the first one alone. With four corners the edges go 3-0, 0-1, 1-2, 2-3, and testing stops
    // at the first failure.
    bool failed = edge_fails(written - 1, 0) || edge_fails(0, 1);
    for (std::uint32_t k = 1; !failed && k + 1 < written; ++k) failed = edge_fails(k, k + 1);
    if (result == 0) return hit;
    // The world point: the crossing as a row vector times the matrix, plus the origin.
    for (int j = 0; j < 3; ++j)
        hit.point[j] = ((hit.matrix[j] * c[0] + hit.matrix[3 + j] * c[1]) + hit.matrix[6 + j] * c[2]) + origin[j];
    hit.result = result;
    return hit;
}

// Floor of a coordinate as the trace takes it: a negative value that is not whole is lowered by
// one before it is truncated.
std::int32_t floor_coordinate(float value) {
    const std::int32_t whole = runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
    // -2.5 truncates to -2, which differs, so -3.5 is truncated to give -3. -2.0 is already whole
    // and stays -2; lowering it would pick the wrong cell at a boundary.
    if (value < 0.0f && static_cast<float>(whole) != value)
        return runtime::guest_convert_to_s32(value - 1.0f, runtime::GuestRoundingMode::TowardZero);
    return whole;
}

// The tree's bounds are signed 16-bit, so the lookup uses the low 16 bits: 32768 would be looked
// up as -32768. A result whose node is 0 means no cell covers the point.
TrackCell cell_at(const std::uint8_t* rdram, const TrackLayout& track, std::int32_t x, std::int32_t z,
                  TrackWalkFaults& faults) {
    return track_region_find(rdram, track, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(z), faults);
}

// `found` says x and z name a point in the next cell; `computed` says `exit` was filled. With only
// `computed` set, the trace can still move to the exit and try the same cell again.
struct Step {
    bool found = false;
    bool computed = false;
    float exit[3] = {};
    std::int32_t x = 0;
    std::int32_t z = 0;
};

// Where the rest of the segment leaves the cell and which cell it enters there.
Step step_out(const TrackCellBounds& b, const float current[3], const float end[3]) {
    Step s;
    const float d[3] = {end[0] - current[0], end[1] - current[1], end[2] - current[2]};
    const auto exit_at = [&](float t, int axis, float boundary) {
        for (int k = 0; k < 3; ++k) s.exit[k] = current[k] + d[k] * t;
        // Stored exactly, since the interpolated value could round to just beside the boundary and
        // spoil later comparisons.
        s.exit[axis] = boundary;
        s.computed = true;
    };
    if (d[0] < 0.0f || d[0] > 0.0f) {
        const float boundary = static_cast<float>(d[0] < 0.0f ? b.x_lo : b.x_hi);
        exit_at((boundary - current[0]) / d[0], 0, boundary);
        // Upper bounds are exclusive and lower ones inclusive, so x_hi already belongs to the
        // neighbour, while going down the neighbour starts at x_lo - 1.
        s.x = d[0] < 0.0f ? b.x_lo - 1 : b.x_hi;
        const float z = s.exit[2];
        s.found = true;
        // An exit exactly through a corner while z falls must enter the row below that corner,
        // hence z_lo - 1 or z_hi - 1. With z rising or level, the floor of the corner's z already
        // names the right row.
        if (z == static_cast<float>(b.z_lo) && d[2] < 0.0f)
            s.z = b.z_lo - 1;
        else if (z == static_cast<float>(b.z_hi) && d[2] < 0.0f)
            s.z = b.z_hi - 1;
        else if (static_cast<float>(b.z_lo) <= z && z <= static_cast<float>(b.z_hi))
            s.z = floor_coordinate(z);
        else
            s.found = false;
        if (s.found) return s;
    }
    if (d[2] < 0.0f || d[2] > 0.0f) {
        const float boundary = static_cast<float>(d[2] < 0.0f ? b.z_lo : b.z_hi);
        exit_at((boundary - current[2]) / d[2], 2, boundary);
        s.z = d[2] < 0.0f ? b.z_lo - 1 : b.z_hi;
        const float x = s.exit[0];
        s.found = true;
        if (x == static_cast<float>(b.x_lo) && d[0] < 0.0f)
            s.x = b.x_lo - 1;
        else if (x == static_cast<float>(b.x_hi) && d[0] < 0.0f)
            s.x = b.x_hi - 1;
        else if (static_cast<float>(b.x_lo) <= x && x <= static_cast<float>(b.x_hi))
            s.x = floor_coordinate(x);
        else
            s.found = false;
    }
    return s;
}

// Half-open like the cells themselves, so a point on a shared side is counted in one of the two
// cells and not in both.
bool inside(const TrackCellBounds& b, const float p[3]) {
    return static_cast<float>(b.x_lo) <= p[0] && p[0] < static_cast<float>(b.x_hi) &&
           static_cast<float>(b.z_lo) <= p[2] && p[2] < static_cast<float>(b.z_hi);
}

// A `polygon` of 0 means no hit, and the other fields then hold nothing useful.
struct TraceHit {
    std::uint32_t polygon = 0;
    std::uint16_t surface = 0;
    float point[3] = {};
    float matrix[9] = {};
};

// `end` is both input and output: it is moved to the hit point, so callers pass a copy when they
// need the original.
TraceHit trace(const std::uint8_t* rdram, const TrackLayout& track, const float start[3], float end[3],
               float radius_squared, std::uint32_t ignored_kind, TrackWalkFaults& faults) {
    TraceHit hit;
    TrackCell cell = cell_at(rdram, track, floor_coordinate(start[0]), floor_coordinate(start[2]), faults);
    if (cell.node == 0) return hit;
    // Looked up once from the original end. That stays valid because `end` moves only on a hit,
    // and a hit returns before the walk leaves the cell.
    const TrackCell end_cell = cell_at(rdram, track, floor_coordinate(end[0]), floor_coordinate(end[2]), faults);
    float current[3] = {start[0], start[1], start[2]};
    // A straight segment crosses each cell once; a few extra steps cover the re-examinations of
    // a cell the walk cannot leave by a side.
    const std::uint32_t budget = 4 * track.region_count + 16;
    // A node has four quadrants, so 4 * region_count covers every distinct cell; 50 nodes give a
    // budget of 216.
    for (std::uint32_t steps = 0;; ++steps) {
        if (steps > budget) {
            faults.note("trace step budget spent", cell.node);
            return {};
        }
        const TrackCellBounds b = track_cell_bounds(rdram, cell);
        const std::uint32_t q = cell.quadrant;
        // List offsets are 17 bits wide: the low 16 come from the quadrant's halfword and the top
        // one from mask bit 4 + q. For quadrant 2, halfword 0x0010 and mask 0x40 give 0x10010.
        // Offset 0 stands for a cell without a list.
        const std::uint32_t slot =
            mem_u16(rdram, cell.node + track_region::kQuadrants + 2 * q) |
            (static_cast<std::uint32_t>(mem_u8(rdram, cell.node + track_region::kMask) >> (4 + q) & 1u) << 16);
        if (slot != 0) {
            std::array<std::uint16_t, kCellListCapacity> list{};
            const std::uint32_t at = track.cell_lists + slot;
            std::uint32_t count = runtime::guest_ram_bytes_from(at) >= 1 ? mem_u8(rdram, at) : 0;
            if (count > kCellListCapacity) {
                faults.note("cell list longer than 35", at);
                count = kCellListCapacity;
            }
            const std::span<std::uint16_t> used(list.data(), count);
            if (!decode_cell_list(rdram, at + 1, static_cast<std::int32_t>(count), -1, used)) {
                faults.note("cell list outside RAM", at);
                return {};
            }
            for (const std::uint16_t index : used) {
                // Only this entry is skipped and the rest of the list is still tested, whereas an
                // unreadable list ends the trace.
                if (index >= track.polygon_count) {
                    faults.note("polygon index outside the polygons", at);
                    continue;
                }
                const std::uint32_t polygon = track.polygons + kTrackPolygonBytes * index;
                const std::uint32_t kind = mem_u16(rdram, polygon + tp::kFlags) & tp::kKindMask;
                if (kind == tp::kKindNeverCollides || kind == ignored_kind) continue;
                // Starts from `current`, the point where the walk entered this cell, not from the
                // original start. Grazing is switched on here, but a radius of 0 disables it in
                // effect, as no squared distance is below 0.
                const PolygonHit h = polygon_hit(rdram, track, polygon, current, end, true, radius_squared, faults);
                if (h.result == 0 || !inside(b, h.point)) continue;
                // Moving `end` straight away makes the remaining polygons compete against this
                // hit. One crossed at the very same point can still pass and replace it, since an
                // end on the plane is accepted.
                for (int k = 0; k < 3; ++k) end[k] = h.point[k];
                for (int k = 0; k < 9; ++k) hit.matrix[k] = h.matrix[k];
                for (int k = 0; k < 3; ++k) hit.point[k] = h.point[k];
                hit.polygon = polygon;
                hit.surface = h.surface;
            }
        }
        // Checked only after the whole list, because a later entry of the same cell may be nearer.
        if (hit.polygon != 0) return hit;
        if (cell.node == end_cell.node && cell.quadrant == end_cell.quadrant) return hit;
        const Step s = step_out(b, current, end);
        if (!s.found) {
            // No neighbour was found, but an exit that differs from the current point is still
            // progress, so the same cell is examined again from there.
            const bool moves =
                s.computed && (s.exit[0] != current[0] || s.exit[1] != current[1] || s.exit[2] != current[2]);
            if (!moves) {
                faults.note("trace revisits a cell without progress", cell.node);
                return {};
            }
            for (int k = 0; k < 3; ++k) current[k] = s.exit[k];
            continue;
        }
        const TrackCell next = cell_at(rdram, track, s.x, s.z, faults);
        // The segment has left the tree, which is an ordinary miss and notes no fault.
        if (next.node == 0) return hit;
        // Landing in the same cell is allowed as long as the point moved; the step budget bounds
        // such repeats.
        if (next.node == cell.node && next.quadrant == cell.quadrant && s.exit[0] == current[0] &&
            s.exit[1] == current[1] && s.exit[2] == current[2]) {
            faults.note("trace revisits a cell without progress", cell.node);
            return {};
        }
        for (int k = 0; k < 3; ++k) current[k] = s.exit[k];
        cell = next;
    }
}

}  // namespace

// Reads the track layout afresh on each call, and any fault is reported when `faults` goes out of
// scope at the return.
PolygonHit test_track_polygon(const std::uint8_t* rdram, std::uint32_t polygon, const float start[3],
                              const float end[3], bool graze, float radius_squared) {
    TrackWalkFaults faults;
    return polygon_hit(rdram, track_layout(rdram), polygon, start, end, graze, radius_squared, faults);
}

// Traces on local copies, so guest memory at `end` and `matrix` stays untouched when nothing is
// hit. On a hit both are written before the contact step, which is given those same addresses.
std::uint32_t guest_vehicle_collide_track(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t start,
                                          std::uint32_t end, std::uint32_t matrix, float radius, bool resolve,
                                          std::uint32_t ignored_kind) {
    const TrackLayout track = track_layout(rdram);
    float from[3];
    float to[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        from[k] = mem_f32(rdram, start + 4 * k);
        to[k] = mem_f32(rdram, end + 4 * k);
    }
    TraceHit hit;
    {
        // The inner scope ends the fault collector here, so its record is printed before any
        // contact routine runs.
        TrackWalkFaults faults;
        hit = trace(rdram, track, from, to, radius * radius, ignored_kind, faults);
    }
    if (hit.polygon == 0) return 0;
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, end + 4 * k, hit.point[k]);
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, matrix + 4 * k, hit.matrix[k]);
    if (!resolve) return hit.polygon;
    const std::uint16_t flags = mem_u16(rdram, hit.polygon + tp::kFlags);
    if ((flags & (tp::kTroughContact | tp::kWarpedContact)) == 0) return hit.polygon;
    // Room for one three-float vector that both contact routines are given; its contents are not
    // read afterwards.
    runtime::GuestStackFrame scratch(ctx, 12);
    // The trough flag wins when a polygon carries both. Only the warped branch normalizes the
    // matrix rows, which lie 12 bytes apart.
    if ((flags & tp::kTroughContact) != 0) {
        guest_vehicle_track_contact(rdram, hit.surface, end, scratch.address(), matrix, kContactLimit);
    } else {
        guest_vehicle_wheel_contact(rdram, hit.surface, end, scratch.address(), matrix);
        for (std::uint32_t row = 0; row < 3; ++row) guest_vec3_normalize_in_place(rdram, matrix + 12 * row);
    }
    return hit.polygon;
}

// The vector is written whether or not it is within the limit. All inputs are read first, so `out`
// may overlap the edge or the point.
void segment_closest_point(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t edge = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 2);
    float v[3];
    const bool near =
        closest_on_edge(rdram, {mem_f32(rdram, edge), mem_f32(rdram, edge + 8)},
                        {mem_f32(rdram, point), mem_f32(rdram, point + 8)}, runtime::fpr_float(*ctx, 18), v);
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, out + 4 * k, v[k]);
    runtime::return_u32(ctx, near ? 1u : 0u);
}

void track_polygon_test(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto reg = [&](int r) { return guest_address(ctx->r[r]); };
    float start[3];
    float end[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        start[k] = mem_f32(rdram, reg(runtime::kS1) + 4 * k);
        end[k] = mem_f32(rdram, reg(runtime::kS2) + 4 * k);
    }
    // Any value of zero or below, taken as signed, turns grazing on; 1 turns it off.
    const bool graze = static_cast<std::int32_t>(reg(runtime::kS6)) <= 0;
    TrackWalkFaults faults;
    const PolygonHit hit = polygon_hit(rdram, track_layout(rdram), reg(runtime::kA3), start, end, graze,
                                       runtime::fpr_float(*ctx, 24), faults);
    // Matrix and surface are written for every result, even 0, while the graze vector and hit
    // point keep their old contents unless the result calls for them.
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, reg(runtime::kFp) + 4 * k, hit.matrix[k]);
    runtime::write_u16(rdram, reg(runtime::kS5), hit.surface);
    if (hit.result == -1)
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, reg(runtime::kS7) + 4 * k, hit.graze[k]);
    if (hit.result != 0)
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, reg(runtime::kS3) + 4 * k, hit.point[k]);
    runtime::return_s32(ctx, hit.result);
}

// The radius arrives as raw float bits in an integer argument and must not be converted as a
// number. Any nonzero fifth argument asks for the contact step.
void vehicle_collide_track(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_vehicle_collide_track(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                                         arg_u32(rdram, ctx, 2), runtime::arg_f32_bits(rdram, ctx, 3),
                                                         arg_u32(rdram, ctx, 4) != 0, arg_u32(rdram, ctx, 5)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSegmentTraceRows[] = {
    {routine::segment_closest_point, segment_closest_point, 0},
    {routine::track_polygon_test, track_polygon_test, 0},
    {routine::vehicle_collide_track, vehicle_collide_track, 0},
};

}  // namespace

// The section's list of row lists calls this, which is how the three routines above become part of
// it.
runtime::GuestFunctionRows segment_trace_rows() { return kSegmentTraceRows; }

}  // namespace game
