// The camera rig: the machine, the constants, the fakes.
#include "tests/game/vehicle_simulation/camera_rig.h"

#include <bit>
#include <cmath>

#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_follow.h"
#include "game/vehicle_simulation/camera_services.h"
#include "game/vehicle_simulation/chase_cameras.h"
#include "game/vehicle_simulation/scripted_cameras.h"
#include "game/vehicle_simulation/vehicle_render_sync.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test {

namespace {

using runtime::write_f32;
namespace cc = game::camera_constants;

void write_vec(std::uint8_t* rdram, std::uint32_t address, game::Vec3 v) { game::write_vec3(rdram, address, v); }

}  // namespace

// Fills the guest memory constants that the camera routines work with. Values named in
// CameraValues can be used by the tests in their expected results; the literals are round numbers
// that keep hand-worked results short, so changing one alters expectations in the test files.
void write_camera_constants(std::uint8_t* m) {
    using V = CameraValues;
    write_f32(m, cc::kCockpitEye, 1.5f);
    write_f32(m, cc::kCockpitEye + 4, 0.5f);
    write_vec(m, cc::kMountedEye, {0.0f, 2.0f, -3.0f});
    // Half of the way per frame: a sway target of 0.4 reached from rest gives 0.2 after one call.
    write_f32(m, cc::kSwaySmoothing, 0.5f);
    write_f32(m, cc::kSwayVertical, 0.5f);
    // Only the second entry is set. A body scale setting of 1 selects it, which is why the node
    // placement test finds the second column doubled.
    write_f32(m, game::kFrameScaleFactors + 4, 2.0f);
    write_f32(m, cc::kFlyinStageLengths, V::kFlyinStage0);
    write_f32(m, cc::kFlyinStageLengths + 4, V::kFlyinStage1);
    write_vec(m, cc::kWorldUp, {0.0f, 1.0f, 0.0f});
    write_vec(m, game::vector_constants::kFallbackSideAxis, {1.0f, 0.0f, 0.0f});
    write_f32(m, cc::kLagScale, V::kLagScale);
    write_f32(m, cc::kRailSpeedFactor, V::kRailSpeedFactor);
    write_f32(m, cc::kStretchThreshold, V::kStretchThreshold);
    write_f32(m, cc::kChaseLagSlope, V::kChaseLagSlope);
    write_f32(m, cc::kFixedZoomFactor, V::kZoomFactor);
    // The stopped and the turning pair get the same numbers, so an orbit result does not depend on
    // which of the two was used.
    write_f32(m, cc::kOrbitStoppedFactors, V::kOrbitMsFactor);
    write_f32(m, cc::kOrbitStoppedFactors + 4, V::kOrbitTurn);
    write_f32(m, cc::kOrbitTurningFactors, V::kOrbitMsFactor);
    write_f32(m, cc::kOrbitTurningFactors + 4, V::kOrbitTurn);
    write_f32(m, cc::kHighChaseLag, V::kHighChaseLag);
    write_f32(m, cc::kStretchPerSpeed, V::kStretchPerSpeed);
    write_f32(m, cc::kLagDropPer140, V::kLagDrop);
    write_f32(m, cc::kLagStandstill, V::kLagStandstill);
    write_f32(m, cc::kLagAt140, V::kLagAt140);
    write_f32(m, cc::kUpRateSlope, 1.0f);
    write_f32(m, cc::kUpRateBase, 1.0f);
    // All five lower bounds for vector lengths share one small value, far below the lengths the
    // tests work with.
    for (const std::uint32_t lowest : {cc::kBlendedDirLowest, cc::kSmoothedDirLowest, cc::kBlendedUpLowest,
                                       cc::kSmoothedUpLowest, cc::kSideAxisLowest}) {
        write_f32(m, lowest, 1.0e-4f);
    }
    // Subtracted from the mean front compression: 2 and 0 average 1, which leaves an excess of
    // 0.5.
    write_f32(m, cc::kLiftThreshold, 0.5f);
    // With this scale and the bounds below, a maximum of 2000 is cut to 1000 and then contributes
    // 1 to the sway.
    write_f32(m, cc::kSwayForceScale, 0.001f);
    write_f32(m, cc::kSwayForceLowest, -1000.0f);
    write_f32(m, cc::kSwayForceHighest, 1000.0f);
    write_f32(m, cc::kFloorLiftFactor, 1.0f);
    write_f32(m, cc::kCameraPointsEnd, V::kCameraPointsEnd);
    write_f32(m, cc::kNearestPointBound, V::kNearestBound);
    write_f32(m, game::g_frame_seconds.address, V::kFrameSeconds);
    // One tick is the shortest frame; tests of the lag on long frames overwrite it.
    runtime::write_u32(m, game::g_frame_ticks.address, 1);
}

