#include "tests/play/circuit_driving.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tests/support/synthetic_game/synthetic_race_track.h"

namespace test_support::circuit_driving {

namespace {

// The record from `at` (just past its tag), when it reads whole up to its speed.
std::optional<DriveRecord> read_record(const char* at) {
    DriveRecord r;
    double progress = 0;
    int laps = 0;
    const int read = std::sscanf(
        at, "x=%lf z=%lf forward=%lf,%lf right=%lf,%lf speed=%lf progress=%lf laps=%d clock=%lf gear=%d readout=%d",
        &r.x, &r.z, &r.forward_x, &r.forward_z, &r.right_x, &r.right_z, &r.speed, &progress, &laps, &r.clock, &r.gear,
        &r.readout);
    if (read < 7) return std::nullopt;
    return r;
}

}  // namespace

std::optional<DriveRecord> last_drive_record(const std::string& output) {
    for (std::size_t at = output.rfind(kDriveTag); at != std::string::npos && at > 0;
         at = output.rfind(kDriveTag, at - 1)) {
        if (output.find('\n', at) == std::string::npos) continue;  // still being written
        return read_record(output.c_str() + at + kDriveTag.size());
    }
    return std::nullopt;
}

std::vector<DriveRecord> drive_records(const std::string& output) {
    std::vector<DriveRecord> records;
    for (std::size_t at = output.find(kDriveTag); at != std::string::npos; at = output.find(kDriveTag, at + 1)) {
        if (output.find('\n', at) == std::string::npos) break;
        if (const std::optional<DriveRecord> r = read_record(output.c_str() + at + kDriveTag.size()))
            records.push_back(*r);
    }
    return records;
}

bool under_its_shadow(const DriveRecord& at, double x, double z) {
    constexpr double kReachAlong = 5.0 + 2.0;
    constexpr double kReachAcross = 3.0 + 2.0;
    const double dx = x - at.x, dz = z - at.z;
    return std::fabs(dx * at.forward_x + dz * at.forward_z) < kReachAlong &&
           std::fabs(dx * at.right_x + dz * at.right_z) < kReachAcross;
}

double way_round(const DriveRecord& at) { return at.x * at.forward_z - at.z * at.forward_x >= 0 ? 1.0 : -1.0; }

HeldControls steer_round_the_circle(const DriveRecord& at, double way) {
    // Ahead by a quarter of a radian (about 100 along the circle); the stick turns fully for a
    // heading off by a third of a radian or more.
    constexpr double kLookAhead = 0.25;
    constexpr double kSteerGain = 3.0;
    const double angle = std::atan2(at.z, at.x) + way * kLookAhead;
    const double to_x = kSyntheticCircuitRadius * std::cos(angle) - at.x;
    const double to_z = kSyntheticCircuitRadius * std::sin(angle) - at.z;
    const double off = std::atan2(to_x * at.right_x + to_z * at.right_z, to_x * at.forward_x + to_z * at.forward_z);
    return {0, static_cast<float>(std::clamp(kSteerGain * off, -1.0, 1.0)), 0.0f};
}

std::function<std::optional<HeldControls>(const std::string&)> drive_round_the_circle() {
    // Much faster and the vehicle runs wide of the circle and spins as it is steered back; at this
    // pace its lap ends a little after the computer drivers' (about 90 along their routes).
    constexpr double kCruisingSpeed = 70.0;
    auto way = std::make_shared<double>(0.0);  // +1 or -1 once the grid's heading is known
    return [way](const std::string& output) -> std::optional<HeldControls> {
        if (output.find(kRacingEnds) != std::string::npos) return std::nullopt;
        const std::optional<DriveRecord> at = last_drive_record(output);
        if (!at) return HeldControls{raw_button::kA, 0.0f, 0.0f};
        if (*way == 0.0) *way = way_round(*at);
        HeldControls held = steer_round_the_circle(*at, *way);
        held.buttons = at->speed >= kCruisingSpeed ? 0 : raw_button::kA;
        return held;
    };
}

}  // namespace test_support::circuit_driving
