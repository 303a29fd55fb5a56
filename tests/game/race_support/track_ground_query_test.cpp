// The ground under a point: the grid query and the wheel's ground contact against a reference
// written here in double precision, which tests every polygon the point's cell lists (the
// point in the polygon's frame, the height window, the convex outline and the segment distance
// of the first failing edge), on 100,000 seeded points of the 2,000-polygon synthetic track.
// Cases the two precisions cannot agree on (within a hair of an edge, a limit or a tie) are
// counted, not compared. A hand-made track shows the edge table: edges and corners, the band,
// the limits 250, -20 and -5, ties, the retries and empty cells; the polygon test is also
// driven through its registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/track_ground_query.h"
#include "game/race_support/track_surface_events.h"
#include "game/race_support/wheel_surface.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/game/race_support/ground_fixture.h"
#include "tests/game/race_support/small_track.h"
#include "tests/game/system_services/track_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {
namespace {

using test_support::TrackGeometry;
using test_support::TrackPolygonValues;

// The margin, in track units, inside which a double-precision verdict is not held against the
// game's single precision. It is applied to heights, to signed distances from an edge, to band
// limits and to ties between two polygons.
constexpr double kHair = 2e-3;

// What one polygon says about a point, in double precision.
struct PolygonVerdict {
    int result = 0;  // 1 inside, -1 within the band of the first failing edge, 0 none
    double height = 0;
    // Set beside the result, not instead of it: a verdict of 0 can be unsure too, and the callers
    // decide whether that matters.
    bool unsure = false;
};

// The height window is open below and closed above: a height equal to `lower` is rejected, one
// equal to `upper` is kept. Height and unsure are filled in even when the window rejects the
// point, as grid_reference reads both for rejected polygons.
PolygonVerdict judge(const TrackPolygonValues& p, const Vec3f& point, double upper, double lower) {
    PolygonVerdict v;
    double l[3] = {};
    // Projects the offset from the origin on the three rows. l[0] and l[2] are the coordinates in
    // the plane that the corners use, and l[1] is the signed height along the middle row, the
    // normal.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) l[r] += (point[k] - p.origin[k]) * p.rows[3 * r + k];
    v.height = l[1];
    // Has to come before the window's early return, so that a point a hair outside a limit is
    // marked as well as one a hair inside.
    v.unsure = std::fabs(l[1] - lower) < kHair || std::fabs(l[1] - upper) < kHair;
    if (l[1] <= lower || l[1] > upper) return v;
    const auto& c = p.corners;
    const std::size_t n = c.size();
    // Whether the point lies outside the edge from `from` to `to`; if so the verdict is the band
    // test of that edge (the limits are those the tests store).
    const auto fails = [&](std::array<double, 2> from, std::array<double, 2> to, double limit) {
        // The cross product divided by the edge length is the signed distance from the edge's
        // line, positive inside. For the edge (0, 0) to (16, 0) it comes to qz: a point at z = 3
        // gives 3 and passes, one at z = -0.25 gives -0.25 and fails. The two corners must differ,
        // as len is a divisor.
        const double ex = to[0] - from[0], ez = to[1] - from[1];
        const double qx = l[0] - from[0], qz = l[2] - from[1];
        const double len = std::hypot(ex, ez);
        const double side = (ex * qz - ez * qx) / len;
        if (std::fabs(side) < kHair) v.unsure = true;
        if (side >= 0) return false;
        // Clamping t keeps the nearest point on the segment. Past an end the distance is therefore
        // measured to the corner, not to the endless line.
        const double t = std::clamp((qx * ex + qz * ez) / (len * len), 0.0, 1.0);
        const double dist = std::hypot(t * ex - qx, t * ez - qz);
        // The limit is a squared distance: 0.16 would mean a band 0.4 wide. The hair is a plain
        // distance, so the root is taken here, while the verdict below compares squares.
        if (std::fabs(dist - std::sqrt(limit)) < kHair) v.unsure = true;
        v.result = dist * dist < limit ? -1 : 0;
        return true;
    };
    // The game's order: the closing edge, the first edge, then the others; the first failing
    // edge decides.
    v.result = 1;
    // The || stops at the first failing edge, and that edge has already written the result. A
    // point off a corner can fail two edges, and the earlier one settles it even if the later one
    // has the wider band.
    if (fails(c[n - 1], c[0], kEdgeLimits[0]) || fails(c[0], c[1], kEdgeLimits[1])) return v;
    // With four corners this tests 1 to 2 and 2 to 3, after 3 to 0 and 0 to 1 above. With two
    // corners it does not run: the closing edge and the first edge are then the same segment in
    // opposite directions.
    for (std::size_t k = 2; k < n; ++k)
        if (fails(c[k - 1], c[k], kEdgeLimits[2])) return v;
    return v;
}

// The polygons each cell lists: those whose footprint, widened by the margin, touches it. Worked
// out once per cell, as every point of a cell gets the same list.
class ListedPolygons {
public:
    // Fills lists_ in step with cells_, so that one index serves both. The cells must belong to
    // the same track, because the lists hold indices into its polygons.
    ListedPolygons(const TrackGeometry& track, std::vector<test_support::TrackCellValues> cells)
        : cells_(std::move(cells)) {
        for (const auto& cell : cells_) {
            // Added before any polygon is tested, so a cell that lists nothing still has its own
            // empty entry and the later cells keep their index.
            std::vector<std::size_t>& out = lists_.emplace_back();
            for (std::size_t i = 0; i < track.polygons.size(); ++i) {
                // The footprint is ordered x low, x high, z low, z high. With the margin of 1, a
                // footprint ending at x = 7 still touches a cell starting at 8, while one starting
                // at x = 9 does not touch a cell ending at 8.
                const auto& f = track.polygons[i].footprint;
                if (f[1] + 1.0 < cell.x_lo || f[0] - 1.0 >= cell.x_hi || f[3] + 1.0 < cell.z_lo ||
                    f[2] - 1.0 >= cell.z_hi)
                    continue;
                out.push_back(i);
            }
        }
    }

