// The race as the player's camera shows it: a run of the synthetic game whose player's vehicle
// draws its body goes into a race on the synthetic circuit's textured track and reads the window
// while the vehicles stand on the grid, the camera handed over from the fly-in: the start line's
// banner and the player's vehicle show where view 0's camera puts them. Then the
// scripted player holds the throttle and steers round the circle until the automatic gearbox has
// reached its top gear, reads the window, brakes to a stand, reads the window again and changes
// camera, to the near chase camera, before it quits the race. Both looks in the race find the
// race's speed readout where the synthetic game's places put it, and no gear: the automatic
// gearbox hides it. The game keeps the camera chosen in the note on the pak: a second run on that
// pak goes into a race until the fly-in hands over, to that camera. The "GUEST_RACE_DRIVE"
// records give the vehicle's speed, gear and the race display's speed readout after every frame;
// the "GUEST_VIEW_CAMERA" records what view 0 is drawn from: the vehicle it follows, its camera
// mode, the camera's position and its orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/port/circuit_driving.h"
#include "tests/port/front_end_walk.h"
#include "tests/port/race_instruments_picture.h"
#include "tests/port/view_camera.h"
#include "tests/port/window_screenshot.h"
#include "tests/support/pak_format.h"
#include "tests/support/save_data_format.h"
#include "tests/support/synthetic_race_track.h"
#include "tests/support/synthetic_track_graphics.h"
#include "tests/support/synthetic_vehicle_models.h"
#include "tests/support/synthetic_wheel_marks.h"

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
// How far before its traced position at the racing's end a computer vehicle may reach: its length
// and the way it drives between the look and the pause menu, the camera change between them (a
// second at its pace).
constexpr double kOtherVehicleReach = 100.0;

// A point of one of the road's edges in view, with the pixels either side of it, and its depth in
// the view (the farthest of the ground points those pixels show, or the edge's own).
struct EdgeSample {
    ScreenPoint edge, inside, outside;
    double depth = 0.0;
    std::string where;
};

std::vector<EdgeSample> edge_samples(const ViewCamera& c) {
    const auto on_screen = [](const ScreenPoint& p) { return p.x >= 4 && p.x <= 316 && p.y >= 40 && p.y <= 216; };
    const auto depth = [&](const Vec& p) { return dot(minus(p, c.eye), c.forward); };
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
                double farthest = depth(along(t));
                for (double p = kClearStep; p <= kClearPixels && clear; p += kClearStep) {
                    clear = road_at(p) && !road_at(-p) && on_screen(at(p)) && on_screen(at(-p));
                    for (const double side : {p, -p})
                        if (const std::optional<Vec> g = ground_at(c, at(side)))
                            farthest = std::max(farthest, depth(*g));
                }
                if (!clear) continue;
                char where[96];
                std::snprintf(where, sizeof where, "%s edge, segment %d at %.2f: (%.1f, %.1f)",
                              ring == 0 ? "inner" : "outer", k, t, e->x, e->y);
                samples.push_back({*e, at(kAcrossPixels), at(-kAcrossPixels), farthest, where});
            }
        }
    }
    return samples;
}

// What the picture shows either side of one edge sample.
struct EdgeLook {
    bool road_inside = false;
    bool dark_outside = false;
};

bool road(const std::uint8_t* p) {
    const std::uint16_t colour = test_support::kSyntheticRoadColours[2];
    const auto channel = [](unsigned five) { return static_cast<int>(five << 3 | five >> 2); };
    const int want[3] = {channel(colour >> 11 & 31u), channel(colour >> 6 & 31u), channel(colour >> 1 & 31u)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - want[i]) > 24) return false;
    return true;
}
bool dark(const std::uint8_t* p) { return p[0] < 0x30 && p[1] < 0x30 && p[2] < 0x30; }

