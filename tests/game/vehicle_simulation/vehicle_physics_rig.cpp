// The rig stands one vehicle on a flat plane with the real physics and fakes only for what other
// parts of the simulation provide, so that whole steps can be run and their results compared
// with what the handling data predicts.
#include "tests/game/vehicle_simulation/vehicle_physics_rig.h"

#include "game/core_services/vector_math.h"
#include "game/race_support/tyre_model.h"
#include "game/render/trigonometry.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/vehicle_simulation/crash_check.h"
#include "game/vehicle_simulation/drivetrain.h"
#include "game/vehicle_simulation/euler_rotation.h"
#include "game/vehicle_simulation/force_sums.h"
#include "game/vehicle_simulation/vehicle_dynamics.h"
#include "game/vehicle_simulation/vehicle_handling.h"
#include "game/vehicle_simulation/vehicle_step_sequence.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "game/vehicle_simulation/wheel_stage.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace vehicle_simulation_test {

namespace race = game::race;
using runtime::arg_u32;
using runtime::mem_f32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using test_support::FakeGuestFunction;

// The rows are registered through a static function of GuestMachine, so this needs no fixture
// object, and the constructor runs it again for each test. A new physics routine that tests reach
// by its guest address needs its table added to this list.
void register_physics_rows() {
    for (runtime::GuestFunctionRows rows :
         {game::tyre_model_rows(), game::vehicle_handling_rows(), game::vehicle_dynamics_rows(),
          game::drivetrain_rows(), game::wheel_stage_rows(), game::force_sum_rows(), game::crash_check_rows(),
          game::vehicle_step_sequence_rows(), game::vehicle_wheel_flag_rows(), game::trigonometry_rows(),
          game::euler_rotation_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
}

// Each image carries its own base address, so the bytes land where the handling data expects them,
// laid out around kParameterBlock. Gravity is a global of its own and is written after the images.
void write_handling_data(std::uint8_t* rdram) {
    for (const test_support::GuestImage& image : test_support::vehicle_handling_data(kParameterBlock)) {
        core_services_test::write_bytes(rdram, image.base(), image.bytes());
    }
    write_f32(rdram, game::g_gravity.address, test_support::kSyntheticGravity);
}

VehiclePhysicsTest::VehiclePhysicsTest() {
    register_physics_rows();
    write_handling_data(rdram());
    track_collision = std::make_unique<FakeGuestFunction>(game::routine::vehicles_track_collision);
    pair_contacts = std::make_unique<FakeGuestFunction>(game::routine::vehicles_pair_contacts);
    object_position = std::make_unique<FakeGuestFunction>(game::routine::object_position_by_id);
    score_event = std::make_unique<FakeGuestFunction>(game::routine::overlay_b_score_event);
    ground_probe = std::make_unique<FakeGuestFunction>(game::routine::vehicle_wheel_surface_update);
    // The lambda captures this, so ground_height is read at every probe and a test may raise or
    // lower the plane between steps. The height result is the point's y minus the plane's: a point
    // at y 0.25 over a plane at 0.1 gives 0.15, and one below the plane gives a negative number.
    // The identity matrix stands for level ground.
    ground_probe->on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t point = arg_u32(rdram, ctx, 1);
        const std::uint32_t result = arg_u32(rdram, ctx, 2);
        write_f32(rdram, result, 0.0f);
        write_f32(rdram, result + 4, mem_f32(rdram, point + 4) - ground_height);
        write_f32(rdram, result + 8, 0.0f);
        write_u32(rdram, arg_u32(rdram, ctx, 3), 0);
        game::guest_mat3_copy(rdram, game::kIdentityMatrix, arg_u32(rdram, ctx, 4));
    });
    pose_start = std::make_unique<FakeGuestFunction>(game::routine::vehicle_pose_set_start);
    pose_start->on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t r = arg_u32(rdram, ctx, 0);
        // start_ is read when the fake is called, not when it is set up, so each reset takes the
        // latest coordinates. Clearing the velocity here keeps motion from an earlier run out of
        // the next one.
        for (std::uint32_t i = 0; i < 3; ++i) {
            write_f32(rdram, r + race::kPosition + 4 * i, start_[i]);
            write_f32(rdram, r + race::kWorldVelocity + 4 * i, 0.0f);
        }
    });
    write_u16(rdram(), kRace + race::kVehicleNumber, 0);
    write_u8(rdram(), kRace + race::kDriverKind, 2);
    write_u8(rdram(), kRace + race::kAutomaticGearbox, 1);
}

// The coordinates must be stored before the reset runs, since the pose_start fake copies start_
// into the record during a call. With the tick back at 0, the next step starts its clock at 0 too.
void VehiclePhysicsTest::place(float x, float y, float z) {
    start_[0] = x;
    start_[1] = y;
    start_[2] = z;
    call().u32(kRace).call(game::routine::vehicle_dynamics_reset);
    tick = 0;
}

// Every input is written afresh, so nothing carries over from the previous step, and the clutch
// input stays at 0. A negative gear keeps its bit pattern in the byte: -1 is stored as 0xFF.
void VehiclePhysicsTest::step(float throttle, float brake, float steering, std::int8_t gear) {
    write_f32(rdram(), kRace + race::kThrottleInput, throttle);
    write_f32(rdram(), kRace + race::kBrakeInput, brake);
    write_f32(rdram(), kRace + race::kSteeringInput, steering);
    write_f32(rdram(), kRace + race::kClutchInput, 0.0f);
    write_u8(rdram(), kRace + race::kGearInput, static_cast<std::uint8_t>(gear));
    write_f32(rdram(), kRace + race::kStepSeconds, kStepSeconds);
    runtime::write_u32(rdram(), kRace + race::kLastStepTick, static_cast<std::uint32_t>(tick));
    // The clock is computed from the tick rather than summed, so rounding errors do not build up
    // over a long run. The third step after place() has tick 2 and clock 2/60; the count goes up
    // only after the run.
    write_f32(rdram(), kRace + race::kLastStepClock, static_cast<float>(tick) * kStepSeconds);
    call().u32(kRace).call(game::routine::vehicle_step_run);
    ++tick;
}

}  // namespace vehicle_simulation_test