    // The list of the cell that holds the point (x, z); none outside every cell.
    const std::vector<std::size_t>& at(double x, double z) const {
        // Floored rather than truncated: x = -0.5 becomes -1 and falls in the cell that ends at 0,
        // where truncation would put it in the cell that starts there.
        const double fx = std::floor(x), fz = std::floor(z);
        for (std::size_t n = 0; n < cells_.size(); ++n) {
            const auto& cell = cells_[n];
            if (cell.x_lo <= fx && fx < cell.x_hi && cell.z_lo <= fz && fz < cell.z_hi) return lists_[n];
        }
        return none_;
    }

private:
    std::vector<test_support::TrackCellValues> cells_;
    std::vector<std::vector<std::size_t>> lists_;
    // Stays empty. It gives at() something to return by reference for a point outside the cells.
    std::vector<std::size_t> none_;
};

// The kind is the low four bits of the flags. Both references pass over these three kinds before
// judging the outline, so such a polygon can neither win nor make a point unsure.
bool skipped_kind(const TrackPolygonValues& p) {
    const int kind = p.flags & 15;
    return kind == 5 || kind == 6 || kind == 15;
}

// The polygon is an index into the track's polygons, with -1 for no ground. The height is signed,
// negative when the point lies below the plane, and means nothing while the polygon is -1.
struct GroundExpectation {
    int polygon = -1;
    double height = 0;
    Vec3f point{};  // the query point after the retries
    bool unsure = false;
    bool curved = false;  // resolved by a section contact: not compared
};

// Takes the nearest listed polygon by absolute height, and on a miss moves the point and tries
// again, four tries in all. The point is a copy, since the retries shift it.
GroundExpectation grid_reference(const TrackGeometry& track, const ListedPolygons& listed, Vec3f p) {
    GroundExpectation e;
    // The shifts add up: from the start the tries stand at x + 1, then z + 1, then z - 1. They are
    // added in float because the test compares the final point exactly. A query that finds nothing
    // leaves the point at z - 1.
    const float shifts[3][2] = {{1, 0}, {-1, 1}, {0, -2}};
    for (int retry = 0;; ++retry) {
        // Starts afresh for each try, whereas e.unsure carries over: a doubtful miss on one try
        // puts the later tries in doubt, as the game may have stopped there.
        double best = 250.0;
        for (const std::size_t i : listed.at(p[0], p[2])) {
            const TrackPolygonValues& poly = track.polygons[i];
            if (skipped_kind(poly)) continue;
            const PolygonVerdict v = judge(poly, p, 250.0, -20.0);
            if (v.result == 0) {
                // A doubtful rejection counts only if the polygon could have beaten the best so
                // far. One at height 9 changes nothing once a polygon at height 2 is held.
                e.unsure = e.unsure || (v.unsure && std::fabs(v.height) < best + kHair);
                continue;
            }
            const double h = std::fabs(v.height);
            if (std::fabs(h - best) < kHair || v.unsure) e.unsure = true;
            // A polygon has to be strictly nearer to replace the best, so one at exactly 250 never
            // counts although the window in judge admits it.
            if (h < best) {
                best = h;
                e.polygon = static_cast<int>(i);
                e.height = v.height;
            }
        }
        if (e.polygon >= 0) {
            e.curved = (track.polygons[static_cast<std::size_t>(e.polygon)].flags & 0x3000) != 0;
            e.point = p;
            return e;
        }
        // Must come before the shift, as there are three shifts and retry 3 would read past them.
        if (retry == 3) {
            e.point = p;
            return e;
        }
        p[0] += shifts[retry][0];
        p[2] += shifts[retry][1];
    }
}

// Differs from the grid reference in three ways: the floor is -5, there are no retries, and the
// smallest signed height wins instead of the nearest. With surfaces at heights 2 and -4 the wheel
// takes -4, where the grid query takes 2.
GroundExpectation wheel_reference(const TrackGeometry& track, const ListedPolygons& listed, const Vec3f& p) {
    GroundExpectation e;
    double best = 250.0;
    for (const std::size_t i : listed.at(p[0], p[2])) {
        const TrackPolygonValues& poly = track.polygons[i];
        if (skipped_kind(poly)) continue;
        const PolygonVerdict v = judge(poly, p, 250.0, -5.0);
        // Stricter than in the grid reference: one doubtful polygon in the list is enough to leave
        // the point out, even if it could not have won.
        if (v.unsure) e.unsure = true;
        if (v.result == 0) continue;
        if (std::fabs(v.height - best) < kHair) e.unsure = true;
        if (v.height < best) {
            best = v.height;
            e.polygon = static_cast<int>(i);
            e.height = v.height;
        }
    }
    if (e.polygon >= 0) e.curved = (track.polygons[static_cast<std::size_t>(e.polygon)].flags & 0x3000) != 0;
    return e;
}

// Points anywhere, and points near a polygon's outline at heights around its plane.
struct PointMaker {
    const TrackGeometry& track;
    std::mt19937 rng;
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    Vec3f next() {
        // Half the points fall anywhere on the map. The rest are placed by a polygon, because few
        // random points would come near an outline or a height limit.
        if (rng() % 2 == 0)
            return {static_cast<float>(uniform(-511.9, 511.9)), static_cast<float>(uniform(-60, 60)),
                    static_cast<float>(uniform(-511.9, 511.9))};
        const TrackPolygonValues& p = track.polygons[rng() % track.polygons.size()];
        // A mean of the corners with random positive weights always lies within a convex outline,
        // in the polygon's own coordinates.
        double x = 0, z = 0, total = 0;
        for (const auto& c : p.corners) {
            const double w = uniform(0, 1);
            x += w * c[0];
            z += w * c[1];
            total += w;
        }
        // Scales about the polygon's origin. Factors above 1 can carry a point across the outline,
        // which exercises the bands as well as the inside.
        const double grow = uniform(0.8, 1.25);
        x = x / total * grow;
        z = z / total * grow;
        // The range reaches past both lower limits, -20 for the grid query and -5 for the wheel.
        const double y = uniform(-25, 30);
        Vec3f out;
        // The reverse of the projection in judge: the rows are used as axes, so y is the height
        // above the plane that judge should find again.
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<float>(p.origin[k] + x * p.rows[k] + y * p.rows[3 + k] + z * p.rows[6 + k]);
        out[0] = std::clamp(out[0], -511.9f, 511.9f);
        out[2] = std::clamp(out[2], -511.9f, 511.9f);
        return out;
    }
};

class GroundOnTheSyntheticTrack : public testing::Test {
protected:
    // Built once and shared by the tests of this fixture, with a fixed seed so that the polygon
    // indices in a failure message mean the same on every run.
    static const TrackGeometry& track() {
        static const TrackGeometry t = test_support::synthetic_track(20261217);
        return t;
    }
    GroundOnTheSyntheticTrack() {
        register_ground_rows();
        m_.bind(track());
        store_ground_constants(m_.rdram());
    }
    // Built from the same track() object that is bound to the machine. The indices in the lists
    // are compared directly with those the game returns.
    static const ListedPolygons& listed() {
        static const ListedPolygons l(track(), test_support::track_cells(track()));
        return l;
    }
    std::uint8_t* rdram() { return m_.rdram(); }

