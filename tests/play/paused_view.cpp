/*
 * Finds the point in a run's printed records where a paused race's view has stopped moving, then
 * checks window pixels against where that camera puts a flat quad. The waiting step polls
 * standing() until its caller's `keep` accepts the result. look_at_quad() and
 * quad_points_in_view() take their points from one generator and drop them by the same tests, so
 * with no move the count made beforehand matches what a look at a screenshot reads.
 * shows_the_quad() judges the tallies; nothing is remembered between calls.
 */
#include "tests/play/paused_view.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "tests/play/front_end_walk.h"

namespace test_support::paused_view {

// Compares exactly, without a tolerance; the followed vehicle, the mode and the target take no
// part.
bool one_camera(const ViewCamera& a, const ViewCamera& b) {
    return a.eye == b.eye && a.side == b.side && a.up == b.up && a.forward == b.forward;
}

std::optional<Paused> standing(const std::string& output) {
    // The last match matters: records of an earlier pause or of the racing before this one would
    // bring in other cameras.
    const std::size_t from = output.rfind(front_end_walk::race_page_on("pause menu, entry 0"));
    if (from == std::string::npos) return std::nullopt;
    Paused paused{output.substr(from), {}};
    const std::vector<ViewCamera> cameras = view_camera::view_cameras(paused.since);
    // Keeps the subtraction below from wrapping round and back() from being called on an empty
    // vector.
    if (cameras.size() < kStandingCameraRecords) return std::nullopt;
    for (std::size_t k = cameras.size() - kStandingCameraRecords; k < cameras.size(); ++k)
        if (!one_camera(cameras[k], cameras.back())) return std::nullopt;
    paused.camera = cameras.back();
    return paused;
}

ScriptedStep waiting_for_the_paused_view(std::function<bool(const std::string&, const Paused&)> keep) {
    ScriptedStep step{front_end_walk::race_page_on("pause menu, entry 0"), 0, front_end_walk::kRaceHoldMs, 0, {}};
    // An empty answer ends the step, while default controls keep it waiting with nothing held.
    // `keep` runs only on a standing view, and again on later polls until it returns true.
    step.drive = [keep = std::move(keep)](const std::string& output) -> std::optional<HeldControls> {
        const std::optional<Paused> paused = standing(output);
        if (paused && keep(output, *paused)) return std::nullopt;
        return HeldControls{};
    };
    return step;
}

bool readable(const view_camera::ScreenPoint& p) {
    return p.x >= kReadLeft && p.x <= kReadRight && p.y >= kReadTop && p.y <= kReadBottom;
}

// The limit is inclusive and per channel: for a wanted 15.6 with tolerance 8, values 8 to 23 pass.
bool shows(const std::uint8_t* pixel, const Channels& want, double tolerance) {
    return std::fabs(pixel[0] - want.r) <= tolerance && std::fabs(pixel[1] - want.g) <= tolerance &&
           std::fabs(pixel[2] - want.b) <= tolerance;
}

Vec quad_point(const Quad& q, double u, double v) {
    Vec p{};
    // The four weights sum to 1, so u = 1, v = 0.5 gives the middle of corners 3 and 2. Values
    // outside 0 to 1 extrapolate, which the points beside the quad rely on.
    for (int a = 0; a < 3; ++a)
        p[a] = (1 - u) * (1 - v) * q[0][a] + (1 - u) * v * q[1][a] + u * v * q[2][a] + u * (1 - v) * q[3][a];
    return p;
}

QuadLook& QuadLook::operator+=(const QuadLook& other) {
    inside += other.inside;
    inside_shown += other.inside_shown;
    beside += other.beside;
    beside_shown += other.beside_shown;
    misses += other.misses;
    return *this;
}

namespace {

// The look's points in order, each with whether it lies inside the quad; moved by `moved`.
void for_each_look_point(const Quad& q, const Vec& moved,
                         const std::function<void(double u, double v, bool inside, const Vec& p)>& read) {
    const auto at = [&](double u, double v, bool inside) {
        Vec p = quad_point(q, u, v);
        for (int a = 0; a < 3; ++a) p[a] += moved[a];
        read(u, v, inside, p);
    };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) at(0.15 + 0.1 * i, 0.15 + 0.1 * j, true);
    for (const double across : {-0.3, 1.3})
        for (const double along : {0.2, 0.5, 0.8}) {
            // Swapping the two roles covers all four sides: 2 x 3 x 2 = 12 points, three a side.
            at(across, along, false);
            at(along, across, false);
        }
}

}  // namespace

QuadLook look_at_quad(const Screenshot& shot, const ViewCamera& camera, const Quad& q, const Channels& want,
                      const Vec& moved, const std::function<bool(const Vec&)>& left_out) {
    QuadLook result;
    // Without a picture the counts stay zero, which fails any positive minimum in
    // shows_the_quad().
    if (shot.width <= 0) return result;
    const PictureMapping picture(shot);
    for_each_look_point(q, moved, [&](double u, double v, bool inside, const Vec& p) {
        if (left_out && left_out(p)) return;
        const auto at = view_camera::projected(camera, p);
        if (!at || !readable(*at)) return;
        const std::uint8_t* pixel = shot.at(picture.window_x(at->x), picture.window_y(at->y));
        const bool shown = shows(pixel, want, kQuadPixelTolerance);
        (inside ? result.inside : result.beside) += 1;
        (inside ? result.inside_shown : result.beside_shown) += shown ? 1 : 0;
        // Lists both kinds of mismatch. For a purposely moved quad, inside points lacking the
        // colour are listed too, though its caller expects them.
        if (shown != inside) {
            std::ostringstream miss;
            miss << (inside ? "inside" : "beside") << " (" << u << ", " << v << ") at " << at->x << ", " << at->y
                 << " shows " << int(pixel[0]) << ", " << int(pixel[1]) << ", " << int(pixel[2]) << "\n";
            result.misses += miss.str();
        }
    });
    return result;
}

// The shown counts stay 0 here, so this result is for comparing with minimums, not for
// shows_the_quad().
QuadLook quad_points_in_view(const ViewCamera& camera, const Quad& q, const std::function<bool(const Vec&)>& left_out) {
    QuadLook result;
    for_each_look_point(q, {0.0, 0.0, 0.0}, [&](double, double, bool inside, const Vec& p) {
        if (left_out && left_out(p)) return;
        const auto at = view_camera::projected(camera, p);
        if (at && readable(*at)) (inside ? result.inside : result.beside) += 1;
    });
    return result;
}

// The minimums matter because 0 shown of 0 read would otherwise pass; 9 shown of 10 inside fails
// whatever they are.
bool shows_the_quad(const QuadLook& look, int least_inside, int least_beside) {
    return look.inside >= least_inside && look.inside_shown == look.inside && look.beside >= least_beside &&
           look.beside_shown == 0;
}

}  // namespace test_support::paused_view
