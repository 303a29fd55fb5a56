#pragma once
// The paused race's view as the walks read it. While the pause page is on, the race draws its
// view frame after frame from a camera that no longer moves, with nothing in it moving and no
// mark fading, so the window shows what the records of those frames say, however far the window
// trails them. A walk waits on the pause page until view 0's camera records stand, keeps what
// they and the other records say, and reads the window there: a quad lying on the road (a mark)
// shows in its colour inside it and not beside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tests/play/scripted_player.h"
#include "tests/play/view_camera.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/synthetic_game/synthetic_race_pause_page.h"

namespace test_support::paused_view {

using view_camera::Vec;
using view_camera::ViewCamera;

// The view stands once this many of its camera records in a row since the pause page came are
// one: eye and axes alike to the digit.
inline constexpr std::size_t kStandingCameraRecords = 3;
bool one_camera(const ViewCamera& a, const ViewCamera& b);

// The paused race once its view stands: the output from the pause page's first record on (the
// last pause's) and the standing camera.
struct Paused {
    std::string since;
    ViewCamera camera;
};
std::optional<Paused> standing(const std::string& output);

// On the pause page (entry 0), holding nothing until the view stands and `keep`, given the whole
// output and the paused race, takes what it needs and answers that it has it.
ScriptedStep waiting_for_the_paused_view(std::function<bool(const std::string&, const Paused&)> keep);

// The part of the paused view a look reads: clear of the instruments along its top and bottom
// lines and of the pause page over its left, its boxes' frames and a margin.
inline constexpr double kReadLeft = race_pause_page::kCentreX + race_pause_page::kPageHalfWidth + 8;
inline constexpr double kReadRight = 296, kReadTop = 40, kReadBottom = 190;
bool readable(const view_camera::ScreenPoint& p);

// A colour of the window, 8 bits a channel.
struct Channels {
    double r, g, b;
};
bool shows(const std::uint8_t* pixel, const Channels& want, double tolerance);

// A quad lying flat in the view, its corners in order round it: corner 0, its neighbours 1 and 3,
// 2 across from it. Its point at (u, v): u from corner 0 towards 3 (and 1 towards 2), v from 0
// towards 1 (and 3 towards 2), each 0 to 1 across the quad.
using Quad = std::array<Vec, 4>;
Vec quad_point(const Quad& q, double u, double v);

// The look at a quad: an 8 x 8 grid of points well inside it (0.15 to 0.85) must show `want`,
// and points 0.3 of its size beyond each side (at 0.2, 0.5 and 0.8 along it) must not; each
// moved by `moved`. Points `left_out` names and points the view does not show in its readable
// part are not read.
struct QuadLook {
    int inside = 0, inside_shown = 0, beside = 0, beside_shown = 0;
    std::string misses;
    QuadLook& operator+=(const QuadLook& other);
};
inline constexpr double kQuadPixelTolerance = 8.0;
QuadLook look_at_quad(const Screenshot& shot, const ViewCamera& camera, const Quad& q, const Channels& want,
                      const Vec& moved, const std::function<bool(const Vec&)>& left_out);

// The points that look would read, before the window is read: only `inside` and `beside` are
// counted.
QuadLook quad_points_in_view(const ViewCamera& camera, const Quad& q, const std::function<bool(const Vec&)>& left_out);

// Every point read inside shows the colour, none beside, and enough of both were read.
bool shows_the_quad(const QuadLook& look, int least_inside, int least_beside);

}  // namespace test_support::paused_view
