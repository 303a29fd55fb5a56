// A vehicle is tested as a box: four points at its corners and four more below them along its
// up axis. A box edge that crosses a polygon's plane inside the polygon's outline is a contact;
// its depth is how far the edge reaches past the plane before it leaves the outline. Only
// corners moving into the surface count, so a vehicle already leaving a wall is not pulled back.
// When two polygons hold contacts in one pass, the shallower is resolved first and the other is
// tested again from the moved vehicle.
//
// Polygons flagged for the trough contact are handled corner by corner in a second pass with the
// curved contact. Each polygon is marked while a pass runs so that one listed in two cells is
// tested once; the marks are cleared before the call ends. Re-testing after a response is
// bounded, so two surfaces pushing a vehicle back and forth cannot recurse without end.
#include "game/race_support/vehicle_track_collision.h"

#include <array>
#include <cmath>

#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/track_ground_query.h"
#include "game/race_support/track_surface_events.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/segment_trace.h"
#include "game/system_services/track/track_list_decoders.h"
#include "game/system_services/track/track_regions.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace tc = track_contact;
namespace tp = track_polygon;

using Vec3 = std::array<float, 3>;

// The vehicle's four corners; box points 0 to 3 sit at them, 4 to 7 are derived below them.
constexpr std::uint32_t kCorners = 4;
constexpr std::uint32_t kBoxPoints = 8;
// Room for one cell's polygon indices. A call can touch one cell per corner, so the combined list
// holds 4 * 35 = 140.
constexpr std::uint32_t kCellCapacity = 35;
// Matches the 4-bit vertex count read from a polygon, whose largest value is 15, so arrays of this
// size hold every count.
constexpr std::uint32_t kCornerCapacity = 15;
constexpr std::uint32_t kRetestDepthLimit = 16;
constexpr float kCurvedReach = 250.0f;
// Lowest height below a curved surface that still counts as a contact in the second pass.
constexpr float kCurvedFloor = -5.0f;
constexpr float kRampBoxDepth = -3.0f;
constexpr float kDeepBoxDepth = -4.5f;
constexpr float kShallowBoxDepth = -0.5f;
constexpr float kSideImpulseLimit = 4000.0f;
constexpr std::int32_t kNoContactSurface = 8;
// Bit set in the polygon's own flags, which live in the shared track data, so it must be cleared
// again before the call returns.
constexpr std::uint16_t kVisited = 0x4000;
constexpr std::uint32_t kContactFlag = 0x100000;
constexpr float kProbeRadius = 0.5f;
constexpr std::uint32_t kProbeIgnoredKind = 6;
constexpr float kProbeStep = 0.25f;

bool ramp(std::uint16_t flags) {
    const std::uint16_t kind = flags & tp::kKindMask;
    return kind == 5 || kind == 6;
}

Vec3 read_vec(const std::uint8_t* rdram, std::uint32_t at) {
    return {mem_f32(rdram, at), mem_f32(rdram, at + 4), mem_f32(rdram, at + 8)};
}

void write_vec(std::uint8_t* rdram, std::uint32_t at, const Vec3& v) {
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, at + 4 * k, v[k]);
}

// The rows weighted by the components (out of the matrix's frame).
Vec3 columns_times(const float m[9], const Vec3& v) {
    // Multiplies by the transpose of m. For a rotation matrix this undoes frame_rows_times with
    // the same m.
    Vec3 out;
    for (int j = 0; j < 3; ++j) out[j] = (m[j] * v[0] + m[3 + j] * v[1]) + m[6 + j] * v[2];
    return out;
}

void read_matrix(const std::uint8_t* rdram, std::uint32_t at, float m[9]) {
    for (std::uint32_t k = 0; k < 9; ++k) m[k] = mem_f32(rdram, at + 4 * k);
}

// Maps a box point (0 to 7) to the corner (0 to 3) it belongs to, through a table in game memory.
// The masks keep both the table index and the result in range.
std::uint32_t box_corner(const std::uint8_t* rdram, std::uint32_t box_point) {
    return mem_u8(rdram, kBoxPointCorners + (box_point & 7u)) & 3u;
}

Vec3 corner(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t c) {
    return read_vec(rdram, r + race::kCornerPoints + 12 * c);
}

