#pragma once
// One followed vehicle in view 0 for the camera tests: the core services' machine with the
// cameras' rows and the vehicle snapshot's, the game-data constants of the cameras at test
// values, and recording fakes for the neighbours (the blend of two arrays as a model, the line
// of sight probe, the blinking, the frame timer, the save calls, the route stepping, the
// simulation thread's stop and start and the pose extrapolation).
#include <cstdint>
#include <string>
#include <vector>

#include "game/core_services/vec3_values.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {

// Route 0's nodes, in the test's scratch memory.
inline constexpr std::uint32_t kRouteNodes = core_services_test::kScratch + 0x10000;

struct CameraValues {
    static constexpr float kLagScale = 0.8f;
    static constexpr float kStretchPerSpeed = 0.0025f;
    static constexpr float kChaseLagSlope = 0.005f;
    static constexpr float kStretchThreshold = 0.5f;
    static constexpr float kLagStandstill = 0.6f;
    static constexpr float kLagDrop = 0.3f;
    static constexpr float kLagAt140 = 0.3f;
    static constexpr float kHighChaseLag = 0.5f;
    static constexpr float kFlyinStage0 = 1.0f;
    static constexpr float kFlyinStage1 = 0.5f;
    static constexpr float kZoomFactor = 0.2f;
    static constexpr float kOrbitMsFactor = 0.001f;     // ms to seconds
    static constexpr float kOrbitTurn = 1.0471975512f;  // a sixth of a turn per second
    static constexpr float kRailSpeedFactor = 0.5f;
    static constexpr float kCameraPointsEnd = -9999.0f;
    static constexpr float kNearestBound = 1.0e8f;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
};

// The cameras' game-data constants at the values above (the benchmarks' cameras use them too).
void write_camera_constants(std::uint8_t* rdram);

// Each component within `tolerance`.
void expect_vec(const game::Vec3& got, const game::Vec3& want, float tolerance = 1e-4f);

class CameraTest : public core_services_test::CoreServicesTest {
protected:
    CameraTest();

    // Vehicle k's records, shown in view `view` in camera mode `mode`, at `position` with the
    // identity orientation, at rest; the view follows it.
    void show(std::uint32_t k, std::uint32_t view, std::uint8_t mode, game::Vec3 position);
    // A heading in the x-z plane: forward (sin a, 0, cos a), side (cos a, 0, -sin a).
    void heading(std::uint32_t k, float radians);
    void velocity(std::uint32_t k, game::Vec3 v);

    game::Vec3 vec(std::uint32_t address) const;
    game::Vec3 eye(std::uint32_t view = 0) const;
    std::uint32_t look(std::uint32_t view = 0) const;
    std::uint8_t mode(std::uint32_t k) const;
    float f32(std::uint32_t address) const { return runtime::mem_f32(const_cast<CameraTest*>(this)->rdram(), address); }

    // Rows of a 3x3 matrix stay orthonormal within `tolerance`.
    void expect_orthonormal(std::uint32_t matrix, float tolerance) const;

    test_support::RecordedCalls calls_;
    float timer_left = 100.0f;
    std::uint8_t saved_camera = 0;
    std::uint32_t route_length = 8;
};

}  // namespace vehicle_simulation_test
