// The race as the player's camera shows it: a run of the synthetic game whose player's vehicle
// draws its body goes into a race on the synthetic circuit's textured track and reads the window
// while the vehicles stand on the grid, the camera handed over from the fly-in: the start line's
// banner and the player's vehicle show where view 0's camera puts them. Then the scripted player
// holds the throttle and steers round the circle until the automatic gearbox has reached its top
// gear, pauses the race and reads the window, resumes, brakes to a stand and changes camera, to
// the near chase camera and on to the cockpit's. It reverses and brakes hard, the race paused
// while the marks the braking lays still grow ahead of the front wheels, and the window shows
// them; it resumes, changes camera round to the near chase camera, pauses again, reads the window
// and quits the race. The paused race stands, so each paused look compares the window with the
// records of the frames it shows, however far a busy machine's window trails the records. The
// paused frames show the pause page but not the race's instruments: the racing frame held before
// the pause in the top gear and the one before the pause at the stand, each shot, show the race's
// speed readout where the synthetic game's places put it, and no gear: the automatic gearbox hides
// it. The game keeps the camera chosen in the note on the pak: a second run on that pak goes into
// a race until the fly-in hands over, to that camera. The "GUEST_RACE_DRIVE" records give the vehicle's speed, gear and the
// race display's speed readout after every frame; the "GUEST_VIEW_CAMERA" records what view 0 is
// drawn from: the vehicle it follows, its camera mode, the camera's position and its orientation;
// the "GUEST_WHEEL_MARK" records the marks the wheels are laying.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/play/circuit_driving.h"
#include "tests/play/front_end_walk.h"
#include "tests/play/paused_view.h"
#include "tests/play/race_instruments_picture.h"
#include "tests/play/view_camera.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_track_graphics.h"
#include "tests/support/synthetic_game/synthetic_vehicle_models.h"
#include "tests/support/synthetic_game/synthetic_wheel_marks.h"

namespace test_support::front_end_walk {
namespace {

namespace pak_format = test_support::pak_format;
namespace save_format = test_support::save_format;
namespace raw = test_support::raw_button;
using test_support::Screenshot;
using test_support::circuit_driving::DriveRecord;
using test_support::view_camera::kCentreX;
using test_support::view_camera::kCentreY;
using test_support::view_camera::kFocal;
using test_support::view_camera::projected;
using test_support::view_camera::ScreenPoint;
using test_support::view_camera::view_cameras;
using test_support::view_camera::ViewCamera;

using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The standard chase camera: 16 behind the followed point (the vehicle's position raised by
// 0.25) and 3 above it, the eye a further 4 up. The near one comes 6 nearer and 2 lower; at a
// stand it is not stretched.
constexpr int kCockpit = 0;
constexpr int kMounted = 1;
constexpr int kStandardChase = 2;
constexpr int kNearChase = 3;
constexpr double kDistance = 16.0;
constexpr double kHeight = 3.0;
constexpr double kNearDistance = kDistance - 6.0;
constexpr double kNearHeight = kHeight - 2.0;
constexpr double kEyeLift = 4.0;
constexpr double kTargetRaise = 0.25;
// The change-camera action of the default controls (control code 8) is the game's button bit 8,
// which the console's Z button sets.
constexpr unsigned kChangeCamera = raw::kZ;
// The gearbox shifts into its top gear once the engine (the rear wheels' rim speed x 1.4 x 20 in
// third) passes 1800 x 0.75 at a closed throttle and more with it open: a rim speed of 48 at
// least. The record after the shift shows it less what the frame's drag took.
constexpr int kThirdGearRimSpeed = 45;
// The camera records of the last frames, the vehicle standing, that must be one.
constexpr std::size_t kSettledRecords = 10;

// The circuit's road as the track's graphics draw it: a ring of 32 segments between radii 300 and
// 500, its corners at angles 2 pi k / 32, on the ground (y = 0).
constexpr int kRingSegments = 32;
constexpr double kRingRadii[2] = {test_support::kSyntheticCircuitRadius - test_support::kSyntheticRoadHalfWidth,
                                  test_support::kSyntheticCircuitRadius + test_support::kSyntheticRoadHalfWidth};
constexpr int kLeastEdgeSamples = 3;

// Where the pixel at (x, y) of the view looks at the ground: the ray from the eye through it (the
// inverse of `projected`), when it points down.
std::optional<Vec> ground_at(const ViewCamera& c, const ScreenPoint& p) {
    const double across = (p.x - kCentreX) / kFocal;
    const double rise = (kCentreY - p.y) / kFocal;
    Vec ray{};
    for (int i = 0; i < 3; ++i) ray[i] = c.forward[i] + across * c.side[i] + rise * c.up[i];
    if (ray[1] >= 0.0) return std::nullopt;
    const double reach = -c.eye[1] / ray[1];
    return Vec{c.eye[0] + reach * ray[0], 0.0, c.eye[2] + reach * ray[2]};
}

// Whether a point of the ground lies on the road: outside the ring's inner polygon and inside its
// outer one. A point lies inside a regular polygon of circumradius r when its reach along every
// side's middle direction is at most the side's distance from the centre, r cos(pi / sides).
bool on_road(const Vec& p) {
    double reach = -1e30;
    for (int k = 0; k < kRingSegments; ++k) {
        const double middle = 2 * std::numbers::pi * (k + 0.5) / kRingSegments;
        reach = std::max(reach, p[0] * std::cos(middle) + p[2] * std::sin(middle));
    }
    const double side_distance = std::cos(std::numbers::pi / kRingSegments);
    return reach > kRingRadii[0] * side_distance && reach < kRingRadii[1] * side_distance;
}

// The pixels read either side of an edge lie this far from its line on the screen, across it. The
// drawn edge blends the road into the background over about a pixel of the window; near the
// horizon a step of a few units across the ring's edge runs almost along the edge's line on the
// screen (less than a pixel from it), so the step is taken on the screen, not on the ground.
constexpr double kAcrossPixels = 2.0;
// Every point from the edge's line to a pixel beyond the read one must be on the same side in the
// camera's view of the ring, so that no other edge (the far side of the ring, near the horizon)
// lies near the pixel read.
constexpr double kClearPixels = kAcrossPixels + 1.0;
constexpr double kClearStep = 0.25;
// Nor may another edge pass within a pixel of either pixel read, whichever way: the drawn edge
// blends over about a pixel, and the window's pixel read covers a little more than the point. Far
// off, where a line of sight grazes the ring's inner edge on its way to the outer one, that inner
// edge runs almost along the line of sight, a fraction of a pixel beside the read pixel but never
// across the line from the edge, so the walk across does not find it.
constexpr double kClearAround = 1.0;
constexpr int kClearDirections = 16;
// A computer vehicle draws no body, only its shadow on the road: its wheels lie 3 either side and
// 5 ahead and behind its position, and the shadow reaches 2 more either way, so it darkens the
// ground within hypot(7, 5) of where the vehicle stands, and a little more for its frame's tilt.
constexpr double kOtherShadowReach = 10.0;

// A point of one of the road's edges in view, with the pixels either side of it.
struct EdgeSample {
    ScreenPoint edge, inside, outside;
    std::string where;
};

// Only edges the paused view shows in its readable part are sampled.
std::vector<EdgeSample> edge_samples(const ViewCamera& c) {
    const auto on_screen = [](const ScreenPoint& p) { return test_support::paused_view::readable(p); };
    std::vector<EdgeSample> samples;
    for (int ring = 0; ring < 2; ++ring) {
        const double r = kRingRadii[ring];
        for (int k = 0; k < kRingSegments; ++k) {
            const double a0 = 2 * std::numbers::pi * k / kRingSegments;
            const double a1 = 2 * std::numbers::pi * (k + 1) / kRingSegments;
            const auto along = [&](double t) {
                return Vec{r * ((1 - t) * std::cos(a0) + t * std::cos(a1)), 0.0,
                           r * ((1 - t) * std::sin(a0) + t * std::sin(a1))};
            };
            for (const double t : {0.25, 0.5, 0.75}) {
                const auto e = projected(c, along(t));
                const auto before = projected(c, along(t - 0.05));
                const auto after = projected(c, along(t + 0.05));
                if (!e || !before || !after || !on_screen(*e)) continue;
                // The edge's line on the screen, and across it towards the road (the side the model
                // shows as road a pixel away).
                const double length = std::hypot(after->x - before->x, after->y - before->y);
                if (length == 0.0) continue;
                ScreenPoint across{-(after->y - before->y) / length, (after->x - before->x) / length};
                const auto at = [&](double pixels) {
                    return ScreenPoint{e->x + pixels * across.x, e->y + pixels * across.y};
                };
                const auto road_at = [&](double pixels) {
                    const std::optional<Vec> g = ground_at(c, at(pixels));
                    return g && on_road(*g);
                };
                if (!road_at(1.0)) across = {-across.x, -across.y};
                bool clear = true;
                for (double p = kClearStep; p <= kClearPixels && clear; p += kClearStep)
                    clear = road_at(p) && !road_at(-p) && on_screen(at(p)) && on_screen(at(-p));
                // Whether every point within kClearAround of the pixel `pixels` across is road, or not.
                const auto all_about = [&](double pixels, bool road_there) {
                    const ScreenPoint p = at(pixels);
                    for (const double reach : {kClearAround / 2, kClearAround})
                        for (int d = 0; d < kClearDirections; ++d) {
                            const double a = 2 * std::numbers::pi * d / kClearDirections;
                            const std::optional<Vec> g =
                                ground_at(c, {p.x + reach * std::cos(a), p.y + reach * std::sin(a)});
                            if ((g && on_road(*g)) != road_there) return false;
                        }
                    return true;
                };
                if (!clear || !all_about(kAcrossPixels, true) || !all_about(-kAcrossPixels, false)) continue;
                char where[96];
                std::snprintf(where, sizeof where, "%s edge, segment %d at %.2f: (%.1f, %.1f)",
                              ring == 0 ? "inner" : "outer", k, t, e->x, e->y);
                samples.push_back({*e, at(kAcrossPixels), at(-kAcrossPixels), where});
            }
        }
    }
    return samples;
}

// What the picture shows either side of one edge sample.
struct EdgeLook {
    bool road_inside = false;
    bool world_outside = false;
    std::array<int, 3> outside{};
};

bool road(const std::uint8_t* p) {
    const std::uint16_t colour = test_support::kSyntheticRoadColours[2];
    const auto channel = [](unsigned five) { return static_cast<int>(five << 3 | five >> 2); };
    const int want[3] = {channel(colour >> 11 & 31u), channel(colour >> 6 & 31u), channel(colour >> 1 & 31u)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - want[i]) > 24) return false;
    return true;
}
// Beside the road the world shows: its grass, a tree standing on it (shaded from the trunk's
// colour to the crown's) or, where the pixel looks up, the sky; far off, where a pixel takes in
// more than one of them, a blend of two.
bool between_colours(const std::uint8_t* p, const std::uint8_t (&a)[3], const std::uint8_t (&b)[3]) {
    double along = 0.0, length = 0.0;
    for (int i = 0; i < 3; ++i) {
        along += double(p[i] - a[i]) * (b[i] - a[i]);
        length += double(b[i] - a[i]) * (b[i] - a[i]);
    }
    const double share = std::clamp(along / length, 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - a[i] - share * (b[i] - a[i])) > 24) return false;
    return true;
}
bool beside_the_road(const std::uint8_t* p) {
    const std::uint8_t(*world[])[3] = {&test_support::kSyntheticGrassColour, &test_support::kSyntheticSkyColour,
                                       &test_support::kSyntheticTrunkColour, &test_support::kSyntheticCrownColour};
    for (std::size_t a = 0; a < std::size(world); ++a)
        for (std::size_t b = a + 1; b < std::size(world); ++b)
            if (between_colours(p, *world[a], *world[b])) return true;
    return false;
}

EdgeLook look_across(const Screenshot& shot, const EdgeSample& e) {
    const test_support::PictureMapping picture(shot);
    const auto pixel = [&](const ScreenPoint& p) {
        const int x = std::clamp(picture.window_x(p.x), 0, shot.width - 1);
        const int y = std::clamp(picture.window_y(p.y), 0, shot.height - 1);
        return shot.at(x, y);
    };
    const std::uint8_t* outside = pixel(e.outside);
    return {road(pixel(e.inside)), beside_the_road(outside), {outside[0], outside[1], outside[2]}};
}

// The start line's banner as the track's graphics draw it: a board across the road on the line of
// the circuit's first gate from the centre, its corners at the road's edges; a point of it at
// `across` (0 at the inner edge, 1 at the outer) and `up` (0 at its bottom, 1 at its top).
Vec banner_point(double across, double up) {
    const test_support::RouteGate start = test_support::synthetic_circuit_route_block().gates.front();
    const double a = std::atan2(start.z, start.x);
    const double r = kRingRadii[0] + across * (kRingRadii[1] - kRingRadii[0]);
    const double h = test_support::kSyntheticStartBannerBottom +
                     up * (test_support::kSyntheticStartBannerTop - test_support::kSyntheticStartBannerBottom);
    return {r * std::cos(a), h, r * std::sin(a)};
}

bool banner(const std::uint8_t* p) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - test_support::kSyntheticStartBannerColour[i]) > 24) return false;
    return true;
}