Vec3 previous_corner(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t c) {
    return read_vec(rdram, r + race::kPreviousCorners + 12 * c);
}

// The corner's motion since the last step, in the frame of `m`.
Vec3 corner_motion(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t c, const float m[9]) {
    // Component 1 of the result runs along the polygon's normal when `m` is a polygon matrix:
    // negative means moving into the surface. A push moves the current corners but not the
    // previous ones, so a corner that moved by -2 and was pushed by 3 reads +1 and no longer
    // counts for that surface.
    const Vec3 now = corner(rdram, r, c);
    const Vec3 before = previous_corner(rdram, r, c);
    return frame_rows_times(m, {now[0] - before[0], now[1] - before[1], now[2] - before[2]});
}

void add_to(std::uint8_t* rdram, std::uint32_t at, const Vec3& v) {
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, at + 4 * k, mem_f32(rdram, at + 4 * k) + v[k]);
}

// The sign tells on which side of direction a the vector b lies; zero means they are parallel.
float cross(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

}  // namespace

// Answers the contact recorded at `s`: moves the vehicle out along the polygon's normal by the
// depth, then adds an impulse at the touching corner. The record must hold a polygon, since its
// flags are read to pick the friction.
void guest_vehicle_polygon_response(std::uint8_t* rdram, std::uint32_t r, std::uint32_t s) {
    float m[9];
    read_matrix(rdram, s + tc::kMatrix, m);
    const float depth = mem_f32(rdram, s + tc::kDepth);
    const Vec3 push{m[3] * depth, m[4] * depth, m[5] * depth};
    // Position, published position, corners and wheel points are all stored in track coordinates,
    // so each takes the same push; missing one would leave the vehicle's points out of step with
    // each other.
    add_to(rdram, r + race::kPosition, push);
    add_to(rdram, r + race::kPublishedPosition, push);
    for (std::uint32_t k = 0; k < kCorners; ++k) add_to(rdram, r + race::kCornerPoints + 12 * k, push);
    for (std::uint32_t k = 0; k < kCorners; ++k) add_to(rdram, r + race::kWheelPoints + 12 * k, push);

    const std::uint32_t c = box_corner(rdram, mem_u16(rdram, s + tc::kBoxPoint));
    const Vec3 arm = read_vec(rdram, r + race::kCollisionCorners + 12 * c);
    const Vec3 w = read_vec(rdram, r + race::kAngularVelocity);
    const Vec3 lin = read_vec(rdram, r + race::kLinearVelocity);
    // Velocity of the corner in the vehicle's frame: the linear part plus arm x angular velocity.
    const Vec3 v{lin[0] + (arm[1] * w[2] - arm[2] * w[1]), lin[1] + (arm[2] * w[0] - arm[0] * w[2]),
                 lin[2] + (arm[0] * w[1] - arm[1] * w[0])};
    float body[9];
    read_matrix(rdram, r + race::kOrientation, body);
    // Two changes of frame: the body matrix takes the velocity out to track axes, then the
    // polygon's matrix takes it in, so that local[1] is the speed along the normal and local[0]
    // and local[2] are the sliding.
    const Vec3 local = frame_rows_times(m, columns_times(body, v));
    write_u32(rdram, r + race::kFlags, mem_u32(rdram, r + race::kFlags) | kContactFlag);

    const std::uint32_t polygon = mem_u32(rdram, s + tc::kPolygon);
    const std::uint16_t flags = mem_u16(rdram, polygon + tp::kFlags);
    // Mass is a divisor here, so the race record must hold a non-zero value before a contact is
    // answered.
    const float k = mem_f32(rdram, kContactImpulseScale) / mem_f32(rdram, r + race::kMass);
    const float step = mem_f32(rdram, r + race::kInverseStepTime);
    const bool curved = ramp(flags) || (flags & tp::kTroughContact) != 0;
    const float g = k * step * mem_f32(rdram, curved ? kContactFrictionCurved : kContactFrictionFlat);
    const Vec3 axis = read_vec(rdram, r + race::kOrientation + 24);
    // How squarely the vehicle's third axis meets the surface: 1 when it lies along the normal, 0
    // when it runs parallel to the surface. The bounce factor grows or shrinks linearly with it,
    // from e0 at 0 to e0 + e1 at 1.
    const float a = std::fabs((axis[0] * m[3] + axis[1] * m[4]) + axis[2] * m[5]);
    const std::uint32_t bounce =
        mem_u8(rdram, r + race::kDriverKind) == 1 ? kContactBounceComputer : kContactBouncePlayer;
    const float e1 = mem_f32(rdram, bounce);
    const float e0 = mem_f32(rdram, bounce + 4);
    // Each part opposes the corner's velocity: friction scales the two sliding components, bounce
    // the normal one. A corner moving inward has a negative local[1] and so, with a positive
    // bounce factor, is driven outward.
    const Vec3 impulse{-local[0] * g, (e0 + e1 * a) * step * k * -local[1], -local[2] * g};
    // Back through track axes into the vehicle's frame, the reverse of the path taken for the
    // velocity.
    const Vec3 j = frame_rows_times(body, columns_times(m, impulse));
    const std::uint32_t accumulator = r + race::kWheelContactForces + 12 * c;
    // A ramp touched by a corner whose surface kind is 8 gets a reduced response while both j[1]
    // and j[2] stay under the limit: j[2] goes to the whole vehicle's external force, j[0] to the
    // corner, and j[1] is dropped. Otherwise the corner takes the full impulse.
    if (ramp(flags) && runtime::mem_s32(rdram, r + race::kSurfaceKinds + 4 * c) == kNoContactSurface &&
        std::fabs(j[2]) < kSideImpulseLimit && std::fabs(j[1]) < kSideImpulseLimit) {
        write_f32(rdram, r + race::kExternalForce + 8, mem_f32(rdram, r + race::kExternalForce + 8) + j[2]);
        write_f32(rdram, accumulator, mem_f32(rdram, accumulator) + j[0]);
    } else {
        add_to(rdram, accumulator, j);
    }
}

