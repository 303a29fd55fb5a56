#pragma once
// One tick of the race simulation on thread 5: the race clock, the players' vehicles every
// tick, the computer vehicles as a schedule table calls for them, then the poses and the
// players' sound listeners.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Columns of a row of the computer schedule table; -1 closes a row early.
inline constexpr std::uint32_t kCpuScheduleColumns = 3;

// simulation_step: no arguments.
void simulation_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_drive_factor_update: a0 the race record; sets its clutch input.
void vehicle_drive_factor_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// players_listener_update: no arguments.
void players_listener_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows simulation_step_rows();

}  // namespace game