    system_services_test::TrackMachine m_;
};

TEST_F(GroundOnTheSyntheticTrack, TheGridQueryFindsWhatEveryListedPolygonSays) {
    PointMaker maker{track(), std::mt19937(46)};
    int compared = 0, hits = 0, unsure = 0, wrong = 0;
    for (int i = 0; i < 100000; ++i) {
        const Vec3f p = maker.next();
        const GroundExpectation want = grid_reference(track(), listed(), p);
        // Has to be stored again for each point, since the query moves it in place when it
        // retries.
        m_.vec(kPoint, p);
        const std::uint32_t got =
            m_.machine().call().u32(kPoint).u32(kProjected).u32(kMatrixOut).call(game::routine::track_grid_query);
        if (want.unsure || want.curved) {
            ++unsure;
            continue;
        }
        ++compared;
        // The routine returns the address of a polygon record, or 0 for none. The distance from
        // the table's start divided by the record size gives the index the reference uses.
        const int index = got == 0 ? -1 : static_cast<int>((got - m_.polygons()) / game::kTrackPolygonBytes);
        if (index != want.polygon) {
            // Reports the first five mismatches in full and merely counts the rest, so a broken
            // query does not flood the output. The total is checked after the loop.
            if (++wrong <= 5) ADD_FAILURE() << "point " << i << ": query " << index << ", reference " << want.polygon;
            continue;
        }
        const Vec3f moved = m_.vec(kPoint);
        // Checked before misses are skipped, so the point left behind by four failed tries is
        // compared too. Equality is exact because both sides add the same small steps in single
        // precision.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(moved[k], want.point[k]) << "point " << i;
        if (index < 0) continue;
        ++hits;
        const TrackPolygonValues& poly = track().polygons[static_cast<std::size_t>(index)];
        const Vec3f projected = m_.vec(kProjected);
        // The projection is the foot of the perpendicular: the point less its height times the
        // normal, which is row 1.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(projected[k], want.point[k] - want.height * poly.rows[3 + k], 1e-3) << "point " << i;
        for (std::uint32_t k = 0; k < 9; ++k)
            EXPECT_EQ(runtime::mem_f32(rdram(), kMatrixOut + 4 * k), static_cast<float>(poly.rows[k]));
    }
    EXPECT_EQ(wrong, 0);
    // Guards against a test that passes because nearly all points miss and there is little to
    // compare. The limit on unsure points below does the same for points left out.
    EXPECT_GT(hits, compared / 4) << "the points hardly meet the ground";
    EXPECT_LT(unsure, 100000 / 20) << "too many points could not be compared";
}

TEST_F(GroundOnTheSyntheticTrack, TheWheelContactFindsTheLowestSurfaceAboveTheFloor) {
    PointMaker maker{track(), std::mt19937(47)};
    const std::uint32_t r = game::vehicle_race_record(2);
    // A vehicle being respawned: the special surfaces fire no events here.
    runtime::write_u16(rdram(), r + game::race::kRespawnState, 0);
    int compared = 0, hits = 0, wrong = 0;
    for (int i = 0; i < 100000; ++i) {
        const Vec3f p = maker.next();
        const GroundExpectation want = wheel_reference(track(), listed(), p);
        m_.vec(kPoint, p);
        // Goes through the four wheels in turn, so that each wheel's own slot for the last polygon
        // is written and read.
        call_wheel(m_.machine(), r, i % 4);
        if (want.unsure || want.curved) continue;
        ++compared;
        const Vec3f out = m_.vec(kProjected);
        const std::uint32_t last = runtime::mem_u16(rdram(), r + game::race::kGroundPolygons + 2 * (i % 4));
        if (want.polygon < 0) {
            // Without a surface the contact reports a height of the point's y + 200 and a kind of
            // 0. The sum is made in float on both sides, hence the exact comparison.
            EXPECT_EQ(out[1], p[1] + 200.0f) << "point " << i;
            EXPECT_EQ(runtime::mem_u32(rdram(), kKindWord), 0u);
            continue;
        }
        ++hits;
        // A right height on the wrong polygon is a mismatch too. Near ties were left out above, so
        // the polygon is not in doubt here.
        if (std::fabs(out[1] - want.height) > 1e-3 || static_cast<int>(last) != want.polygon) {
            if (++wrong <= 5)
                ADD_FAILURE() << "point " << i << ": height " << out[1] << " on " << last << ", reference "
                              << want.height << " on " << want.polygon;
            continue;
        }
        EXPECT_EQ(runtime::mem_u32(rdram(), kKindWord),
                  track().polygons[static_cast<std::size_t>(want.polygon)].flags & 15u);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(hits, compared / 4);
}

}  // namespace
}  // namespace race_support_test