// A pixel of the view read for the banner: where, and whether it must show the banner or not.
struct BannerLook {
    ScreenPoint at;
    bool shows = false;
    std::string where;
};

// The pixels that place the banner in a view: its middle line at a quarter, half and three
// quarters across the road shows it, and so do the pixels two inside its top and bottom edge
// above and below the middle, while two outside them do not; likewise either side of each end
// that the view shows. Only pixels inside the view, away from its edges, are read.
std::vector<BannerLook> banner_looks(const ViewCamera& c) {
    constexpr double kInside = 2.0;
    const auto on_screen = [](const ScreenPoint& p) { return p.x >= 4 && p.x <= 316 && p.y >= 40 && p.y <= 216; };
    std::vector<BannerLook> looks;
    const auto add = [&](std::optional<ScreenPoint> p, double dx, double dy, bool shows, const char* what) {
        if (!p) return;
        const ScreenPoint at{p->x + dx, p->y + dy};
        if (!on_screen(at)) return;
        char where[96];
        std::snprintf(where, sizeof where, "%s: (%.1f, %.1f)", what, at.x, at.y);
        looks.push_back({at, shows, where});
    };
    for (const double across : {0.25, 0.5, 0.75}) {
        add(projected(c, banner_point(across, 0.5)), 0, 0, true, "the banner's middle");
        add(projected(c, banner_point(across, 1.0)), 0, kInside, true, "inside its top");
        add(projected(c, banner_point(across, 1.0)), 0, -kInside, false, "above its top");
        add(projected(c, banner_point(across, 0.0)), 0, -kInside, true, "inside its bottom");
        add(projected(c, banner_point(across, 0.0)), 0, kInside, false, "below its bottom");
    }
    const auto inner = projected(c, banner_point(0.0, 0.5));
    const auto outer = projected(c, banner_point(1.0, 0.5));
    if (inner && outer) {
        const double towards_outer = outer->x > inner->x ? 1.0 : -1.0;
        add(inner, kInside * towards_outer, 0, true, "inside its inner end");
        add(inner, -kInside * towards_outer, 0, false, "beyond its inner end");
        add(outer, -kInside * towards_outer, 0, true, "inside its outer end");
        add(outer, kInside * towards_outer, 0, false, "beyond its outer end");
    }
    return looks;
}

// The player's vehicle as the game with a shaped body draws it: a box in the
// vehicle's frame, about the body node's origin at the followed point (the vehicle's position
// raised by 0.25), its axes the vehicle's right, up and forward (a vehicle standing on the flat
// road is level). The corners, bit 0 of k choosing the right side, bit 1 the top, bit 2 the front.
std::array<Vec, 8> body_corners(const Vec& position, const DriveRecord& heading) {
    const Vec right{heading.right_x, 0.0, heading.right_z};
    const Vec forward{heading.forward_x, 0.0, heading.forward_z};
    std::array<Vec, 8> corners{};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const double x = (k & 1) != 0 ? kSyntheticShapedBodyHalfWidth : -kSyntheticShapedBodyHalfWidth;
        const double y = (k & 2) != 0 ? kSyntheticShapedBodyTop : kSyntheticShapedBodyBottom;
        const double z = (k & 4) != 0 ? kSyntheticShapedBodyHalfLength : -kSyntheticShapedBodyHalfLength;
        for (int i = 0; i < 3; ++i) corners[k][i] = position[i] + x * right[i] + z * forward[i];
        corners[k][1] += kTargetRaise + y;
    }
    return corners;
}