namespace {

// The starting depth of 0 means only a crossing with a positive depth can replace the empty
// contact.
struct BoxContact {
    std::int32_t point = -1;
    std::int32_t edge = 0;
    float depth = 0.0f;
};

// The deepest box edge crossing of `polygon`; point -1 for none. `ended` is set by a kind-3
// polygon, whose crossing puts the vehicle back and records nothing.
BoxContact deepest_crossing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const TrackLayout& track,
                            std::uint32_t r, std::uint32_t polygon, float m[9], bool& ended, TrackWalkFaults& faults) {
    BoxContact best;
    ended = false;
    const std::uint32_t n = mem_u16(rdram, polygon + tp::kVertexCount) & 0x0Fu;
    std::array<std::uint16_t, kCornerCapacity> indices{};
    std::uint32_t written = 0;
    std::uint16_t attribute = 0;
    const std::uint32_t list = track.vertex_lists + mem_u16(rdram, polygon + tp::kVertexList);
    // On failure `m` is still unset, so callers must look at the point before using the matrix.
    if (!decode_vertex_list(rdram, list, static_cast<std::int32_t>(n), indices, written, attribute)) {
        faults.note("corner list outside RAM", list);
        return best;
    }
    unpack_fixed14(rdram, polygon + tp::kMatrix, m);
    // The outline test reads corner 1 and the last corner, so at least two are needed.
    if (written < 2 || written != n) {
        faults.note("polygon with fewer than two corners", polygon);
        return best;
    }
    // All indices are checked before the first point is decoded, because decoding turns them
    // straight into addresses.
    for (std::uint32_t k = 0; k < n; ++k) {
        if (indices[k] >= track.vertex_count) {
            faults.note("corner index outside the points", polygon);
            return best;
        }
    }
    const auto decode = [&](std::uint32_t k) {
        return track_point_coordinates(rdram, track.vertices + kTrackVertexBytes * indices[k]);
    };
    // Corner 0 is the origin of the polygon's frame, so cx[0] and cz[0] count as 0. The later
    // corners are used as decoded, with no origin subtracted and no rotation.
    const Vec3 origin = decode(0);
    std::array<Vec3, kBoxPoints> box{};
    for (std::uint32_t k = 0; k < kCorners; ++k) {
        const Vec3 c = corner(rdram, r, box_corner(rdram, k));
        box[k] = frame_rows_times(m, {c[0] - origin[0], c[1] - origin[1], c[2] - origin[2]});
    }
    const Vec3 axis = read_vec(rdram, r + race::kOrientation + 12);
    const std::uint16_t flags = mem_u16(rdram, polygon + tp::kFlags);
    float f;
    if (ramp(flags)) {
        f = kRampBoxDepth;
    } else {
        // Cosine between the vehicle's up axis and the polygon's normal: near 1 for ground under
        // an upright vehicle, near 0 for an upright wall. Below the threshold the box is 4.5 deep,
        // otherwise only 0.5.
        const float d = (axis[0] * m[3] + axis[1] * m[4]) + axis[2] * m[5];
        f = d < mem_f32(rdram, kBoxDeepFacing) ? kDeepBoxDepth : kShallowBoxDepth;
    }
    const Vec3 u = frame_rows_times(m, axis);
    // f is negative, so these four points lie below the corners along the vehicle's own up axis,
    // not along the polygon's normal.
    for (std::uint32_t k = 0; k < kCorners; ++k)
        for (std::uint32_t i = 0; i < 3; ++i) box[k + 4][i] = box[k][i] + f * u[i];

    std::array<float, kCornerCapacity> cx{}, cz{};
    bool decoded = false;
    const std::uint32_t kind = flags & tp::kKindMask;
    // The edge tables give eight point pairs to test, fewer than the twelve edges of a full box.
    for (std::uint32_t e = 0; e < kBoxPoints; ++e) {
        const std::uint32_t ia = mem_u8(rdram, kBoxEdgeFirst + e) & 7u;
        const std::uint32_t ib = mem_u8(rdram, kBoxEdgeSecond + e) & 7u;
        const Vec3& a = box[ia];
        const Vec3& b = box[ib];
        const float ya = a[1];
        const float yb = b[1];
        // The ends must lie strictly on opposite sides; an end exactly on the plane gives 0 and is
        // no crossing. This also keeps the divisions by yb - ya and yb below away from zero.
        if (!(ya * yb < 0.0f)) continue;
        // The outline is decoded once, at the first edge that crosses the plane, so polygons no
        // edge crosses skip the work.
        if (!decoded) {
            for (std::uint32_t k = 1; k < n; ++k) {
                const Vec3 c = decode(k);
                cx[k] = c[0];
                cz[k] = c[2];
            }
            decoded = true;
        }
        // Fraction of the edge from a to the crossing: ya = 2 and yb = -6 give 2 / 8 = 0.25.
        const float t = std::fabs(ya / (yb - ya));
        const float qx = a[0] + (b[0] - a[0]) * t;
        const float qz = a[2] + (b[2] - a[2]) * t;
        float reach;
        float ex, ez;
        // `reach` is the fraction of the edge below the plane, and (ex, ez) points from the
        // crossing towards the lower end. With ya = 2 and yb = -6, b is the lower end and reach is
        // 0.75.
        if (yb - ya > 0.0f) {
            reach = t;
            ex = a[0] - b[0];
            ez = a[2] - b[2];
        } else {
            reach = 1.0f - t;
            ex = b[0] - a[0];
            ez = b[2] - a[2];
        }
        // The first side is taken to run along the frame's x axis, so cz[1] drops out of this
        // test. The crossing must be on the same side of every outline side, which needs a convex
        // outline with one winding; a point exactly on a side is inside.
        bool inside = !(cx[1] * qz < 0.0f);
        for (std::uint32_t k = 2; inside && k < n; ++k)
            inside = !(cross(cx[k] - cx[k - 1], cz[k] - cz[k - 1], qx - cx[k - 1], qz - cz[k - 1]) < 0.0f);
        if (inside) inside = !(cross(qx, qz, cx[n - 1], cz[n - 1]) < 0.0f);
        if (!inside) continue;
        // Keeps the nearest point ahead at which the edge leaves the outline. If 0.75 of an edge
        // spanning 8 in height is below the plane but a side is met at 0.25, the depth becomes
        // 0.25 * 8 = 2 instead of 6.
        const auto shorten = [&reach](float s) {
            if (0.0f < s && s < reach) reach = s;
        };
        if (ez != 0.0f) shorten(-qz / ez);
        for (std::uint32_t k = 2; k < n; ++k) {
            const float gx = cx[k] - cx[k - 1];
            const float gz = cz[k] - cz[k - 1];
            const float across = cross(gx, gz, ex, ez);
            // Solves for the fraction at which the edge meets this side's line; a zero divisor
            // means the two run parallel and never meet.
            if (across != 0.0f) shorten(-cross(gx, gz, qx - cx[k - 1], qz - cz[k - 1]) / across);
        }
        // The same solution for the closing side, from the last corner back to corner 0.
        const float closing = ez * cx[n - 1] - cz[n - 1] * ex;
        if (closing != 0.0f) shorten(cross(qx, qz, cx[n - 1], cz[n - 1]) / closing);
        // Raised for each edge that crosses inside the outline, before depth and motion are
        // judged, so an event can occur without a contact, and again when the polygon is
        // re-tested.
        track_surface_event(rdram, ctx, r, kind, true);
        if (kind == kSurfaceKindPutBackLoud) {
            ended = true;
            return {};
        }
        const float depth = std::fabs(reach * (yb - ya));
        if (!(depth > best.depth)) continue;
        // Picks the end nearer the plane: ya = 2 and yb = -6 give 2 / 6, below 1, so point ia is
        // recorded.
        const std::uint32_t p = -ya / yb < 1.0f ? ia : ib;
        // `best` changes only after this test, so a deeper crossing at a departing corner does not
        // displace a shallower valid one.
        if (!(corner_motion(rdram, r, box_corner(rdram, p), m)[1] < 0.0f)) continue;
        best = {static_cast<std::int32_t>(p), static_cast<std::int32_t>(e), depth};
    }
    return best;
}

