#pragma once
// A guest machine for one vehicle's physics: the core services and every physics routine
// registered, the synthetic game's handling data in place, vehicle 0's race record set up by
// the real handling set-up, and recording fakes for the neighbours at their guest addresses:
// the track collision and pair contacts (nothing), the ground probe over a flat plane at a
// height the test chooses, the pose start (places the vehicle), the Euler rotation (the
// game's own rotations in order y, x, z), the track objects and the game-type scoring.
#include <cstdint>
#include <memory>

#include "game/core_services/vehicle_records.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace vehicle_simulation_test {

// Where the rig keeps the parameter block and the test's own data.
inline constexpr std::uint32_t kParameterBlock = 0x80600000u;
inline constexpr std::uint32_t kRigScratch = 0x80610000u;
inline constexpr std::uint32_t kRace = game::vehicle_race_record(0);
inline constexpr std::uint32_t kVehicle = game::vehicle_record(0);

inline constexpr float kStepSeconds = 1.0f / 60.0f;

class VehiclePhysicsTest : public core_services_test::CoreServicesTest {
protected:
    VehiclePhysicsTest();

    // vehicle_dynamics_reset with the vehicle standing at `position` (its wheels' mount points
    // reach 1.0 below it) and at rest; then the tick counter at 0.
    void place(float x, float y, float z);
    // One vehicle_step_run of kStepSeconds with these inputs, the tick counted up.
    void step(float throttle, float brake, float steering, std::int8_t gear = 1);

    float f32(std::uint32_t offset) const { return runtime::mem_f32(machine_rdram(), kRace + offset); }
    void set_f32(std::uint32_t offset, float value) { runtime::write_f32(rdram(), kRace + offset, value); }

    float ground_height = 0.0f;
    std::int32_t tick = 0;
    std::unique_ptr<test_support::FakeGuestFunction> track_collision;
    std::unique_ptr<test_support::FakeGuestFunction> ground_probe;
    std::unique_ptr<test_support::FakeGuestFunction> pair_contacts;
    std::unique_ptr<test_support::FakeGuestFunction> pose_start;
    std::unique_ptr<test_support::FakeGuestFunction> object_position;
    std::unique_ptr<test_support::FakeGuestFunction> score_event;

private:
    const std::uint8_t* machine_rdram() const { return const_cast<test_support::GuestMachine&>(machine_).rdram(); }
    float start_[3] = {0.0f, 0.0f, 0.0f};
};

// Every physics routine's rows (tyre model, handling, dynamics, drivetrain, wheel stage, sums,
// crash check, step sequence).
void register_physics_rows();
// The synthetic game's handling data into guest memory, and the gravity of a race's set-up.
void write_handling_data(std::uint8_t* rdram);

}  // namespace vehicle_simulation_test