// The tolerance is absolute and applies to each component by itself; passing 0 demands equal
// values.
void expect_vec(const game::Vec3& got, const game::Vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Prepares everything a camera test shares: registered routines, constants, fakes, one view, one
// route and neutral vehicle records. It runs before the constructors of the derived fixtures,
// which can therefore call show() straight away.
CameraTest::CameraTest() {
    for (const auto rows :
         {game::camera_follow_rows(), game::chase_camera_rows(), game::scripted_camera_rows(),
          game::camera_director_rows(), game::vehicle_render_sync_rows(), game::vehicle_wheel_flag_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    write_camera_constants(rdram());
    calls_.add("lerp", game::routine::float_array_lerp);
    calls_.on("lerp", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        const std::uint32_t a = runtime::arg_u32(m, ctx, 0);
        const std::uint32_t b = runtime::arg_u32(m, ctx, 1);
        const std::uint32_t n = runtime::arg_u32(m, ctx, 2);
        const float t0 = runtime::arg_f32_bits(m, ctx, 3);
        const float t1 = runtime::arg_f32_bits(m, ctx, 4);
        const float t = runtime::arg_f32_bits(m, ctx, 5);
        const std::uint32_t out = runtime::arg_u32(m, ctx, 6);
        const float f = (t - t0) / (t1 - t0);
        for (std::uint32_t i = 0; i < n; ++i) {
            // Both inputs of an element are read before its output is written, so the output may
            // be the same array as a or b.
            const float from = runtime::mem_f32(m, a + 4 * i);
            write_f32(m, out + 4 * i, from + (runtime::mem_f32(m, b + 4 * i) - from) * f);
        }
    });
    calls_.add("probe", game::routine::track_segment_probe);
    calls_.add("flash", game::routine::vehicles_flash_update);
    calls_.add("timer", game::routine::frame_timer_remaining);
    // Reads the fixture's member at the time of the call, so a test can change the remaining time
    // between two frames.
    calls_.on("timer", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, timer_left); });
    // Two arguments are logged, the save context and the chosen mode, and the director test
    // compares both.
    calls_.add("save_camera", game::routine::func_800CC8C8, 2);
    calls_.add("saved_camera", game::routine::save_type_setting3_get, 1);
    calls_.on("saved_camera",
              [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, saved_camera); });
    calls_.add("next", game::routine::path_next_node, 2);
    // Treats the route as a ring and ignores the second argument: node 2 leads to 3, and with
    // eight nodes 7 leads back to 0.
    calls_.on("next", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        runtime::return_s32(ctx, (runtime::arg_s32(m, ctx, 0) + 1) % static_cast<std::int32_t>(route_length));
    });
    // The thread calls are only logged with their argument; nothing really stops, so a test judges
    // the order from the log or from a handler of its own.
    calls_.add("stop_thread", game::os::kStopThread, 1);
    calls_.add("start_thread", game::os::kStartThread, 1);
    calls_.add("extrapolate", game::routine::vehicles_pose_extrapolate);
    runtime::write_u16(rdram(), game::g_view_count.address, 1);
    // Route 0: eight nodes 100 apart along +x.
    runtime::write_u16(rdram(), game::route_list_address(0), static_cast<std::uint16_t>(route_length));
    // The list holds a count and a pointer to the nodes, so the nodes live in a block of their
    // own.
    runtime::write_u32(rdram(), game::route_list_address(0) + game::route_list::kNodes, kRouteNodes);
    for (std::uint32_t i = 0; i < route_length; ++i)
        runtime::write_u16(rdram(), kRouteNodes + game::route_list::kNodeSize * i, static_cast<std::uint16_t>(100 * i));
    // Puts each vehicle in a neutral state: no view, no body node, no respawn. These fields use
    // all bits set, -1 when read as signed, for "none", so memory left at zero would instead mean
    // view 0, a node, and a respawn in progress.
    for (std::uint32_t k = 0; k < game::kVehicleCount; ++k) {
        runtime::write_u8(rdram(), game::vehicle_record(k) + game::vehicle::kOwnView, 0xFF);
        runtime::write_u8(rdram(), game::vehicle_record(k) + game::vehicle::kOwnIndex, static_cast<std::uint8_t>(k));
        runtime::write_u16(rdram(), game::vehicle_record(k) + game::vehicle::kBodyNodeWord, 0xFFFF);
        runtime::write_u16(rdram(), game::vehicle_race_record(k) + game::race::kRespawnState, 0xFFFF);
        runtime::write_u16(rdram(), game::vehicle_race_record(k) + game::race::kVehicleNumber,
                           static_cast<std::uint16_t>(k));
    }
}