void fill_contact(std::uint8_t* rdram, std::uint32_t s, std::uint32_t polygon, const float m[9], std::int32_t point,
                  std::int32_t edge, float depth) {
    // A non-zero polygon address marks the record as holding a pending contact.
    write_u32(rdram, s + tc::kPolygon, polygon);
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, s + tc::kMatrix + 4 * k, m[k]);
    write_u16(rdram, s + tc::kBoxPoint, static_cast<std::uint16_t>(point));
    write_u16(rdram, s + tc::kBoxEdge, static_cast<std::uint16_t>(edge));
    write_f32(rdram, s + tc::kDepth, depth);
}

// Leaves at most one contact pending in `s`. A first contact is only recorded, not answered, so
// the caller must answer whatever is left once its polygons are done.
void collide_polygon(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const TrackLayout& track, std::uint32_t r,
                     std::uint32_t polygon, std::uint32_t s, std::uint32_t depth_left, TrackWalkFaults& faults) {
    float m[9];
    bool ended = false;
    const BoxContact found = deepest_crossing(rdram, ctx, track, r, polygon, m, ended, faults);
    if (ended || found.point < 0) return;
    const std::uint32_t recorded = mem_u32(rdram, s + tc::kPolygon);
    if (recorded == 0) {
        fill_contact(rdram, s, polygon, m, found.point, found.edge, found.depth);
        return;
    }
    // At the limit the new contact is dropped and the recorded one stays pending.
    if (depth_left == 0) {
        faults.note("contacts re-tested too often", polygon);
        return;
    }
    std::uint32_t again;
    // With a recorded depth of 3 and a new one of 5, the recorded contact is answered and the new
    // polygon re-tested. With 5 recorded and 3 found, the new one overwrites the record and the
    // old polygon is re-tested. Equal depths resolve the new one first.
    if (found.depth > mem_f32(rdram, s + tc::kDepth)) {
        again = polygon;
    } else {
        fill_contact(rdram, s, polygon, m, found.point, found.edge, found.depth);
        again = recorded;
    }
    guest_vehicle_polygon_response(rdram, r, s);
    // Must be cleared before the re-test; otherwise a contact found there would be weighed against
    // one already answered.
    write_u32(rdram, s + tc::kPolygon, 0);
    collide_polygon(rdram, ctx, track, r, again, s, depth_left - 1, faults);
}

