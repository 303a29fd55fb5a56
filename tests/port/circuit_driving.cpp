#include "tests/port/circuit_driving.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tests/support/synthetic_race_track.h"

namespace test_support::circuit_driving {

std::optional<DriveRecord> last_drive_record(const std::string& output) {
    const std::string tag = "GUEST_RACE_DRIVE: vehicle=0 ";
    for (std::size_t at = output.rfind(tag); at != std::string::npos && at > 0; at = output.rfind(tag, at - 1)) {
        if (output.find('\n', at) == std::string::npos) continue;  // still being written
        DriveRecord r;
        if (std::sscanf(output.c_str() + at + tag.size(), "x=%lf z=%lf forward=%lf,%lf right=%lf,%lf speed=%lf", &r.x,
                        &r.z, &r.forward_x, &r.forward_z, &r.right_x, &r.right_z, &r.speed) == 7)
            return r;
        return std::nullopt;
    }
    return std::nullopt;
}

std::function<std::optional<HeldControls>(const std::string&)> drive_round_the_circle() {
    // Ahead by a quarter of a radian (about 100 along the circle); the stick turns fully for a
    // heading off by a third of a radian or more.
    constexpr double kLookAhead = 0.25;
    constexpr double kSteerGain = 3.0;
    // Much faster and the vehicle runs wide of the circle and spins as it is steered back; at this
    // pace its lap ends a little after the computer drivers' (about 90 along their routes).
    constexpr double kCruisingSpeed = 70.0;
    auto way = std::make_shared<double>(0.0);  // +1 or -1 once the grid's heading is known
    return [way](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        HeldControls held{raw_button::kA, 0.0f, 0.0f};
        const std::optional<DriveRecord> at = last_drive_record(output);
        if (!at) return held;
        if (at->speed >= kCruisingSpeed) held.buttons = 0;
        if (*way == 0.0) *way = at->x * at->forward_z - at->z * at->forward_x >= 0 ? 1.0 : -1.0;
        const double angle = std::atan2(at->z, at->x) + *way * kLookAhead;
        const double to_x = kSyntheticCircuitRadius * std::cos(angle) - at->x;
        const double to_z = kSyntheticCircuitRadius * std::sin(angle) - at->z;
        const double off =
            std::atan2(to_x * at->right_x + to_z * at->right_z, to_x * at->forward_x + to_z * at->forward_z);
        held.stick_x = static_cast<float>(std::clamp(kSteerGain * off, -1.0, 1.0));
        return held;
    };
}

}  // namespace test_support::circuit_driving