// The body's outline in a view: the box is drawn in one colour with no depth test, so it fills the
// convex hull of its corners' projections, given here with its inside to the left of each edge
// (the monotone chain); empty when a corner lies behind the eye.
std::vector<ScreenPoint> body_outline(const ViewCamera& c, const std::array<Vec, 8>& corners) {
    std::vector<ScreenPoint> points;
    for (const Vec& corner : corners) {
        const auto p = projected(c, corner);
        if (!p) return {};
        points.push_back(*p);
    }
    std::sort(points.begin(), points.end(),
              [](const ScreenPoint& a, const ScreenPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto turn = [](const ScreenPoint& o, const ScreenPoint& a, const ScreenPoint& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<ScreenPoint> hull(2 * points.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (n >= 2 && turn(hull[n - 2], hull[n - 1], points[i]) <= 0) --n;
        hull[n++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = n + 1; i-- > 0;) {
        while (n >= lower && turn(hull[n - 2], hull[n - 1], points[i]) <= 0) --n;
        hull[n++] = points[i];
    }
    hull.resize(n - 1);
    return hull;
}

// How far inside an outline a point of the view lies (negative outside): its least distance to
// the edges' lines, taken inwards.
double depth_inside(const std::vector<ScreenPoint>& outline, const ScreenPoint& p) {
    double least = 1e30;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const ScreenPoint& a = outline[k];
        const ScreenPoint& b = outline[(k + 1) % outline.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length == 0.0) continue;
        least = std::min(least, ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length);
    }
    return least;
}

// The body's colour, or that colour under the vehicle's shadow, which the race draws over the
// body's lower part at a quarter of the colour.
bool body(const std::uint8_t* p) {
    const auto near = [p](double scale) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[i] - scale * kSyntheticShapedBodyColour[i]) > 24 * scale) return false;
        return true;
    };
    return near(1.0) || near(0.25);
}

// The pixels that place the body in a view: the outline's middle, and across the middle of each
// edge long enough to read, the pixel kBodyMargin inside (it shows the body) and the one as far
// outside (it does not). Only pixels inside the view, away from its edges, are read.
constexpr double kBodyMargin = 3.0;
constexpr double kLeastBodyEdge = 3 * kBodyMargin;

std::vector<BannerLook> body_looks(const std::vector<ScreenPoint>& outline) {
    const auto on_screen = [](const ScreenPoint& p) { return p.x >= 4 && p.x <= 316 && p.y >= 40 && p.y <= 216; };
    std::vector<BannerLook> looks;
    const auto add = [&](const ScreenPoint& at, bool shows, const char* what) {
        if (!on_screen(at)) return;
        char where[96];
        std::snprintf(where, sizeof where, "%s: (%.1f, %.1f)", what, at.x, at.y);
        looks.push_back({at, shows, where});
    };
    ScreenPoint middle{0.0, 0.0};
    for (const ScreenPoint& p : outline) middle = {middle.x + p.x / outline.size(), middle.y + p.y / outline.size()};
    if (depth_inside(outline, middle) >= kBodyMargin) add(middle, true, "the body's middle");
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const ScreenPoint& a = outline[k];
        const ScreenPoint& b = outline[(k + 1) % outline.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length < kLeastBodyEdge) continue;
        const ScreenPoint inwards{-(b.y - a.y) / length, (b.x - a.x) / length};
        const ScreenPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const ScreenPoint inside{mid.x + kBodyMargin * inwards.x, mid.y + kBodyMargin * inwards.y};
        if (depth_inside(outline, inside) >= kBodyMargin - 0.5) add(inside, true, "inside the body's edge");
        add({mid.x - kBodyMargin * inwards.x, mid.y - kBodyMargin * inwards.y}, false, "outside the body's edge");
    }
    return looks;
}

// One "GUEST_WHEEL_MARK" record: a mark a wheel of a player's vehicle is laying after a frame,
// its colour and alpha and its quad's corners (start end on the positive and negative side, then
// the growing end on the negative and positive side); with the driving record of its frame, which
// the race prints before the frame's marks, and how many driving records came before it.
struct WheelMark {
    int vehicle = -1;
    int wheel = -1;
    int colour[4] = {};
    std::array<Vec, 4> corners{};
    std::optional<DriveRecord> frame;
    std::size_t frame_index = 0;
};

std::vector<WheelMark> wheel_marks(const std::string& output) {
    const std::string tag = "GUEST_WHEEL_MARK: ";
    std::vector<WheelMark> marks;
    std::optional<DriveRecord> frame;
    std::size_t frames = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(test_support::circuit_driving::kDriveTag, 0) == 0) {
            const std::vector<DriveRecord> read = test_support::circuit_driving::drive_records(line + "\n");
            frame = read.empty() ? std::nullopt : std::optional<DriveRecord>(read.front());
            if (frame) ++frames;
        }
        if (line.rfind(tag, 0) != 0) continue;
        const std::string record = line.substr(tag.size());
        WheelMark m;
        m.frame = frame;
        m.frame_index = frames - 1;
        std::array<double, 12> c{};
        const int read = std::sscanf(
            record.c_str(),
            "vehicle=%d wheel=%d colour=%d,%d,%d,%d corners=%lf,%lf,%lf;%lf,%lf,%lf;%lf,%lf,%lf;%lf,%lf,%lf",
            &m.vehicle, &m.wheel, &m.colour[0], &m.colour[1], &m.colour[2], &m.colour[3], &c[0], &c[1], &c[2], &c[3],
            &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11]);
        if (read != 18) continue;
        for (int k = 0; k < 4; ++k) m.corners[k] = {c[3 * k], c[3 * k + 1], c[3 * k + 2]};
        marks.push_back(m);
    }
    return marks;
}

// A chase camera at a stand, `distance` behind the vehicle along the heading of a driving record
// and `height` + 4 above the followed point (the eye's offset from the vehicle's position),
// looking along the line to the point 4 below the eye, down by atan(height / distance), its side
// level (within kSideLean); its rows orthonormal.
Vec chase_offset_at_a_stand(const DriveRecord& heading, double distance, double height) {
    return {-distance * heading.forward_x, kTargetRaise + height + kEyeLift, -distance * heading.forward_z};
}

// The most the eye's offset from the followed point lies off that model on any axis.
double off_the_chase_model(const ViewCamera& c, const DriveRecord& heading, double distance, double height) {
    const Vec offset = minus(c.eye, c.target);
    const Vec model = chase_offset_at_a_stand(heading, distance, height);
    double most = 0.0;
    for (int i = 0; i < 3; ++i) most = std::max(most, std::abs(offset[i] - model[i]));
    return most;
}

constexpr double kChaseReach = 0.05;
// On the ground the camera's up follows the vehicle's, and a vehicle standing on its springs after a
// hard stop, its wheels still turned, leans by a few thousandths (up to 0.003 seen, and the lean
// stays): its side is level only as far as that.
constexpr double kSideLean = 5e-3;
void expect_chase_at_a_stand(const ViewCamera& c, const DriveRecord& heading_record, double distance, double height,
                             const std::string& trail) {
    const Vec heading{heading_record.forward_x, 0.0, heading_record.forward_z};
    const Vec offset = minus(c.eye, c.target);
    const Vec model = chase_offset_at_a_stand(heading_record, distance, height);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(offset[i], model[i], kChaseReach) << "axis " << i << "\n" << trail;
    const double slant = std::hypot(distance, height);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c.forward[i], (distance * heading[i] - (i == 1 ? height : 0.0)) / slant, 2e-3) << i;
    }
    EXPECT_NEAR(c.side[0], heading[2], 2e-3) << trail;
    EXPECT_NEAR(c.side[1], 0.0, kSideLean) << trail;
    EXPECT_NEAR(c.side[2], -heading[0], 2e-3) << trail;
    const Vec rows[3] = {c.side, c.up, c.forward};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(dot(rows[i], rows[j]), i == j ? 1.0 : 0.0, 2e-3) << i << j;
}

// The camera setting (type byte 3 of the first game type's block) of the pak's only note, as
// `only_note_save` reads it.
std::optional<int> saved_camera(const pak_format::Bytes& bytes) {
    constexpr std::size_t kCameraTypeByte = 3;
    std::optional<save_format::SaveImage> save = only_note_save(bytes);
    if (!save) return std::nullopt;
    return (*save)[save_format::section(save_format::type_block(0)).offset + 4 + kCameraTypeByte];
}

std::string view_trail(const std::string& output) {
    std::istringstream lines(output);
    std::string trail;
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        if ((line.rfind("GUEST_RACE_DRIVE: ", 0) == 0 || line.rfind("GUEST_VIEW_CAMERA: ", 0) == 0) && n++ % 20 == 0)
            trail += line + "\n";
    return trail;
}

// The scripted player in two steps, a paused look at the window between them: throttle held,
// steering round the circle, until the gearbox is in its top gear (or the race clock passes a
// minute from the racing's start); then the brake held, still steering, until the vehicle has
// stood for a good number of frames, its camera settled behind it.
struct Driving {
    std::size_t cameras_at_grid_look = 0;
    double racing_from = -1.0;  // the race clock of the racing's first driving record
    double way = 0.0;
    double last_clock = -1.0;
    int standing = 0;
    double stood_from = -1.0;  // the race clock when the vehicle had stood long enough
    std::size_t cameras_at_stand = 0;
};