namespace race_support_test {
namespace {

struct GridCase {
    const char* what;
    Vec3f point;
    int polygon;        // 0 the square, 1 the corner square, -1 none
    Vec3f left;         // the query point afterwards
    float projected_y;  // when found
};

TEST_F(SmallTrackTest, GridQueryEdgeTable) {
    track_.add(square());
    track_.add(corner_square());
    track_.list(1, {0, 1});
    track_.bind(rdram());
    // The square covers 8 to 24 in x and z at height 0, so y is the height. {7.5, 3, 12} is 0.5
    // outside the closing edge, misses, and is found at x = 8.5. {12, 250, 12} misses at all four
    // tries, which end at z = 11.
    const GridCase cases[] = {
        {"inside, above", {12, 3, 12}, 0, {12, 3, 12}, 0},
        {"on an edge line", {8, 3, 12}, 0, {8, 3, 12}, 0},
        {"on a corner", {24, 3, 24}, 0, {24, 3, 24}, 0},
        {"within the closing edge's band", {7.85f, 3, 12}, 0, {7.85f, 3, 12}, 0},
        {"within the first edge's band", {12, 3, 7.75f}, 0, {12, 3, 7.75f}, 0},
        {"within a middle edge's band", {24.35f, 3, 12}, 0, {24.35f, 3, 12}, 0},
        // 0.35 from the first edge: outside its band (0.3), inside a middle edge's (0.4); the
        // third try (z + 1) lands on the square and the point stays there.
        {"beyond the first edge's band", {12, 3, 7.65f}, 0, {12, 3, 8.65f}, 0},
        {"beyond the band, the first retry reaches", {7.5f, 3, 12}, 0, {8.5f, 3, 12}, 0},
        {"249.5 above", {12, 249.5f, 12}, 0, {12, 249.5f, 12}, 0},
        {"exactly 250 above is nothing", {12, 250, 12}, -1, {12, 250, 11}, 0},
        {"above 250", {12, 250.5f, 12}, -1, {12, 250.5f, 11}, 0},
        {"19.5 below, moved up onto the plane", {12, -19.5f, 12}, 0, {12, -19.5f, 12}, 0},
        {"20 below is nothing", {12, -20, 12}, -1, {12, -20, 11}, 0},
        {"an empty cell", {-30, 3, 30}, -1, {-30, 3, 29}, 0},
        {"first retry: x + 1", {-0.5f, 3, 3}, 1, {0.5f, 3, 3}, 0},
        {"third retry: z + 1 after x back", {3, 3, -0.5f}, 1, {3, 3, 0.5f}, 0},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(query(c.point), c.polygon);
        EXPECT_EQ(vec(kPoint), c.left);
        if (c.polygon < 0) continue;
        EXPECT_EQ(vec(kProjected), (Vec3f{c.left[0], c.projected_y, c.left[2]}));
        // The fifth of the nine floats, the y part of the normal: 1 for a level polygon.
        EXPECT_EQ(runtime::mem_f32(rdram(), kMatrixOut + 16), 1.0f);
    }
}

TEST_F(SmallTrackTest, GridQueryKeepsTheNearerOfTwoAndTheFirstDecodedOnATie) {
    SmallPolygon high = square();
    high.origin[1] = 2;
    track_.add(square());  // 0
    track_.add(high);      // 1: at 2
    track_.add(square());  // 2: the same plane as 0
    // Written 0, 1, 2: decoded 2, 1, 0.
    track_.list(1, {0, 1, 2});
    track_.bind(rdram());
    EXPECT_EQ(query({12, 0.9f, 12}), 2) << "0.9 from 0 and 2, 1.1 from 1: the first decoded of the tie";
    // 1.2 above polygons 0 and 2 but 0.8 below polygon 1, which wins because the distance counts
    // without its sign. The point is then moved up to y = 2.
    EXPECT_EQ(query({12, 1.2f, 12}), 1);
    EXPECT_EQ(vec(kProjected), (Vec3f{12, 2, 12}));
}

TEST_F(SmallTrackTest, GridQuerySkipsKindsFiveSixAndFifteen) {
    for (const std::uint16_t kind : {5, 6, 15}) {
        SCOPED_TRACE(kind);
        // A new track for each kind, so that the squares of the earlier kinds are not in the list
        // and index 0 is always the plain one.
        SmallTrack track;
        SmallPolygon skipped = square(kind);
        // At height 1 this square is 0.5 from the query point and the plain one 1.5, so it would
        // win if its kind were not skipped.
        skipped.origin[1] = 1;
        track.add(square());
        track.add(skipped);
        track.list(1, {0, 1});
        track.bind(rdram());
        track_ = track;
        EXPECT_EQ(query({12, 1.5f, 12}), 0);
        EXPECT_EQ(vec(kProjected)[1], 0.0f);
    }
}

TEST_F(SmallTrackTest, ATwoCornerPolygonIsOneEdgeTestedFromBothSides) {
    SmallPolygon edge;
    edge.origin = {8, 0, 8};
    edge.corners = {{16, 0}};  // the segment z = 8, x from 8 to 24
    track_.add(edge);
    track_.list(1, {0});
    track_.bind(rdram());
    EXPECT_EQ(query({12, 1, 8}), 0) << "on the line";
    // The closing edge runs from x = 24 back to 8, so its outside is the side of greater z. The
    // point is 0.15 outside it, and that edge decides.
    EXPECT_EQ(query({12, 1, 8.15f}), 0) << "within the closing edge's band on one side";
    // Here the closing edge passes, and the first edge, running the other way, fails by 0.25.
    EXPECT_EQ(query({12, 1, 7.75f}), 0) << "within the first edge's band on the other";
    // The tries stand at z = 6.2, 6.2, 7.2 and 5.2, so the nearest is still 0.8 from the line.
    EXPECT_EQ(query({12, 1, 6.2f}), -1) << "off the line beyond both bands and the retries";
}

TEST_F(SmallTrackTest, CurvedSurfacesAreRefinedAndAFarOneIsDropped) {
    track_.add(square(0x2000));
    track_.add(square(0x1000));
    track_.list(1, {0});
    track_.list(0, {1});
    track_.bind(rdram());
    // Captured by reference in the fake below, so assigning it later changes what the next contact
    // reports.
    float curved_height = -4.0f;
    calls_.add("trough", game::routine::vehicle_track_contact, 2);
    calls_.on("trough", [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::write_f32(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kA3]) + 4, curved_height);
    });
    EXPECT_EQ(query({12, 3, 12}), 0);
    // The contact's height replaces the plane's: 3 - (-4) gives y = 7.
    EXPECT_EQ(vec(kProjected), (Vec3f{12, 7, 12})) << "the point moved by the contact's height along the normal";
    ASSERT_EQ(calls_.log().size(), 1u);
    // The address appears as a signed decimal, as the recorder prints arguments. 291 is 0x0123,
    // the value the register test below reads back as the polygon's attribute.
    EXPECT_EQ(calls_.log()[0],
              "trough(" + std::to_string(static_cast<std::int32_t>(track_.polygon_address(0))) + ",291)");
    curved_height = -5.5f;
    EXPECT_EQ(query({12, 3, 12}), -1) << "more than 5 below the curved surface: dropped, and the retries too";
    // One call from the first query and four from this one: the first try and three retries all
    // land on the square, and each is dropped.
    EXPECT_EQ(calls_.log().size(), 5u);

