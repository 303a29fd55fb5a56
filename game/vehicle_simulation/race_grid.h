#pragma once
// Turns the six vehicle slots into race participants before a race: who takes part and who
// drives, the vehicle lists the simulation step walks, and the start state of every
// participant's records (model parameters, route, timing, tracked path position, schedule).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The route, timing and tracked-path fields of one vehicle at the start.
void reset_vehicle_race_state(std::uint8_t* rdram, std::uint32_t race_record, std::uint32_t vehicle_record);

// race_vehicle_slots_init: a0 the track byte; v0 the vehicle followed in this race.
void race_vehicle_slots_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_vehicles_setup, race_grid_place: no arguments.
void race_vehicles_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_grid_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_race_state_reset: a0 race record, a1 vehicle record.
void vehicle_race_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_grid_rows();
// race_vehicles_setup and race_grid_place: the world set-up's two passes.
runtime::GuestFunctionRows race_grid_entry_rows();

}  // namespace game