// Nothing held from the racing's start until view 0's camera has handed over from the fly-in and
// its last records are one (the vehicles stand on the grid through the count-down, and the
// player's after it until the throttle comes). The chase camera takes a last step a frame after
// the hand-over and the window may show a frame some way behind the last record printed, more so
// on a busy machine, so the look waits for a good number of records alike: with five, a window
// six frames behind would show the camera's last step. The wait is counted in records, not in
// time, so a slow machine waits as many frames as a fast one; it gives up many records past the
// hand-over, or when the race clock has run a minute (a fly-in that never hands over).
constexpr std::size_t kGridRecords = 15;
constexpr std::size_t kGridGiveUpRecords = 200;
constexpr int kFlyIn = 7;

bool one_view(const ViewCamera& a, const ViewCamera& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a.eye[i] - b.eye[i]) > 1e-3 || std::abs(a.forward[i] - b.forward[i]) > 1e-4) return false;
    return a.mode == b.mode;
}

std::function<std::optional<HeldControls>(const std::string&)> on_the_grid(std::shared_ptr<Driving> d) {
    using namespace test_support::circuit_driving;
    constexpr double kGiveUpClock = 60.0;
    return [d](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        const std::vector<ViewCamera> cameras = view_cameras(output);
        const std::optional<DriveRecord> at = last_drive_record(output);
        std::size_t handed_over = 0;
        while (handed_over < cameras.size() && cameras[handed_over].mode == kFlyIn) ++handed_over;
        bool settled = cameras.size() >= handed_over + kGridRecords;
        for (std::size_t k = cameras.size() - std::min(cameras.size(), kGridRecords); settled && k < cameras.size();
             ++k)
            settled = one_view(cameras[k], cameras.back());
        if (at && d->racing_from < 0.0) d->racing_from = at->clock;
        if (settled || cameras.size() >= handed_over + kGridGiveUpRecords ||
            (at && at->clock > d->racing_from + kGiveUpClock)) {
            d->cameras_at_grid_look = cameras.size();
            return std::nullopt;
        }
        return HeldControls{};
    };
}

std::function<std::optional<HeldControls>(const std::string&)> up_the_gears(std::shared_ptr<Driving> d) {
    using namespace test_support::circuit_driving;
    constexpr int kTopGear = 4;
    constexpr double kGiveUpClock = 60.0;
    // Faster and the vehicle runs wide of the circle (see circuit_driving.h); the top gear comes
    // well below this.
    constexpr double kCruisingSpeed = 80.0;
    return [d](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        const std::optional<DriveRecord> at = last_drive_record(output);
        if (!at) return HeldControls{raw::kA, 0.0f, 0.0f};
        if (d->racing_from < 0.0) d->racing_from = at->clock;
        if (d->way == 0.0) d->way = way_round(*at);
        if (at->gear >= kTopGear || at->clock > d->racing_from + kGiveUpClock) return std::nullopt;
        HeldControls held = steer_round_the_circle(*at, d->way);
        held.buttons = at->speed < kCruisingSpeed ? raw::kA : 0u;
        return held;
    };
}

// The mode of view 0's last camera record, or -1.
int last_view_mode(const std::string& output) {
    const std::string tag = "GUEST_VIEW_CAMERA: view=0 ";
    const std::size_t at = output.rfind(tag);
    int vehicle = -1, mode = -1;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at + tag.size(), "vehicle=%d mode=%d", &vehicle, &mode) != 2)
        return -1;
    return mode;
}

// Whether the camera records before `end` have settled: the last kSettledRecords of them are one
// (the camera stands where it stands from the point it follows and looks the same way; a braked
// vehicle may still creep, and on a slow machine more steps pass between two records, so the eye
// itself may move by more than a few hundredths).
constexpr double kSettledReach = 0.05;
bool settled(const std::vector<ViewCamera>& cameras, std::size_t end) {
    if (end < kSettledRecords || end > cameras.size()) return false;
    const ViewCamera& c = cameras[end - 1];
    for (std::size_t k = end - kSettledRecords; k < end; ++k) {
        const auto pairs = {std::pair{minus(cameras[k].eye, cameras[k].target), minus(c.eye, c.target)},
                            {cameras[k].forward, c.forward}};
        for (const auto& [a, b] : pairs)
            for (int i = 0; i < 3; ++i)
                if (std::abs(a[i] - b[i]) > kSettledReach) return false;
    }
    return true;
}

// Whether the camera records before `end` stand where the standard chase camera stands for the
// heading of their own frames' driving records (each racing frame prints one of each), within a
// margin well inside the stand's check (see expect_chase_at_a_stand), so that the records of the
// frames after it, while the camera changes, still pass it. Settled records are one, but a
// vehicle at a stand may still turn a little, and the camera follows it a step behind.
constexpr double kCaughtUp = 0.02;
bool caught_up(const std::vector<ViewCamera>& cameras, const std::vector<DriveRecord>& drive, std::size_t end) {
    if (end < kSettledRecords || end > cameras.size() || end > drive.size()) return false;
    for (std::size_t k = end - kSettledRecords; k < end; ++k)
        if (off_the_chase_model(cameras[k], drive[k], kDistance, kHeight) > kCaughtUp) return false;
    return true;
}

// The brake is held until the vehicle has stood for kStandingFrames frames and the camera has
// settled behind it where the chase camera stands for its heading, or the race clock has run ten
// seconds past the stand: on a busy machine the chase camera may still be closing in when the
// vehicle stands.
std::function<std::optional<HeldControls>(const std::string&)> brake_to_a_stand(std::shared_ptr<Driving> d) {
    using namespace test_support::circuit_driving;
    constexpr double kStanding = 0.5;
    constexpr int kStandingFrames = 15;
    constexpr double kGiveUpClock = 10.0;
    return [d](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        const std::optional<DriveRecord> at = last_drive_record(output);
        if (!at) return std::nullopt;
        HeldControls held = steer_round_the_circle(*at, d->way);
        held.buttons = raw::kB;
        if (at->clock != d->last_clock) {
            d->last_clock = at->clock;
            d->standing = at->speed < kStanding ? d->standing + 1 : 0;
            if (d->standing >= kStandingFrames) {
                if (d->stood_from < 0.0) d->stood_from = at->clock;
                const std::vector<ViewCamera> cameras = view_cameras(output);
                const std::vector<DriveRecord> drive = drive_records(output);
                const std::size_t end = std::min(cameras.size(), drive.size());
                if ((settled(cameras, end) && caught_up(cameras, drive, end)) ||
                    at->clock > d->stood_from + kGiveUpClock) {
                    d->cameras_at_stand = end;
                    return std::nullopt;
                }
            }
        }
        return held;
    };
}

// The change-camera button held, with the brake, until view 0's camera is in `mode` (one press,
// one change: the player's cameras go round cockpit, mounted, standard chase, near chase), for a
// few seconds at most. The brake alone is held for the first two racing frames of the step, so
// that a frame sees the button let go after a change just before (held on, it presses nothing).
std::function<std::optional<HeldControls>(const std::string&)> change_camera(int mode) {
    using Clock = std::chrono::steady_clock;
    struct Change {
        std::optional<Clock::time_point> until;
        std::size_t from = 0;
    };
    auto change = std::make_shared<Change>();
    return [change, mode](const std::string& output) -> std::optional<HeldControls> {
        if (!change->until) {
            change->until = test_support::play_time() + std::chrono::seconds(5);
            change->from = output.size();
        }
        if (output.find(test_support::circuit_driving::kRacingEnds) != std::string::npos ||
            last_view_mode(output) == mode || test_support::play_time() > *change->until)
            return std::nullopt;
        const std::string& frame = test_support::circuit_driving::kDriveTag;
        const std::size_t first = output.find(frame, change->from);
        if (first == std::string::npos || output.find(frame, first + 1) == std::string::npos)
            return HeldControls{raw::kB};
        return HeldControls{kChangeCamera | raw::kB};
    };
}

// The records of the last racing frame in `output`, from its driving record on (empty before the
// first).
std::string last_frame(const std::string& output) {
    const std::size_t at = output.rfind(test_support::circuit_driving::kDriveTag);
    return at == std::string::npos ? std::string() : output.substr(at);
}

// The marks the last frame of `output` lists: the ones still growing after it.
std::vector<WheelMark> last_frame_marks(const std::string& output) { return wheel_marks(last_frame(output)); }

// What the walk keeps of a paused race: the standing view's camera, the driving records of the
// paused frames, which are one (nothing moves while the race is paused), and the marks the last
// of them lists.
struct PausedRace {
    std::optional<ViewCamera> camera;
    std::vector<DriveRecord> drive;
    std::vector<WheelMark> marks;
};