    // The warped contact's rows come back scaled; the query normalises them.
    calls_.add("warped", game::routine::vehicle_wheel_contact);
    calls_.on("warped", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The fifth argument, which the MIPS calling convention passes on the stack at sp + 16.
        const std::uint32_t m = runtime::mem_u32(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kSp]) + 16);
        // Writes 2 at places 0, 4 and 8, the identity scaled by two. Without normalising, the
        // check of the middle element below would read 2.
        for (std::uint32_t k = 0; k < 9; ++k) runtime::write_f32(rdram, m + 4 * k, k % 4 == 0 ? 2.0f : 0.0f);
    });
    SmallPolygon warped = square(0x1000);
    warped.origin = {-24, 0, 8};
    SmallTrack track;
    track.add(warped);
    track.list(0, {0});
    track.bind(rdram());
    track_ = track;
    EXPECT_EQ(query({-20, 3, 12}), 0);
    EXPECT_EQ(runtime::mem_f32(rdram(), kMatrixOut + 16), 1.0f);
    EXPECT_EQ(vec(kProjected), (Vec3f{-20, 0, 12}));
}

// track_ground_polygon_test through the registers its callers load.
struct RegisterCase {
    const char* what;
    std::uint16_t flags;
    Vec3f point;
    float upper, lower;
    bool second;
    Vec3f second_point;
    int result;
    bool height_stored;
};

