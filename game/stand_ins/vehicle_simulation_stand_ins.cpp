// Stand-in for the vehicle simulation's step (simulation_step), which the retrace thread runs
// once per retrace while the simulation is on, and for the publishing of a vehicle's pose into
// its race record. There are no vehicles to step yet; the race clock does not move.
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"

#include <array>

namespace game {

void simulation_step(std::uint8_t*, runtime::GuestCpuContext*) {}
void vehicle_pose_publish(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 2> kVehicleSimulationStandInRows{{
    {routine::vehicle_pose_publish, vehicle_pose_publish, 0},
    {routine::simulation_step, simulation_step, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_simulation_stand_in_rows() { return kVehicleSimulationStandInRows; }

}  // namespace game