struct CellKey {
    std::uint32_t node, quadrant;
};

}  // namespace

void guest_vehicles_track_collision(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t r) {
    const TrackLayout track = track_layout(rdram);
    TrackWalkFaults faults;
    // The contact record and a 12-byte point live on the guest stack because the response and the
    // curved contact take them by guest address.
    runtime::GuestStackFrame frame(ctx, tc::kSize + 12);
    const std::uint32_t s = frame.address();
    const std::uint32_t local = frame.address(tc::kSize);
    for (std::uint32_t k = 0; k < tc::kSize; k += 4) write_u32(rdram, s + k, mem_u32(rdram, kTrackContactTemplate + k));

    std::array<CellKey, kCorners> cells{};
    std::uint32_t cell_count = 0;
    for (std::uint32_t k = 0; k < kCorners; ++k) {
        const Vec3 c = corner(rdram, r, k);
        std::uint32_t start = mem_u32(rdram, r + race::kRegionNodes + 4 * k);
        // The stored node is only a starting hint for the search; one that is not a region is
        // replaced by 0.
        if (start != 0 && !track.is_region(start)) start = 0;
        const TrackCell cell = track_region_find(rdram, track, start, ground_floor(c[0]), ground_floor(c[2]), faults);
        if (cell.node == 0) continue;
        // Corners often share a cell; listing each cell once avoids decoding its polygons again.
        bool listed = false;
        for (std::uint32_t i = 0; i < cell_count; ++i)
            listed = listed || (cells[i].node == cell.node && cells[i].quadrant == cell.quadrant);
        if (!listed) cells[cell_count++] = {cell.node, cell.quadrant};
    }

    std::array<std::uint16_t, kCorners * kCellCapacity> indices{};
    std::uint32_t index_count = 0;
    const auto polygon_at = [&](std::uint16_t index) { return track.polygons + kTrackPolygonBytes * index; };
    for (std::uint32_t i = 0; i < cell_count; ++i) {
        const std::uint32_t first = index_count;
        index_count += ground_cell_polygons(rdram, track, cells[i].node, cells[i].quadrant, 0,
                                            indices.data() + index_count, kCellCapacity, faults);
        for (std::uint32_t j = first; j < index_count; ++j) {
            if (indices[j] >= track.polygon_count) {
                faults.note("polygon index outside the polygons", cells[i].node);
                // Removes a bad index by moving the last one into its place and looking at the
                // same slot again: 5, 999, 7 becomes 5, 7. At j = 0 the decrement wraps and the
                // loop's increment brings it back to 0. The second pass relies on this, as it uses
                // the indices unchecked.
                indices[j] = indices[index_count - 1];
                --index_count;
                --j;
                continue;
            }
            const std::uint32_t polygon = polygon_at(indices[j]);
            if (polygon == mem_u32(rdram, s + tc::kPolygon)) continue;
            const std::uint16_t flags = mem_u16(rdram, polygon + tp::kFlags);
            if ((flags & (kVisited | tp::kTroughContact)) != 0 || (flags & tp::kKindMask) == tp::kKindNeverCollides)
                continue;
            collide_polygon(rdram, ctx, track, r, polygon, s, kRetestDepthLimit, faults);
            // The flags are read again and the mark is set only after the test. Skipped polygons
            // get no mark here.
            write_u16(rdram, polygon + tp::kFlags, mem_u16(rdram, polygon + tp::kFlags) | kVisited);
        }
    }
    // Answers the last pending contact before the curved pass, so that pass starts from the moved
    // corners.
    if (mem_u32(rdram, s + tc::kPolygon) != 0) guest_vehicle_polygon_response(rdram, r, s);

    for (std::uint32_t i = 0; i < index_count; ++i) {
        const std::uint32_t polygon = polygon_at(indices[i]);
        const std::uint16_t flags = mem_u16(rdram, polygon + tp::kFlags);
        // Runs for every gathered polygon, ahead of the trough check, so no mark outlives the
        // call.
        write_u16(rdram, polygon + tp::kFlags, static_cast<std::uint16_t>(flags & ~kVisited));
        if ((flags & tp::kTroughContact) == 0) continue;
        for (std::uint32_t box = 0; box < kCorners; ++box) {
            const std::uint32_t c = box_corner(rdram, box);
            // Read afresh for each corner, since a response to the previous one has moved them
            // all.
            const Vec3 now = corner(rdram, r, c);
            const Vec3 before = previous_corner(rdram, r, c);
            GroundTestOutput out;
            if (ground_polygon_test(rdram, track, polygon, {now.data(), kCurvedReach, kCurvedFloor, before.data()}, out,
                                    faults) == 0)
                continue;
            for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, s + tc::kMatrix + 4 * k, out.matrix[k]);
            write_vec(rdram, local, {out.local[0], out.local[1], out.local[2]});
            constexpr float kNoLimit = 0.0f;
            refine_ground_contact(rdram, ctx, routine::vehicle_track_contact, polygon, out.attribute,
                                  r + race::kCornerPoints + 12 * box, local, s + tc::kMatrix, &kNoLimit);
            // Height and matrix are read back from guest memory, not from `out`, so whatever the
            // refinement wrote there is used.
            const float h = mem_f32(rdram, local + 4);
            // A height of -2 is a contact of depth 2; a corner on or above the surface, or more
            // than 5 below it, is ignored.
            if (!(kCurvedFloor <= h && h < 0.0f)) continue;
            float m[9];
            read_matrix(rdram, s + tc::kMatrix, m);
            if (!(corner_motion(rdram, r, c, m)[1] < 0.0f)) continue;
            // Curved contacts are answered at once, without being weighed against another, so
            // overwriting the record loses nothing pending.
            write_u32(rdram, s + tc::kPolygon, polygon);
            write_u16(rdram, s + tc::kBoxPoint, static_cast<std::uint16_t>(box));
            write_u16(rdram, s + tc::kBoxEdge, static_cast<std::uint16_t>(box));
            write_f32(rdram, s + tc::kDepth, -h);
            guest_vehicle_polygon_response(rdram, r, s);
        }
    }
    // Must come last: the motion tests above need the corners of the previous step. Copying after
    // all pushes makes the next step measure motion from the corrected place.
    for (std::uint32_t k = 0; k < 3 * kCorners; ++k)
        write_f32(rdram, r + race::kPreviousCorners + 4 * k, mem_f32(rdram, r + race::kCornerPoints + 4 * k));
}

