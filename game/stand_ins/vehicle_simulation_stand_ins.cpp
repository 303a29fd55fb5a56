// Stand-in for what the simulation step calls of the vehicle simulation and is not
// built yet, the per-vehicle step (the vehicle holds still) and vehicle contacts (none),
// and for the publishing of a vehicle's pose into its race record, and the vehicle slots and
// frame the timed demo runs. The slots' set-up keeps the track it is given, which the demo's
// tear-down reads back.
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

#include <array>

namespace game {

void vehicle_pose_publish(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// race_vehicle_slots_init: a0 the track.
void vehicle_slots_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u8(rdram, g_current_track.address, static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0)));
}

constexpr std::array<runtime::GuestFunctionRow, 5> kVehicleSimulationStandInRows{{
    {routine::vehicles_pair_contacts, nothing, 0},
    {routine::vehicle_pose_publish, vehicle_pose_publish, 0},
    {routine::vehicles_step, nothing, 0},
    {routine::vehicles_frame_update, nothing, 0},
    {routine::race_vehicle_slots_init, vehicle_slots_init, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_simulation_stand_in_rows() { return kVehicleSimulationStandInRows; }

}  // namespace game