ScriptedStep waiting_for_the_paused_race(const std::shared_ptr<PausedRace>& race) {
    namespace paused_view = test_support::paused_view;
    return paused_view::waiting_for_the_paused_view([race](const std::string&, const paused_view::Paused& paused) {
        race->drive = test_support::circuit_driving::drive_records(paused.since);
        if (race->drive.empty()) return false;
        race->camera = paused.camera;
        race->marks = last_frame_marks(paused.since);
        return true;
    });
}

// A growing mark as the window shows it. The view's element pass draws the mark's quad after the
// track, shaded in the mark's colour and alpha, blended over what lies under it: the textured
// road, which shows the colour its palette's cycle put in every texel (entry 3's, 0x003F: blue
// 255), near the vehicle and without fog. A mark's quad is two-sided, which the pass draws as
// both windings of its triangles, and the road's list leaves both cullings off, so each pixel of
// the mark is blended twice. The colour the synthetic road gives a mark is black, a growing
// mark's alpha 192: once over the road, 0 x 192 / 255 + road x 63 / 255, red and green 0, blue
// 255 x 63 / 255 = 63; twice, blue 63 x 63 / 255 = 15.6.
using test_support::paused_view::Channels;
using test_support::paused_view::QuadLook;
Channels growing_mark_on_the_road() {
    const std::uint16_t road = test_support::kSyntheticRoadColours[2];
    const auto five = [](unsigned bits) { return bits * 255.0 / 31.0; };
    const Channels under{five(road >> 11 & 31u), five(road >> 6 & 31u), five(road >> 1 & 31u)};
    const double alpha = test_support::wheel_marks::kGrowingAlpha / 255.0;
    const auto twice_over = [&](std::uint8_t mark, double below) {
        for (int k = 0; k < 2; ++k) below = mark * alpha + below * (1.0 - alpha);
        return below;
    };
    namespace wm = test_support::wheel_marks;
    return {twice_over(wm::kRoadMarkColour[0], under.r), twice_over(wm::kRoadMarkColour[1], under.g),
            twice_over(wm::kRoadMarkColour[2], under.b)};
}

// The shared quad look at a mark (u along it from its start end, v across it); without a picture,
// the points that look would read. The points over the vehicle's shadow (`at`, its frame's
// driving record) are left out: the cockpit view draws no shadow of its own vehicle, but the look
// keeps to the ground well clear of the wheels.
QuadLook look_at_the_mark(const Screenshot* shot, const ViewCamera& c, const DriveRecord& at, const WheelMark& m,
                          const Vec& moved) {
    const auto under_the_vehicle = [&](const Vec& p) {
        return test_support::circuit_driving::under_its_shadow(at, p[0], p[2]);
    };
    const test_support::paused_view::Quad q{m.corners[0], m.corners[1], m.corners[2], m.corners[3]};
    if (!shot) return test_support::paused_view::quad_points_in_view(c, q, under_the_vehicle);
    return test_support::paused_view::look_at_quad(*shot, c, q, growing_mark_on_the_road(), moved, under_the_vehicle);
}
constexpr int kLeastMarkInsideReads = 8;
constexpr int kLeastMarkBesideReads = 4;

// The marks of a paused race the window shows enough of.
std::vector<const WheelMark*> marks_in_view(const PausedRace& race) {
    std::vector<const WheelMark*> shown;
    if (!race.camera || race.drive.empty()) return shown;
    for (const WheelMark& m : race.marks) {
        const QuadLook points = look_at_the_mark(nullptr, *race.camera, race.drive.back(), m, {});
        if (points.inside >= kLeastMarkInsideReads && points.beside >= kLeastMarkBesideReads) shown.push_back(&m);
    }
    return shown;
}

// The marks in view all show in the picture, and there is one at least.
bool marks_shown(const Screenshot& shot, const PausedRace& race) {
    const std::vector<const WheelMark*> marks = marks_in_view(race);
    for (const WheelMark* m : marks)
        if (!test_support::paused_view::shows_the_quad(look_at_the_mark(&shot, *race.camera, race.drive.back(), *m, {}),
                                                       kLeastMarkInsideReads, kLeastMarkBesideReads))
            return false;
    return !marks.empty();
}

// The last racing frame before a pause, held and shot (a lockstep run's frame), and the driving
// records of the frames up to it. The frame shown is the last of them or one just before it: the
// instruments are matched with the last few.
struct HeldRacingFrame {
    bool shot = false;
    std::vector<DriveRecord> drive;
};
constexpr std::size_t kShownAmongTheLast = 3;

