#pragma once
// What view 0 of a race is drawn from, as the "GUEST_VIEW_CAMERA" records give it after every
// racing frame, and where a world point shows on the race's screen through that camera.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace test_support::view_camera {

using Vec = std::array<double, 3>;

// One "GUEST_VIEW_CAMERA" record: the vehicle followed, its camera mode, the followed point, the
// eye and the view's side, up and forward axes.
struct ViewCamera {
    int vehicle = -1;
    int mode = -1;
    Vec target{}, eye{}, side{}, up{}, forward{};

    bool operator==(const ViewCamera&) const = default;
};

// The whole records of view 0 in the output, in order.
std::vector<ViewCamera> view_cameras(const std::string& output);

// The race's one view: 320 x 220 with a horizontal angle of 90 degrees, so a point of the view's
// frame (side, up, forward from the camera) at (x, y, z) shows at 160 + 160 x / z, 110 - 160 y / z.
inline constexpr double kCentreX = 160.0;
inline constexpr double kCentreY = 110.0;
inline constexpr double kFocal = 160.0;

// A point of the race's screen (320 x 220), in pixels of the game's picture.
struct ScreenPoint {
    double x, y;
};

// Where `world` shows through the camera; nothing for a point less than 1 in front of the eye.
std::optional<ScreenPoint> projected(const ViewCamera& c, const Vec& world);

}  // namespace test_support::view_camera
