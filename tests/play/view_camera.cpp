/*
 * Parses camera records from a run's output and projects world points by their offset from the eye
 * along the camera's axes.
 */
#include "tests/play/view_camera.h"

#include <cstdio>

#include "tests/play/front_end_walk.h"

namespace test_support::view_camera {

std::vector<ViewCamera> view_cameras(const std::string& output) {
    std::vector<ViewCamera> cameras;
    for (const std::string& record : front_end_walk::trace_records(output, "GUEST_VIEW_CAMERA: view=0 ")) {
        ViewCamera c;
        const int read = std::sscanf(
            record.c_str(),
            "vehicle=%d mode=%d target=%lf,%lf,%lf eye=%lf,%lf,%lf side=%lf,%lf,%lf up=%lf,%lf,%lf forward=%lf,%lf,%lf",
            &c.vehicle, &c.mode, &c.target[0], &c.target[1], &c.target[2], &c.eye[0], &c.eye[1], &c.eye[2], &c.side[0],
            &c.side[1], &c.side[2], &c.up[0], &c.up[1], &c.up[2], &c.forward[0], &c.forward[1], &c.forward[2]);
        // Two integers and five vectors of three make 17 conversions; a record that yields fewer
        // is dropped, not returned half filled.
        if (read == 17) cameras.push_back(c);
    }
    return cameras;
}

std::optional<ScreenPoint> projected(const ViewCamera& c, const Vec& world) {
    const auto along = [&](const Vec& axis) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) sum += (world[i] - c.eye[i]) * axis[i];
        return sum;
    };
    const double z = along(c.forward);
    if (z <= 1.0) return std::nullopt;
    // Screen y grows downwards, so up is subtracted: a point 10 to the side, 5 up and 20 ahead
    // shows at (240, 70).
    return ScreenPoint{kCentreX + kFocal * along(c.side) / z, kCentreY - kFocal * along(c.up) / z};
}

}  // namespace test_support::view_camera