EdgeLook look_across(const Screenshot& shot, const EdgeSample& e) {
    const test_support::PictureMapping picture(shot);
    const auto pixel = [&](const ScreenPoint& p) {
        const int x = std::clamp(picture.window_x(p.x), 0, shot.width - 1);
        const int y = std::clamp(picture.window_y(p.y), 0, shot.height - 1);
        return shot.at(x, y);
    };
    return {road(pixel(e.inside)), dark(pixel(e.outside))};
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
// the growing end on the negative and positive side).
struct WheelMark {
    int vehicle = -1;
    int wheel = -1;
    int colour[4] = {};
    std::array<Vec, 4> corners{};
};

std::vector<WheelMark> wheel_marks(const std::string& output) {
    std::vector<WheelMark> marks;
    for (const std::string& record : trace_records(output, "GUEST_WHEEL_MARK: ")) {
        WheelMark m;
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

// A point of a mark's quad: `along` from its start end (0) to its growing end (1), `across` from
// its centre line in units of its half-width (1 on the positive side's edge).
Vec mark_point(const WheelMark& m, double along, double across) {
    Vec p{};
    for (int i = 0; i < 3; ++i) {
        const double positive = (1 - along) * m.corners[0][i] + along * m.corners[3][i];
        const double negative = (1 - along) * m.corners[1][i] + along * m.corners[2][i];
        p[i] = (positive + negative) / 2 + across * (positive - negative) / 2;
    }
    return p;
}

// A chase camera at a stand, `distance` behind the vehicle along its heading and `height` + 4
// above the followed point, looking along the line to the point 4 below the eye, down by
// atan(height / distance), its side level; its rows orthonormal.
void expect_chase_at_a_stand(const ViewCamera& c, const Vec& heading, double distance, double height,
                             const std::string& trail) {
    const Vec offset = minus(c.eye, c.target);
    EXPECT_NEAR(offset[0], -distance * heading[0], 0.05) << trail;
    EXPECT_NEAR(offset[2], -distance * heading[2], 0.05) << trail;
    EXPECT_NEAR(offset[1], kTargetRaise + height + kEyeLift, 0.05) << trail;
    const double slant = std::hypot(distance, height);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c.forward[i], (distance * heading[i] - (i == 1 ? height : 0.0)) / slant, 2e-3) << i;
    }
    EXPECT_NEAR(c.side[0], heading[2], 2e-3);
    EXPECT_NEAR(c.side[1], 0.0, 2e-3);
    EXPECT_NEAR(c.side[2], -heading[0], 2e-3);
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

// The scripted player in two steps, a look at the window between them: throttle held, steering
// round the circle, until the gearbox is in its top gear (or the race clock passes a minute); then
// the brake held, still steering, until the vehicle has stood for a good number of frames, its
// camera settled behind it. The driving records printed before the look, and those printed by
// the time the braking starts, bound the frames the look can show.
struct Driving {
    std::size_t cameras_at_grid_look = 0;
    double way = 0.0;
    double last_clock = -1.0;
    int standing = 0;
    std::size_t records_before_look = 0;
    std::size_t records_after_look = 0;
};

// Nothing held from the racing's start until view 0's camera has handed over from the fly-in and
// its last records are one (the vehicles stand on the grid through the count-down, and the
// player's after it until the throttle comes), or the race clock passes ten seconds. The chase
// camera takes a last step a frame after the hand-over and the window may show a frame some way
// behind the last record printed, more so on a busy machine, so the look waits for a good number
// of records alike: with five, a window six frames behind would show the camera's last step.
constexpr std::size_t kGridRecords = 15;
constexpr int kFlyIn = 7;

bool one_view(const ViewCamera& a, const ViewCamera& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a.eye[i] - b.eye[i]) > 1e-3 || std::abs(a.forward[i] - b.forward[i]) > 1e-4) return false;
    return a.mode == b.mode;
}