TEST_F(SmallTrackTest, PolygonTestThroughItsRegisters) {
    // For kinds 5 and 6 a polygon that passes still gives 0 unless the second point is higher than
    // the first: 4 against 3 passes, 3 against 3 does not. The height has been stored by then,
    // unlike in the rows rejected by the window or the outline.
    const RegisterCase cases[] = {
        {"inside", 0, {12, 3, 12}, 250, -20, false, {}, 1, true},
        {"band", 0, {7.9f, 3, 12}, 250, -20, false, {}, -1, true},
        {"outside", 0, {7, 3, 12}, 250, -20, false, {}, 0, false},
        {"above the upper limit", 0, {12, 3, 12}, 2.5f, -20, false, {}, 0, false},
        {"at the upper limit", 0, {12, 3, 12}, 3, -20, false, {}, 1, true},
        {"at the lower limit", 0, {12, -5, 12}, 250, -5, false, {}, 0, false},
        {"ramp, second point higher", 5, {12, 3, 12}, 250, -20, true, {12, 4, 12}, 1, true},
        {"ramp, second point as high", 6, {12, 3, 12}, 250, -20, true, {12, 3, 12}, 0, true},
        {"ramp, second point lower", 5, {12, -0.5f, 12}, 250, -20, true, {12, -2, 12}, 0, true},
        {"ramp, band and second point higher", 5, {7.9f, -2, 12}, 250, -20, true, {12, -0.5f, 12}, -1, true},
        {"other kinds ignore the second point", 0, {12, 3, 12}, 250, -20, true, {12, 1, 12}, 1, true},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.what);
        SmallTrack track;
        const std::uint16_t index = track.add(square(c.flags));
        track.bind(rdram());
        // Zeroes the output area so that values left by the previous row cannot pass for this
        // row's.
        runtime::fill_guest(rdram(), kProjected, 0, 0x50);
        vec(kPoint, c.point);
        vec(kSecondPoint, c.second_point);
        // This cell works both ways: it holds the upper limit going in and the found height coming
        // out. It is set again for each row, as the last one may have overwritten it.
        runtime::write_f32(rdram(), kHeightLimit, c.upper);
        auto& ctx = m_.ctx();
        // Guest addresses start at 0x80000000, and a 64-bit MIPS register holds such a 32-bit
        // value sign-extended.
        ctx.r[runtime::kS4] = runtime::sign_extend(track.polygon_address(index));
        ctx.r[runtime::kS2] = runtime::sign_extend(kPoint);
        ctx.r[runtime::kS0] = runtime::sign_extend(kProjected);
        ctx.r[runtime::kFp] = runtime::sign_extend(kHeightLimit);
        runtime::set_fpr_float(ctx, 20, c.lower);
        ctx.r[runtime::kS5] = runtime::sign_extend(kAttributeOut);
        ctx.r[runtime::kS7] = runtime::sign_extend(kMatrixOut);
        // Zero in this register means that there is no second point.
        ctx.r[runtime::kS6] = c.second ? runtime::sign_extend(kSecondPoint) : 0;
        const std::uint32_t v0 = m_.call().call(game::routine::track_ground_polygon_test);
        EXPECT_EQ(static_cast<std::int32_t>(v0), c.result);
        // The result comes back in s3 as well as in v0, and the two must agree.
        EXPECT_EQ(static_cast<std::int32_t>(ctx.r[runtime::kS3]), c.result);
        EXPECT_EQ(ctx.r[runtime::kS1], 4u);
        EXPECT_EQ(runtime::mem_f32(rdram(), kHeightLimit), c.height_stored ? c.point[1] : c.upper);
        // Checked in the rejected rows too: the point in the polygon's frame is written whatever
        // the verdict. {12, 3, 12} becomes {4, 3, 4}.
        EXPECT_EQ(vec(kProjected), (Vec3f{c.point[0] - 8, c.point[1], c.point[2] - 8}));
        EXPECT_EQ(runtime::mem_u16(rdram(), kAttributeOut), 0x0123);
        EXPECT_EQ(runtime::mem_f32(rdram(), kMatrixOut + 32), 1.0f);
    }
}

}  // namespace
}  // namespace race_support_test