void vehicles_track_collision(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_vehicles_track_collision(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
}

// Takes the race record, the polygon and the contact record. It neither reads nor sets the visited
// mark, and a first contact stays pending in the record for the caller to answer.
void vehicle_polygon_collide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    TrackWalkFaults faults;
    collide_polygon(rdram, ctx, track_layout(rdram), arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                    arg_u32(rdram, ctx, 2), kRetestDepthLimit, faults);
}

void vehicle_polygon_response(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The race record and contact record arrive in s1 and s2, not in the argument registers.
    guest_vehicle_polygon_response(rdram, runtime::guest_address(ctx->r[runtime::kS1]),
                                   runtime::guest_address(ctx->r[runtime::kS2]));
}

// Traces between target and eye and, on a hit, moves the eye a quarter unit towards the target.
// The outcome shows only in the eye vector; the return value is 0 either way.
void track_segment_probe(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t eye = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t target = runtime::arg_u32(rdram, ctx, 1);
    runtime::GuestStackFrame work(ctx, 48);
    if (guest_vehicle_collide_track(rdram, ctx, target, eye, work.address(), kProbeRadius, true, kProbeIgnoredKind) !=
        0) {
        // The trace is given the start of the work area; the last 12 of its 48 bytes hold the
        // direction, which is normalised in guest memory.
        const std::uint32_t d = work.address(36);
        const Vec3 a = read_vec(rdram, eye);
        const Vec3 b = read_vec(rdram, target);
        write_vec(rdram, d, {b[0] - a[0], b[1] - a[1], b[2] - a[2]});
        guest_vec3_normalize_in_place(rdram, d);
        const Vec3 u = read_vec(rdram, d);
        // With the eye at (0, 0, 0) and the target at (10, 0, 0), the eye becomes (0.25, 0, 0).
        write_vec(rdram, eye, {a[0] + kProbeStep * u[0], a[1] + kProbeStep * u[1], a[2] + kProbeStep * u[2]});
    }
    runtime::return_u32(ctx, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleTrackCollisionRows[] = {
    {routine::vehicle_polygon_response, vehicle_polygon_response, 0},
    {routine::vehicle_polygon_collide, vehicle_polygon_collide, 0},
    {routine::vehicles_track_collision, vehicles_track_collision, 0},
    {routine::track_segment_probe, track_segment_probe, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_track_collision_rows() { return kVehicleTrackCollisionRows; }

}  // namespace game