std::function<std::optional<HeldControls>(const std::string&)> on_the_grid(std::shared_ptr<Driving> d) {
    using namespace test_support::circuit_driving;
    // Long enough for the records alike on a busy machine, whose frames take more of the clock.
    constexpr double kGiveUpClock = 10.0;
    return [d](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        const std::vector<ViewCamera> cameras = view_cameras(output);
        const std::optional<DriveRecord> at = last_drive_record(output);
        bool settled = cameras.size() >= kGridRecords && cameras.back().mode != kFlyIn;
        for (std::size_t k = cameras.size() - std::min(cameras.size(), kGridRecords); settled && k < cameras.size();
             ++k)
            settled = one_view(cameras[k], cameras.back());
        if (settled || (at && at->clock > kGiveUpClock)) {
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
        if (d->way == 0.0) d->way = way_round(*at);
        if (at->gear >= kTopGear || at->clock > kGiveUpClock) {
            d->records_before_look = drive_records(output).size();
            return std::nullopt;
        }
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

std::function<std::optional<HeldControls>(const std::string&)> brake_to_a_stand(std::shared_ptr<Driving> d) {
    using namespace test_support::circuit_driving;
    constexpr double kStanding = 0.5;
    constexpr int kStandingFrames = 15;
    return [d](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        if (d->records_after_look == 0) d->records_after_look = drive_records(output).size();
        const std::optional<DriveRecord> at = last_drive_record(output);
        if (!at) return std::nullopt;
        HeldControls held = steer_round_the_circle(*at, d->way);
        held.buttons = raw::kB;
        if (at->clock != d->last_clock) {
            d->last_clock = at->clock;
            d->standing = at->speed < kStanding ? d->standing + 1 : 0;
            if (d->standing >= kStandingFrames) return std::nullopt;
        }
        return held;
    };
}

// The change-camera button held until view 0's camera is the near chase camera (one press, one
// change), for a few seconds at most.
std::function<std::optional<HeldControls>(const std::string&)> change_camera() {
    using Clock = std::chrono::steady_clock;
    auto until = std::make_shared<std::optional<Clock::time_point>>();
    return [until](const std::string& output) -> std::optional<HeldControls> {
        if (!*until) *until = Clock::now() + std::chrono::seconds(5);
        if (output.find(test_support::circuit_driving::kRacingEnds) != std::string::npos ||
            last_view_mode(output) == kNearChase || Clock::now() > **until)
            return std::nullopt;
        return HeldControls{kChangeCamera};
    };
}

// A front-end press held just below the menus' half-second auto-repeat.
constexpr unsigned kLongHoldMs = 450;

using RaceCameraWalkTest = FrontEndWalkTest;

TEST_F(RaceCameraWalkTest, ThePlayerDrivesUpTheGearsStopsAndTheWindowShowsTheRoadAndTheInstrumentsWhereTheyLie) {
    if (display_wrapper().empty()) GTEST_SKIP() << "xvfb-run was not found when the build was configured";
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
    // On the grid, the camera handed over, the window is read; in the top gear it is read again,
    // then the braking starts.
    const auto driving = std::make_shared<Driving>();
    ScriptedStep waiting{kToRacing, 0, 300, 0, {}};
    waiting.drive = on_the_grid(driving);
    steps.push_back(waiting);
    const std::size_t on_grid = steps.size();
    ScriptedStep accelerating{"", 0, 300, 0, {}};
    accelerating.drive = up_the_gears(driving);
    steps.push_back(accelerating);
    const std::size_t cruising = steps.size();
    ScriptedStep braking{"", 0, 300, 0, {}};
    braking.drive = brake_to_a_stand(driving);
    steps.push_back(braking);
    // Standing: the window is read, the player changes camera, then start pauses the race and the
    // pause menu quits it.
    const std::size_t standing = steps.size();
    ScriptedStep changing{"", 0, kRaceHoldMs, 1000, {}};
    changing.drive = change_camera();
    steps.push_back(changing);
    steps.push_back({"", raw::kStart, kRaceHoldMs, 0, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw::kA));
    steps.push_back(answering_the_quit_question());
    run_seconds_ = "140";
    const test_support::ProgramRun run = walk(
        steps, [](const pak_format::Bytes& bytes) { return saved_camera(bytes) == kNearChase; },
        {{on_grid, "grid.ppm"}, {cruising, "cruising.ppm"}, {standing, "standing.ppm"}}, kToResults);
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
    expect_chase_at_a_stand(grid, {drive.front().forward_x, 0.0, drive.front().forward_z}, kDistance, kHeight, trail);
    EXPECT_LT(grid.eye[1], test_support::kSyntheticStartBannerBottom);
    {
        const Screenshot on_the_grid = test_support::read_ppm(scratch_ / "grid.ppm");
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

    // Standing: the camera records of the last frames before the change are one (the camera has
    // settled: it stands where it stands from the point it follows and looks the same way; a
    // braked vehicle may still creep, and on a slow machine more steps pass between two records,
    // so the eye itself may move by more than a few hundredths), the standard chase camera's.
    // After the change every record is the near chase camera's.
    std::size_t changed = cameras.size();
    while (changed > 0 && cameras[changed - 1].mode == kNearChase) --changed;
    ASSERT_LT(changed, cameras.size()) << "the camera did not change\n" << trail;
    ASSERT_GE(changed, kSettledRecords) << trail;
    const ViewCamera& c = cameras[changed - 1];
    for (std::size_t k = changed - kSettledRecords; k < changed; ++k) {
        const auto pairs = {std::pair{minus(cameras[k].eye, cameras[k].target), minus(c.eye, c.target)},
                            {cameras[k].forward, c.forward}};
        for (const auto& [a, b] : pairs)
            for (int i = 0; i < 3; ++i) ASSERT_NEAR(a[i], b[i], 0.05) << "the view still moves\n" << trail;
    }
    EXPECT_EQ(c.vehicle, 0);
    EXPECT_EQ(c.mode, kStandardChase) << trail;
    const DriveRecord& stood = drive.back();
    expect_chase_at_a_stand(c, {stood.forward_x, 0.0, stood.forward_z}, kDistance, kHeight, trail);

    // The picture: the road's edges lie where the camera's record and the view's projection put
    // them, within two pixels either way: road two pixels inside each edge in view, background two
    // outside. The computer drivers keep driving while the player stands; a vehicle covers only
    // what lies behind it, so edges in view beyond the nearest of them (where the racing's end
    // finds them, less what they may have driven since the look) are left out.
    const Screenshot shot = test_support::read_ppm(scratch_ / "standing.ppm");
    ASSERT_GT(shot.width, 0) << "no screenshot of the race";
    double nearest_other = 1e30;
    for (const RaceVehicle& v : race_vehicles(run.standard_output))
        if (v.when == "end" && v.vehicle != c.vehicle) {
            const double depth = dot(minus({v.x, v.y, v.z}, c.eye), c.forward);
            if (depth > -kOtherVehicleReach) nearest_other = std::min(nearest_other, depth);
        }
    // The banner stands higher than the eye, so it shows only where the view looks up: while any
    // of it lies ahead, an edge whose outside pixel looks up is left out too.
    bool banner_ahead = false;
    for (const double across : {0.0, 1.0})
        for (const double up : {0.0, 1.0}) banner_ahead |= dot(minus(banner_point(across, up), c.eye), c.forward) > 0.0;
    // The player's own vehicle covers the road where its body shows: an edge whose pixels lie in
    // its outline, or near it, is left out as well.
    const std::vector<ScreenPoint> own_body = body_outline(c, body_corners(c.target, stood));
    const auto near_own_body = [&](const ScreenPoint& p) {
        return !own_body.empty() && depth_inside(own_body, p) > -kBodyMargin;
    };
    int checked = 0;
    for (const EdgeSample& e : edge_samples(c)) {
        if (e.depth > nearest_other - kOtherVehicleReach) continue;
        if (banner_ahead && !ground_at(c, e.outside)) continue;
        if (near_own_body(e.inside) || near_own_body(e.outside)) continue;
        const EdgeLook look = look_across(shot, e);
        EXPECT_TRUE(look.road_inside) << e.where;
        EXPECT_TRUE(look.dark_outside) << e.where;
        ++checked;
    }
    EXPECT_GE(checked, kLeastEdgeSamples) << trail;

    // The stop laid marks: the hard braking works the front wheels along the road past the
    // synthetic tyre curves' mark level, and every wheel lays its mark on that channel, in the
    // colour of the road's surface and the growing mark's alpha. Each wheel's last quad is 1.5
    // wide across its axle and ends at the wheel, which stands where the vehicle stood.
    const std::vector<WheelMark> marks = wheel_marks(run.standard_output);
    ASSERT_FALSE(marks.empty()) << "the stop laid no wheel marks\n" << trail;
    std::array<const WheelMark*, 4> last{};
    for (const WheelMark& m : marks) {
        EXPECT_EQ(m.vehicle, c.vehicle);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.colour[i], test_support::wheel_marks::kRoadMarkColour[i]);
        EXPECT_EQ(m.colour[3], test_support::wheel_marks::kGrowingAlpha);
        if (m.wheel >= 0 && m.wheel < 4) last[m.wheel] = &m;
    }
    // The synthetic handling data puts the wheels 3 either side of the vehicle's position and 5
    // ahead and behind; a braked vehicle may still creep a little after the stop.
    const double wheel_reach = std::hypot(3.0, 5.0) + 1.0;
    for (int w = 0; w < 4; ++w) {
        ASSERT_NE(last[w], nullptr) << "wheel " << w << " laid no mark\n" << trail;
        const std::array<Vec, 4>& q = last[w]->corners;
        EXPECT_NEAR(std::sqrt(dot(minus(q[0], q[1]), minus(q[0], q[1]))), 1.5, 0.01) << "wheel " << w;
        EXPECT_NEAR(std::sqrt(dot(minus(q[3], q[2]), minus(q[3], q[2]))), 1.5, 0.01) << "wheel " << w;
        const Vec end = mark_point(*last[w], 1.0, 0.0);
        EXPECT_LT(std::hypot(end[0] - stood.x, end[2] - stood.z), wheel_reach) << "wheel " << w;
    }

    // The instruments in the view's top lines: the speed, but not the gear, which the automatic
    // gearbox hides. The note's settings choose the first speed unit (setting 9 is 0 for the
    // synthetic game's television standard). In the top gear the window shows the speed of one
    // of the frames about the look (the frame shown may trail the last record printed by a few):
    // past 100, all three digits lit. Standing, that of the last frames.
    namespace instruments = test_support::race_instruments;
    ASSERT_EQ(saved_setting(read_pak(), 9), std::optional<int>(0));
    ASSERT_GT(driving->records_before_look, 0u) << trail;
    ASSERT_GE(driving->records_after_look, driving->records_before_look) << trail;
    constexpr std::size_t kShownLag = 3;
    constexpr std::size_t kStoodRecords = 5;
    constexpr int kLeastTextPixels = 60;
    const Screenshot moving = test_support::read_ppm(scratch_ / "cruising.ppm");
    ASSERT_GT(moving.width, 0) << "no screenshot in the top gear";
    const std::size_t before = driving->records_before_look;
    const auto in_gear = instruments::best_match(moving, drive, before - std::min(before, kShownLag),
                                                 driving->records_after_look + 1, false);
    ASSERT_TRUE(in_gear) << trail;
    EXPECT_EQ(in_gear->check.wrong, 0) << instruments::described(*in_gear) << "\n" << trail;
    EXPECT_GE(in_gear->check.painted, kLeastTextPixels) << instruments::described(*in_gear);
    EXPECT_GE(instruments::shown_speed(in_gear->record.readout), 100.0f) << instruments::described(*in_gear);
    const auto stood_shown =
        instruments::best_match(shot, drive, drive.size() - std::min(drive.size(), kStoodRecords), drive.size(), false);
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
    expect_chase_at_a_stand(settled, {waiting_on_the_grid->forward_x, 0.0, waiting_on_the_grid->forward_z},
                            kNearDistance, kNearHeight, second_trail);
    EXPECT_EQ(saved_camera(read_pak()), std::optional<int>(kNearChase));
}

}  // namespace
}  // namespace test_support::front_end_walk
