// The reference of the trace tests and benchmark: the crossing and edge formulas of the track's
// polygons in double precision, applied to every polygon with no cells at all.
#include "tests/game/system_services/track_reference.h"

#include <algorithm>
#include <cmath>

namespace system_services_test {

using test_support::TrackGeometry;
using test_support::TrackPolygonValues;
using Vec = std::array<double, 3>;

namespace {

// Walks the polygons in order, moves the segment into each one's local frame, finds where it
// crosses the plane and tests that point against the edges, keeping the smallest t. Alongside the
// hit it tracks how close each decision came to flipping, and this tolerance, in track units,
// decides when the answer is marked ambiguous.
constexpr double kHair = 2e-3;

}  // namespace

TrackExpectation search_every_polygon(const TrackGeometry& track, const std::array<float, 3>& s,
                                      const std::array<float, 3>& e, double radius, std::uint32_t ignored) {
    TrackExpectation best;
    // Real crossings have t from 0 to 1, so 2.0 means no hit yet and the first one found is taken.
    double best_t = 2.0;
    double second_t = 3.0;
    bool near_miss_before = false;
    double near_miss_t = 2.0;
    const double length = std::hypot(e[0] - s[0], e[1] - s[1], e[2] - s[2]);
    const double lo_x = std::min(s[0], e[0]) - radius - 1, hi_x = std::max(s[0], e[0]) + radius + 1;
    const double lo_z = std::min(s[2], e[2]) - radius - 1, hi_z = std::max(s[2], e[2]) + radius + 1;
    for (std::size_t i = 0; i < track.polygons.size(); ++i) {
        const TrackPolygonValues& p = track.polygons[i];
        const std::uint32_t kind = p.flags & 15u;
        // kind is at most 15, so an ignored value such as 0xFFFF skips nothing extra.
        if (kind == 15 || kind == ignored) continue;
        if (p.footprint[1] < lo_x || p.footprint[0] > hi_x || p.footprint[3] < lo_z || p.footprint[2] > hi_z) continue;
        Vec ls{}, le{};
        for (int r = 0; r < 3; ++r) {
            ls[r] = le[r] = 0;
            for (int k = 0; k < 3; ++k) {
                ls[r] += (s[k] - p.origin[k]) * p.rows[3 * r + k];
                le[r] += (e[k] - p.origin[k]) * p.rows[3 * r + k];
            }
        }
        const bool touches_plane = std::fabs(ls[1]) < kHair || std::fabs(le[1]) < kHair;
        // Only crossings from the upper side down count. A rejection this close to the plane is
        // recorded at t 0, so it casts doubt on whatever hit is found.
        if (ls[1] < 0 || le[1] > 0) {
            if (touches_plane) near_miss_before = true, near_miss_t = std::min(near_miss_t, 0.0);
            continue;
        }
        const double dy = le[1] - ls[1];
        // Heights 3 and -1 give t = 3 / 4 = 0.75. dy is 0 only when both ends lie in the plane,
        // where dividing would fail.
        const double t = dy < 0 ? ls[1] / (ls[1] - le[1]) : 0.0;
        Vec c = ls;
        if (dy < 0)
            for (int k = 0; k < 3; ++k) c[k] = ls[k] - (le[k] - ls[k]) * (ls[1] / dy);
        const std::size_t n = p.corners.size();
        double margin = 1e9;
        int result = 1;
        // Returns true once the point is outside an edge, leaving result 0, or -1 if the edge
        // segment is nearer than radius, which still counts as a hit.
        const auto edge = [&](std::size_t from, std::size_t to) {
            const auto& a = p.corners[from];
            const auto& b = p.corners[to];
            const double ex = b[0] - a[0], ez = b[1] - a[1];
            const double len = std::hypot(ex, ez);
            const double side = (ex * (c[2] - a[1]) - ez * (c[0] - a[0])) / len;
            margin = std::min(margin, std::fabs(side));
            if (side >= 0) return false;
            result = 0;
            if (radius > 0) {
                const double qx = c[0] - a[0], qz = c[2] - a[1];
                double u = (qx * ex + qz * ez) / (len * len);
                u = std::clamp(u, 0.0, 1.0);
                const double dist = std::hypot(u * ex - qx, u * ez - qz);
                margin = std::min(margin, std::fabs(dist - radius));
                if (dist < radius) result = -1;
            }
            return true;
        };
        // The first failing edge alone settles the radius test, so this order matters near
        // corners.
        bool failed = edge(n - 1, 0) || edge(0, 1);
        for (std::size_t k = 1; !failed && k + 1 < n; ++k) failed = edge(k, k + 1);
        const bool unsure = touches_plane || margin < kHair;
        if (result == 0) {
            if (unsure) near_miss_before = true, near_miss_t = std::min(near_miss_t, t);
            continue;
        }
        if (t < best_t) {
            second_t = best_t;
            best_t = t;
            best.polygon = static_cast<int>(i);
            best.ambiguous = unsure;
            for (int j = 0; j < 3; ++j)
                best.point[j] = c[0] * p.rows[j] + c[1] * p.rows[3 + j] + c[2] * p.rows[6 + j] + p.origin[j];
        } else {
            second_t = std::min(second_t, t);
            if (unsure && t <= best_t + kHair) best.ambiguous = true;
        }
    }
    if (best.polygon >= 0) {
        // Scaling by length turns the gap in t into a distance along the segment.
        if ((second_t - best_t) * length < kHair) best.ambiguous = true;
        for (const int axis : {0, 2}) {
            const double cell = best.point[axis] / 64.0;
            if (std::fabs(cell - std::round(cell)) * 64.0 < kHair) best.ambiguous = true;
        }
    }
    // Without a hit best_t is still 2.0, so any near miss makes the miss ambiguous.
    if (near_miss_before && near_miss_t <= best_t + 1e-3) best.ambiguous = true;
    return best;
}

}  // namespace system_services_test