// Links vehicle and view in both directions, marks the vehicle as taking part and places it at
// rest with heading 0. The camera reset comes after all of that because it works from the
// vehicle's record.
void CameraTest::show(std::uint32_t k, std::uint32_t view, std::uint8_t camera_mode, game::Vec3 position) {
    std::uint8_t* m = rdram();
    const std::uint32_t v = game::vehicle_record(k);
    runtime::write_u8(m, v + game::vehicle::kOwnIndex, static_cast<std::uint8_t>(k));
    runtime::write_u8(m, v + game::vehicle::kOwnView, static_cast<std::uint8_t>(view));
    runtime::write_u8(m, v + game::vehicle::kCameraMode, camera_mode);
    runtime::write_u8(m, v + game::vehicle::kReturnCameraMode, camera_mode);
    runtime::write_u8(m, game::view_record(view) + game::view_field::kFollowedVehicle, static_cast<std::uint8_t>(k));
    runtime::write_u16(m, game::vehicle_race_record(k) + game::race::kActive, 1);
    game::write_vec3(m, v + game::vehicle::kPosition, position);
    // The heading has to come first, since velocity() projects onto the axes it writes.
    heading(k, 0.0f);
    velocity(k, {0.0f, 0.0f, 0.0f});
    game::guest_view_camera_reset(m, v);
    // Written again after the reset, so the test starts in the requested mode whatever the reset
    // leaves in these two fields.
    runtime::write_u8(m, v + game::vehicle::kCameraMode, camera_mode);
    runtime::write_u8(m, v + game::vehicle::kReturnCameraMode, camera_mode);
}

// Builds a turn about the vertical axis, with the rows as side, up and forward. At 0 the vehicle
// faces +z; at a quarter turn the third row is (1, 0, 0) and it faces +x. The simulated and the
// drawn orientation are kept equal.
void CameraTest::heading(std::uint32_t k, float a) {
    const std::uint32_t v = game::vehicle_record(k);
    const float s = std::sin(a);
    const float c = std::cos(a);
    for (const std::uint32_t matrix : {game::vehicle::kOrientation, game::vehicle::kDrawOrientation}) {
        game::write_vec3(rdram(), v + matrix, {c, 0.0f, -s});
        game::write_vec3(rdram(), v + matrix + 12, {0.0f, 1.0f, 0.0f});
        game::write_vec3(rdram(), v + matrix + 24, {s, 0.0f, c});
    }
}

// Stores the velocity in world axes and again in the vehicle's own. The second depends on the
// heading at the time of the call, so turning the vehicle afterwards requires setting the velocity
// again.
void CameraTest::velocity(std::uint32_t k, game::Vec3 velocity) {
    const std::uint32_t v = game::vehicle_record(k);
    game::write_vec3(rdram(), v + game::vehicle::kVelocity, velocity);
    // The vehicle-frame velocity of the heading in place.
    const game::Vec3 forward = game::read_vec3(rdram(), v + game::vehicle::kForwardAxis);
    const game::Vec3 side = game::read_vec3(rdram(), v + game::vehicle::kRightAxis);
    // Dot products in the ground plane, with the height passed through because heading() never
    // tilts the vehicle. With forward (1, 0, 0) and side (0, 0, -1), a velocity of 50 along +z
    // becomes (-50, 0, 0), a pure sideways slide.
    game::write_vec3(
        rdram(), v + game::vehicle::kLocalVelocity,
        {velocity.x * side.x + velocity.z * side.z, velocity.y, velocity.x * forward.x + velocity.z * forward.z});
}

game::Vec3 CameraTest::vec(std::uint32_t address) const {
    // The cast is needed because rdram() is not const; the memory is only read here.
    return game::read_vec3(const_cast<CameraTest*>(this)->rdram(), address);
}

game::Vec3 CameraTest::eye(std::uint32_t view) const { return vec(game::view_record(view) + game::view_field::kEye); }

// Returns the guest address of the matrix, not its contents, so callers add 12 or 24 to reach the
// later rows.
std::uint32_t CameraTest::look(std::uint32_t view) const { return game::view_record(view) + game::view_field::kLook; }

std::uint8_t CameraTest::mode(std::uint32_t k) const {
    return runtime::mem_u8(const_cast<CameraTest*>(this)->rdram(),
                           game::vehicle_record(k) + game::vehicle::kCameraMode);
}

// Takes the dot product of every pair of rows, 12 bytes apart: a row with itself must give 1, its
// squared length, and two different rows 0. The sign of the determinant is not tested, so a
// mirrored matrix would pass too.
void CameraTest::expect_orthonormal(std::uint32_t matrix, float tolerance) const {
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            const game::Vec3 a = vec(matrix + 12 * i);
            const game::Vec3 b = vec(matrix + 12 * j);
            EXPECT_NEAR(a.x * b.x + a.y * b.y + a.z * b.z, i == j ? 1.0f : 0.0f, tolerance)
                << "rows " << i << ", " << j;
        }
    }
}

}  // namespace vehicle_simulation_test