// Before the press of `step`, with the run held, the frame is shot to `file` and the output read.
ScriptedStep shooting_the_held_frame_first(ScriptedStep step, const std::filesystem::path& output,
                                           const std::filesystem::path& file,
                                           const std::shared_ptr<HeldRacingFrame>& frame) {
    step.action = [output, file, frame] {
        frame->shot = test_support::shoot_the_held_frame(file);
        std::ifstream in(output, std::ios::binary);
        frame->drive = test_support::circuit_driving::drive_records(
            {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    };
    return step;
}

// The instruments of a held racing frame as its shot shows them.
std::optional<test_support::race_instruments::Match> held_instruments(const Screenshot& shot,
                                                                      const HeldRacingFrame& frame) {
    const std::size_t n = frame.drive.size();
    return test_support::race_instruments::best_match(shot, frame.drive, n - std::min(n, kShownAmongTheLast), n, false);
}
constexpr int kLeastTextPixels = 60;

// The reverse action of the default controls (control code 16, the sixth action) is the game's
// button bit 5, which the console's raw bit 0x0002 sets (the synthetic game's button mask table):
// held, the gearbox takes reverse and the throttle is full.
constexpr unsigned kReverse = 0x0002;

// From a stand the scripted player reverses straight back until it runs at kReverseSpeed, then
// brakes hard until the race pauses. (A vehicle slower than 25 for six seconds of the race clock
// is put back on the track, and the stand before has used some of them: running that fast starts
// the count again.) A hard stop lays a mark under each wheel that grows from where the braking
// began to where the wheel is, so going backwards the front wheels' marks lie ahead of them, in
// the cockpit camera's view, which draws neither the body nor the shadow of its own vehicle. Once
// the last frame's camera and marks show a growing mark in view, start is held with the brake, so
// that the race pauses while the mark still grows: a mark that has ended fades at the pace of the
// wall clock, not of the frames, so only a growing one has a known alpha. A vehicle that stands
// again with no mark in view reverses again, a few times at most, and then pauses anyway (the
// look then tells that it found no mark).
std::function<std::optional<HeldControls>(const std::string&)> reverse_and_brake() {
    using namespace test_support::circuit_driving;
    constexpr double kReverseSpeed = 28.0;
    constexpr double kStanding = 0.5;
    constexpr int kAttempts = 3;
    struct Reversing {
        bool braking = false;
        bool pausing = false;
        std::size_t pause_from = 0;
        int attempts = 0;
        double last_clock = -1.0;
    };
    auto r = std::make_shared<Reversing>();
    const std::string pause_page = race_page_on("pause menu, entry 0");
    return [r, pause_page](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        const HeldControls pausing{raw::kStart | raw::kB};
        if (r->pausing) {
            if (output.find(pause_page, r->pause_from) != std::string::npos) return std::nullopt;
            return pausing;
        }
        const std::optional<DriveRecord> at = last_drive_record(output);
        if (!at) return HeldControls{kReverse};
        if (!r->braking) {
            if (std::abs(at->speed) < kReverseSpeed) return HeldControls{kReverse};
            r->braking = true;
        }
        if (at->clock != r->last_clock) {
            r->last_clock = at->clock;
            const std::string frame = last_frame(output);
            const std::vector<ViewCamera> cameras = view_cameras(frame);
            PausedRace now{
                cameras.empty() ? std::nullopt : std::optional<ViewCamera>(cameras.back()), {*at}, wheel_marks(frame)};
            if (!marks_in_view(now).empty() || r->attempts >= kAttempts) {
                r->pausing = true;
                r->pause_from = output.size();
                return pausing;
            }
            if (std::abs(at->speed) < kStanding) {
                ++r->attempts;
                r->braking = false;
                return HeldControls{kReverse};
            }
        }
        return HeldControls{raw::kB};
    };
}

// The road's edges in the standing view where the camera and the view's projection put them: road
// two pixels inside each edge in view, the world beside it two outside (see edge_samples). Left out are
// the edges whose outside pixel looks up while any of the banner lies ahead (the banner stands
// higher than the eye, so it shows only where the view looks up), those whose pixels lie in or
// near the outline of the player's own vehicle, which covers the road where its body shows, and
// those whose pixels lie where another vehicle's shadow shows (`others`: where the other vehicles
// stand; none given, none left out).
struct EdgesLook {
    int checked = 0;
    std::string misses;
};

EdgesLook look_at_the_edges(const Screenshot& shot, const ViewCamera& c, const DriveRecord& stood,
                            const std::vector<Vec>& others) {
    bool banner_ahead = false;
    for (const double across : {0.0, 1.0})
        for (const double up : {0.0, 1.0}) banner_ahead |= dot(minus(banner_point(across, up), c.eye), c.forward) > 0.0;
    const std::vector<ScreenPoint> own_body = body_outline(c, body_corners(c.target, stood));
    const auto near_own_body = [&](const ScreenPoint& p) {
        return !own_body.empty() && depth_inside(own_body, p) > -kBodyMargin;
    };
    // Near the horizon one pixel of the view takes in a long stretch of the ground, so a shadow is
    // placed on the screen: the box round the projections of a ring about the vehicle as wide as
    // the shadow's reach, a pixel wider either way.
    struct Box {
        double left = 1e30, right = -1e30, top = 1e30, bottom = -1e30;
    };
    std::vector<Box> shadows;
    for (const Vec& v : others) {
        Box box;
        for (int k = 0; k < 16; ++k) {
            const double a = 2 * std::numbers::pi * k / 16;
            const auto p =
                projected(c, {v[0] + kOtherShadowReach * std::cos(a), 0.0, v[2] + kOtherShadowReach * std::sin(a)});
            if (!p) continue;
            box = {std::min(box.left, p->x - 1), std::max(box.right, p->x + 1), std::min(box.top, p->y - 1),
                   std::max(box.bottom, p->y + 1)};
        }
        shadows.push_back(box);
    }
    const auto under_another = [&](const ScreenPoint& p) {
        for (const Box& b : shadows)
            if (p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom) return true;
        return false;
    };
    EdgesLook result;
    for (const EdgeSample& e : edge_samples(c)) {
        if (banner_ahead && !ground_at(c, e.outside)) continue;
        if (near_own_body(e.inside) || near_own_body(e.outside)) continue;
        if (under_another(e.inside) || under_another(e.outside)) continue;
        const EdgeLook look = look_across(shot, e);
        if (!look.road_inside) result.misses += e.where + ": no road inside\n";
        if (!look.world_outside)
            result.misses += e.where + ": no grass, tree or sky outside but " + std::to_string(look.outside[0]) + ", " +
                             std::to_string(look.outside[1]) + ", " + std::to_string(look.outside[2]) + "\n";
        ++result.checked;
    }
    return result;
}

// A front-end press held just below the menus' half-second auto-repeat.
constexpr unsigned kLongHoldMs = 450;

using RaceCameraWalkTest = FrontEndWalkTest;

TEST_F(RaceCameraWalkTest, ThePlayerDrivesUpTheGearsStopsAndTheWindowShowsTheRoadAndTheInstrumentsWhereTheyLie) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    // The game whose player's vehicle (a new profile's) draws its body, which only this walk looks
    // for: the other walks' screens over a race would show it.
    use_variant(test_support::SyntheticVariant::shaped_player_body);
    // A note with the default save data: the walk chooses it and writes nothing before the race.
    write_pak(pak_with_the_games_note("CAM"));
    // The save list: down twice from entry 0 passes the port selector to the note, which A chooses.
    // Each press is held a little below the menus' auto-repeat, so that slow frames see it.
    std::vector<ScriptedStep> steps = to_the_save_list();
    const auto held_press = [](ScriptedStep step) {
        step.hold_ms = kLongHoldMs;
        return step;
    };
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) steps.push_back(held_press(press(buttons)));
    steps.push_back(held_press(press_once_on(kToGameType, raw::kA)));
    // The race settings open on track 0: right steps to the textured track.
    steps.push_back(held_press(press_once_on(kToRaceSettings, raw::kRight)));
    for (std::uint32_t t = 1; t < test_support::kSyntheticTexturedTrack; ++t)
        steps.push_back(held_press(press(raw::kRight)));
    steps.push_back(held_press(press(raw::kA)));
    steps.push_back(held_press(press_once_on(kToVehicleSetUp, raw::kA)));
    // On the grid, the camera handed over, the window is read. In the top gear the racing frame
    // is held and shot, and start pauses the race: A on the pause menu's entry 0
    // resumes the race, in which the braking starts. Standing, the player changes camera to the
    // near chase camera and on to the cockpit's, reverses and brakes hard, and the race pauses
    // while the marks the braking lays still grow (see reverse_and_brake): the window is read once
    // the paused view stands, and A resumes the race. The player changes camera round to the near
    // chase camera, the racing frame is held and shot, start pauses the race, the window is read
    // once the paused view stands, and the
    // pause menu quits the race: the other vehicles stand at the racing's end where the look found
    // them. A paused look is read again until it shows what it must (a busy machine's window may
    // trail the records by some frames, the paused race's only by the frames before the pause).
    const auto driving = std::make_shared<Driving>();
    ScriptedStep waiting{kToRacing, 0, 300, 0, {}};
    waiting.drive = on_the_grid(driving);
    steps.push_back(waiting);
    const std::size_t on_grid = steps.size();
    ScriptedStep accelerating{"", 0, 300, 0, {}};
    accelerating.drive = up_the_gears(driving);
    steps.push_back(accelerating);
    const std::filesystem::path output = scratch_ / "stdout.txt";
    const auto in_gear = std::make_shared<PausedRace>();
    const auto cruising = std::make_shared<HeldRacingFrame>();
    steps.push_back(shooting_the_held_frame_first({"", raw::kStart, kRaceHoldMs, 0, {}}, output,
                                                  scratch_ / "cruising.png", cruising));
    steps.push_back(waiting_for_the_paused_race(in_gear));
    steps.push_back({"", raw::kA, kRaceHoldMs, kGapMs, {}});
    ScriptedStep braking{race_page_on("racing"), 0, 300, 0, {}};
    braking.drive = brake_to_a_stand(driving);
    steps.push_back(braking);
    const auto changing_to = [](int mode, const std::string& record) {
        ScriptedStep changing{record, 0, kRaceHoldMs, 0, {}};
        changing.drive = change_camera(mode);
        return changing;
    };
    steps.push_back(changing_to(kNearChase, ""));
    steps.push_back(changing_to(kCockpit, ""));
    ScriptedStep reversing{"", 0, 300, 0, {}};
    reversing.drive = reverse_and_brake();
    steps.push_back(reversing);
    const auto marked = std::make_shared<PausedRace>();
    steps.push_back(waiting_for_the_paused_race(marked));
    const std::size_t marking = steps.size();
    steps.push_back({"", raw::kA, kRaceHoldMs, kGapMs, {}});
    steps.push_back(changing_to(kMounted, race_page_on("racing")));
    steps.push_back(changing_to(kStandardChase, ""));
    steps.push_back(changing_to(kNearChase, ""));
    const auto at_the_stand = std::make_shared<PausedRace>();
    const auto before_the_stand_pause = std::make_shared<HeldRacingFrame>();
    steps.push_back(shooting_the_held_frame_first({"", raw::kStart, kRaceHoldMs, 0, {}}, output, scratch_ / "stood.png",
                                                  before_the_stand_pause));
    steps.push_back(waiting_for_the_paused_race(at_the_stand));
    const std::size_t standing = steps.size();
    steps.push_back({"", raw::kUp, kRaceHoldMs, kGapMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 7", raw::kA));
    steps.push_back(answering_the_quit_question());
    run_seconds_ = "150";
    const auto shows = [&](const std::filesystem::path& path) {
        const Screenshot shot = test_support::read_screenshot(path);
        if (path.filename() == "marks.ppm") return marks_shown(shot, *marked);
        if (path.filename() != "standing.ppm") return true;
        // The other vehicles' places are not known before the race ends: the look is read again
        // for a while when a shadow lies on an edge.
        return at_the_stand->camera && !at_the_stand->drive.empty() &&
               look_at_the_edges(shot, *at_the_stand->camera, at_the_stand->drive.back(), {}).misses.empty();
    };
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes& bytes) { return saved_camera(bytes) == kNearChase; },
        {{on_grid, "grid.ppm"}, {marking, "marks.ppm"}, {standing, "standing.ppm"}}, kToResults, shows);
    const std::string trail = view_trail(run.standard_output);

    // On the grid: the fly-in has handed over to the standard chase camera (the note holds the
    // default camera setting), 16 behind and 3 + 4 above the standing vehicle, and the window
    // shows the start line's banner where that camera's record and the view's projection put it,
    // within two pixels either way. The banner stands higher than the eye, so no vehicle on the
    // grid hides it.
    const std::vector<ViewCamera> cameras = view_cameras(run.standard_output);
    ASSERT_GE(driving->cameras_at_grid_look, kGridRecords) << trail;
    ASSERT_LE(driving->cameras_at_grid_look, cameras.size()) << trail;
    const ViewCamera& grid = cameras[driving->cameras_at_grid_look - 1];
    for (std::size_t k = driving->cameras_at_grid_look - kGridRecords; k < driving->cameras_at_grid_look; ++k)
        ASSERT_TRUE(one_view(cameras[k], grid)) << "the view on the grid still moves\n" << trail;
    EXPECT_EQ(grid.vehicle, 0);
    EXPECT_EQ(grid.mode, kStandardChase) << trail;
    const std::vector<DriveRecord> drive = test_support::circuit_driving::drive_records(run.standard_output);
    ASSERT_FALSE(drive.empty()) << trail;
    expect_chase_at_a_stand(grid, drive.front(), kDistance, kHeight, trail);
    EXPECT_LT(grid.eye[1], test_support::kSyntheticStartBannerBottom);
    {
        const Screenshot on_the_grid = test_support::read_screenshot(scratch_ / "grid.ppm");
        ASSERT_GT(on_the_grid.width, 0) << "no screenshot on the grid";
        const test_support::PictureMapping picture(on_the_grid);
        int middles = 0;
        for (const BannerLook& look : banner_looks(grid)) {
            const int x = std::clamp(picture.window_x(look.at.x), 0, on_the_grid.width - 1);
            const int y = std::clamp(picture.window_y(look.at.y), 0, on_the_grid.height - 1);
            const std::uint8_t* p = on_the_grid.at(x, y);
            EXPECT_EQ(banner(p), look.shows)
                << look.where << " shows " << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]);
            middles += look.where.rfind("the banner's middle", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(middles, 3) << "the banner is not wholly in view on the grid\n" << trail;

        // The player's vehicle, a new profile's, shows its body where its position and heading on
        // the grid and the same projection put it, within three pixels either way. The computer
        // drivers never draw the player's model; theirs draw no body.
        const std::vector<ScreenPoint> outline = body_outline(grid, body_corners(grid.target, drive.front()));
        ASSERT_FALSE(outline.empty()) << "the body lies behind the eye\n" << trail;
        int inside = 0, outside = 0;
        for (const BannerLook& look : body_looks(outline)) {
            const int x = std::clamp(picture.window_x(look.at.x), 0, on_the_grid.width - 1);
            const int y = std::clamp(picture.window_y(look.at.y), 0, on_the_grid.height - 1);
            const std::uint8_t* p = on_the_grid.at(x, y);
            EXPECT_EQ(body(p), look.shows)
                << look.where << " shows " << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]);
            (look.shows ? inside : outside) += 1;
        }
        EXPECT_GE(inside, 4) << "the body is not in view on the grid\n" << trail;
        EXPECT_GE(outside, 4) << "the body is not in view on the grid\n" << trail;
    }

    // Driving: the gearbox climbs through the gears to the top one, and the readout climbs with
    // the rear wheels' speed: 0 on the grid, and when the top gear comes its quarter (the rim
    // speed) is past where full throttle shifts into third.
    EXPECT_EQ(drive.front().readout, 0) << trail;
    std::size_t first_in[5] = {};
    for (std::size_t k = drive.size(); k-- > 0;)
        if (drive[k].gear >= 1 && drive[k].gear <= 4) first_in[drive[k].gear] = k + 1;
    ASSERT_NE(first_in[4], 0u) << "the gearbox never reached its top gear\n" << trail;
    EXPECT_LT(first_in[1], first_in[2]) << trail;
    EXPECT_LT(first_in[2], first_in[3]) << trail;
    EXPECT_LT(first_in[3], first_in[4]) << trail;
    EXPECT_GE(drive[first_in[4] - 1].readout >> 2, kThirdGearRimSpeed) << trail;

    // Standing: the camera records of the last frames before the change have settled (see
    // settled), the standard chase camera's. From the change on, the player's presses take the
    // camera round one mode a press: the near chase camera, the cockpit's (the look at the marks),
    // the mounted one, the standard chase camera and the near chase camera again (the stand's look).
    ASSERT_GT(driving->cameras_at_stand, 0u) << "the vehicle did not come to a stand\n" << trail;
    std::size_t changed = driving->cameras_at_stand;
    while (changed < cameras.size() && cameras[changed].mode == kStandardChase) ++changed;
    ASSERT_LT(changed, cameras.size()) << "the camera did not change\n" << trail;
    std::vector<int> round;
    for (std::size_t k = changed; k < cameras.size(); ++k)
        if (round.empty() || round.back() != cameras[k].mode) round.push_back(cameras[k].mode);
    EXPECT_EQ(round, (std::vector<int>{kNearChase, kCockpit, kMounted, kStandardChase, kNearChase})) << trail;
    ASSERT_TRUE(settled(cameras, changed)) << "the view still moves\n" << trail;
    const ViewCamera& c = cameras[changed - 1];
    EXPECT_EQ(c.vehicle, 0);
    EXPECT_EQ(c.mode, kStandardChase) << trail;
    // Each racing frame prints one driving record and one camera record: the vehicle's heading in
    // the camera's own frame (the vehicle held at a stand may still turn a little on its wheels).
    ASSERT_EQ(drive.size(), cameras.size()) << trail;
    const DriveRecord& stood = drive[changed - 1];
    expect_chase_at_a_stand(c, stood, kDistance, kHeight, trail);

    // Paused at the stand, after the change: the view follows the player's vehicle with the near
    // chase camera (the pause may come while that camera takes its last step towards its place, so
    // its place is checked where it has settled, in the second run), and every paused frame's
    // record is one.
    ASSERT_TRUE(at_the_stand->camera) << "the paused view at the stand was not found\n" << trail;
    ASSERT_FALSE(at_the_stand->drive.empty()) << trail;
    const ViewCamera& paused = *at_the_stand->camera;
    const DriveRecord& paused_at = at_the_stand->drive.back();
    EXPECT_EQ(paused.vehicle, 0);
    EXPECT_EQ(paused.mode, kNearChase) << trail;
    for (const DriveRecord& r : at_the_stand->drive) {
        EXPECT_EQ(r.x, paused_at.x) << "the paused race moves";
        EXPECT_EQ(r.z, paused_at.z) << "the paused race moves";
        EXPECT_EQ(r.readout, paused_at.readout) << "the paused race moves";
    }

    // The picture: the road's edges lie where the paused camera's record and the view's projection
    // put them, within two pixels either way (see look_at_the_edges). The race was quit from the
    // pause, so the racing's end finds the other vehicles where the paused window shows them.
    const Screenshot shot = test_support::read_screenshot(scratch_ / "standing.ppm");
    ASSERT_GT(shot.width, 0) << "no screenshot of the race";
    std::vector<Vec> others;
    for (const RaceVehicle& v : race_vehicles(run.standard_output))
        if (v.when == "end" && v.vehicle != paused.vehicle) others.push_back({v.x, v.y, v.z});
    EXPECT_EQ(others.size(), 5u) << trail;
    const EdgesLook edges = look_at_the_edges(shot, paused, paused_at, others);
    EXPECT_EQ(edges.misses, "") << trail;
    EXPECT_GE(edges.checked, kLeastEdgeSamples) << trail;

    // The stops laid marks: the hard braking works the wheels along the road past the synthetic
    // tyre curves' mark level, and every wheel lays its mark on that channel, in the colour of the
    // road's surface and the growing mark's alpha. Each wheel's quad is 1.5 wide across its axle,
    // and its growing end lies at the wheel in the record's own frame: the synthetic handling data
    // puts wheels 0 and 1 5 ahead of the vehicle's position, 2 and 3 5 behind it, the even ones 3
    // to its right and the odd ones 3 to its left. Each wheel's last mark of the stop from the top
    // gear (before the stand) was laid once the vehicle was slower than it ran in the top gear.
    const std::vector<WheelMark> marks = wheel_marks(run.standard_output);
    ASSERT_FALSE(marks.empty()) << "the stop laid no wheel marks\n" << trail;
    constexpr double kAtTheWheel = 0.1;
    std::array<const WheelMark*, 4> last{};
    for (const WheelMark& m : marks) {
        EXPECT_EQ(m.vehicle, paused.vehicle);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.colour[i], test_support::wheel_marks::kRoadMarkColour[i]);
        EXPECT_EQ(m.colour[3], test_support::wheel_marks::kGrowingAlpha);
        ASSERT_TRUE(m.wheel >= 0 && m.wheel < 4) << m.wheel;
        if (m.frame_index < driving->cameras_at_stand) last[m.wheel] = &m;
        const std::array<Vec, 4>& q = m.corners;
        EXPECT_NEAR(std::sqrt(dot(minus(q[0], q[1]), minus(q[0], q[1]))), 1.5, 0.01) << "wheel " << m.wheel;
        EXPECT_NEAR(std::sqrt(dot(minus(q[3], q[2]), minus(q[3], q[2]))), 1.5, 0.01) << "wheel " << m.wheel;
        ASSERT_TRUE(m.frame) << "a mark before the first driving record";
        const double ahead = m.wheel < 2 ? 5.0 : -5.0;
        const double right = m.wheel % 2 == 0 ? 3.0 : -3.0;
        // The middle of its growing end, corners 3 and 2.
        const Vec end = test_support::paused_view::quad_point(m.corners, 1.0, 0.5);
        const double wheel_x = m.frame->x + ahead * m.frame->forward_x + right * m.frame->right_x;
        const double wheel_z = m.frame->z + ahead * m.frame->forward_z + right * m.frame->right_z;
        EXPECT_LT(std::hypot(end[0] - wheel_x, end[2] - wheel_z), kAtTheWheel)
            << "wheel " << m.wheel << " at clock " << m.frame->clock;
    }
    for (int w = 0; w < 4; ++w) {
        ASSERT_NE(last[w], nullptr) << "wheel " << w << " laid no mark in the stop\n" << trail;
        EXPECT_LT(last[w]->frame->speed, in_gear->drive.empty() ? 0.0 : in_gear->drive.back().speed) << "wheel " << w;
    }

    // Reversing from the stand and braking hard again, the race paused while marks still grew:
    // the paused cockpit view shows each mark the last paused frame lists that lies in its readable
    // part clear of the vehicle (see marks_in_view), one at least, where its corners and
    // the paused camera put it: every point read inside it in the growing mark's colour over the
    // road, none beside it. The same look at the quad moved one mark's width across it, either
    // way, finds none of its points in that colour (the view may show only one of the two), so
    // the look tells the mark's place.
    ASSERT_TRUE(marked->camera) << "the paused view of the marks was not found\n" << trail;
    EXPECT_EQ(marked->camera->mode, kCockpit) << trail;
    const std::vector<const WheelMark*> in_view = marks_in_view(*marked);
    ASSERT_FALSE(in_view.empty()) << "no growing mark lies in the paused view\n" << trail;
    const Screenshot marks_shot = test_support::read_screenshot(scratch_ / "marks.ppm");
    ASSERT_GT(marks_shot.width, 0) << "no screenshot of the marks";
    for (const WheelMark* m : in_view) {
        const QuadLook at = look_at_the_mark(&marks_shot, *marked->camera, marked->drive.back(), *m, {});
        EXPECT_GE(at.inside, kLeastMarkInsideReads) << "wheel " << m->wheel;
        EXPECT_GE(at.beside, kLeastMarkBesideReads) << "wheel " << m->wheel;
        EXPECT_EQ(at.inside_shown, at.inside) << "wheel " << m->wheel << "\n" << at.misses;
        EXPECT_EQ(at.beside_shown, 0) << "wheel " << m->wheel << "\n" << at.misses;
        const Vec width = minus(m->corners[1], m->corners[0]);
        QuadLook off;
        for (const double way : {-1.0, 1.0})
            off += look_at_the_mark(&marks_shot, *marked->camera, marked->drive.back(), *m,
                                    {way * width[0], way * width[1], way * width[2]});
        EXPECT_GE(off.inside, kLeastMarkInsideReads) << "wheel " << m->wheel << " moved";
        EXPECT_EQ(off.inside_shown, 0) << "wheel " << m->wheel << " moved\n" << off.misses;
    }

    // The instruments in the view's top lines: the speed, but not the gear, which the automatic
    // gearbox hides. The note's settings choose the first speed unit (setting 9 is 0 for the
    // synthetic game's television standard). The frame held before the pause in the top gear
    // shows the speed of its record: past 100, all three digits lit; the paused race keeps that
    // gear and readout. The frame held before the pause at the stand shows that of its record.
    namespace instruments = test_support::race_instruments;
    ASSERT_EQ(saved_setting(read_pak(), 9), std::optional<int>(0));
    ASSERT_FALSE(in_gear->drive.empty()) << "the paused view in the top gear was not found\n" << trail;
    EXPECT_EQ(in_gear->drive.back().gear, 4) << trail;
    for (const DriveRecord& r : in_gear->drive)
        EXPECT_EQ(r.readout, in_gear->drive.back().readout) << "the paused race moves";
    ASSERT_TRUE(cruising->shot) << "the racing frame in the top gear was not shot";
    const Screenshot moving = test_support::read_screenshot(scratch_ / "cruising.png");
    ASSERT_GT(moving.width, 0) << "no screenshot in the top gear";
    const auto in_top_gear = held_instruments(moving, *cruising);
    ASSERT_TRUE(in_top_gear) << trail;
    EXPECT_EQ(in_top_gear->check.wrong, 0) << instruments::described(*in_top_gear) << "\n" << trail;
    EXPECT_GE(in_top_gear->check.painted, kLeastTextPixels) << instruments::described(*in_top_gear);
    EXPECT_GE(instruments::shown_speed(in_top_gear->record.readout), 100.0f) << instruments::described(*in_top_gear);
    ASSERT_TRUE(before_the_stand_pause->shot) << "the racing frame at the stand was not shot";
    const Screenshot standing_still = test_support::read_screenshot(scratch_ / "stood.png");
    ASSERT_GT(standing_still.width, 0) << "no screenshot at the stand";
    const auto stood_shown = held_instruments(standing_still, *before_the_stand_pause);
    ASSERT_TRUE(stood_shown) << trail;
    EXPECT_EQ(stood_shown->check.wrong, 0) << instruments::described(*stood_shown) << "\n" << trail;
    EXPECT_GE(stood_shown->check.painted, kLeastTextPixels) << instruments::described(*stood_shown);

    // The change is the note's camera setting, and the next race's fly-in hands over to it: a
    // second run on the pak chooses the note and goes into a race on the first track, which ends
    // once the camera has settled after the fly-in. The first record after the fly-in is the near
    // chase camera's, and so is the settled one, 10 behind the standing vehicle and 1 + 4 above.
    ASSERT_EQ(saved_camera(read_pak()), std::optional<int>(kNearChase));
    std::vector<ScriptedStep> again = to_the_save_list();
    for (unsigned buttons : {raw::kDown, raw::kDown, raw::kA}) again.push_back(held_press(press(buttons)));
    again.push_back(held_press(press_once_on(kToGameType, raw::kA)));
    again.push_back(held_press(press_once_on(kToRaceSettings, raw::kA)));
    again.push_back(held_press(press_once_on(kToVehicleSetUp, raw::kA)));
    const auto next = std::make_shared<Driving>();
    ScriptedStep handing_over{kToRacing, 0, 300, 0, {}};
    handing_over.drive = on_the_grid(next);
    again.push_back(handing_over);
    // The run ends at the next camera record after the hand-over.
    const std::string any_view_record = "GUEST_VIEW_CAMERA: view=0 ";
    run_seconds_ = kWalkRunSeconds;
    const test_support::ProgramRun second = walk(
        again, [](const pak_format::Bytes&) { return true; }, {}, any_view_record);
    const std::string second_trail = view_trail(second.standard_output);
    const std::vector<ViewCamera> handed = view_cameras(second.standard_output);
    std::size_t fly_in = 0;
    while (fly_in < handed.size() && handed[fly_in].mode == kFlyIn) ++fly_in;
    ASSERT_GT(fly_in, 0u) << "the race did not start with the fly-in\n" << second_trail;
    ASSERT_LT(fly_in, handed.size()) << "the fly-in did not hand over\n" << second_trail;
    EXPECT_EQ(handed[fly_in].mode, kNearChase) << second_trail;
    const ViewCamera& settled = handed.back();
    EXPECT_EQ(settled.vehicle, 0);
    EXPECT_EQ(settled.mode, kNearChase) << second_trail;
    const std::optional<DriveRecord> waiting_on_the_grid =
        test_support::circuit_driving::last_drive_record(second.standard_output);
    ASSERT_TRUE(waiting_on_the_grid) << second_trail;
    expect_chase_at_a_stand(settled, *waiting_on_the_grid, kNearDistance, kNearHeight, second_trail);
    EXPECT_EQ(saved_camera(read_pak()), std::optional<int>(kNearChase));
}

}  // namespace
}  // namespace test_support::front_end_walk
