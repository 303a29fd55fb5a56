// Stand-in for the vehicle simulation's step (simulation_step), which the retrace thread runs
// once per retrace while the simulation is on, for the publishing of a vehicle's pose into its
// race record, and for the vehicle slots and frame the timed demo runs. There are no vehicles to
// step yet; the race clock does not move. The slots' set-up keeps the track it is given, which
// the demo's tear-down reads back.
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

#include <array>

namespace game {

void simulation_step(std::uint8_t*, runtime::GuestCpuContext*) {}
void vehicle_pose_publish(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// race_vehicle_slots_init: a0 the track.
void vehicle_slots_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u8(rdram, g_current_track.address, static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0)));
}

constexpr std::array<runtime::GuestFunctionRow, 4> kVehicleSimulationStandInRows{{
    {routine::vehicle_pose_publish, vehicle_pose_publish, 0},
    {routine::simulation_step, simulation_step, 0},
    {routine::vehicles_frame_update, nothing, 0},
    {routine::race_vehicle_slots_init, vehicle_slots_init, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_simulation_stand_in_rows() { return kVehicleSimulationStandInRows; }

}  // namespace game
