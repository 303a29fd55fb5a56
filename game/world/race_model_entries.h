#pragma once
// What each of the six vehicle slots holds in the next race: a player, a computer-driven
// entrant or nothing, and the entry number each uses.
#include <cstdint>

#include "game/core_services/vehicle_records.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// race_model_entries_setup: no arguments; sets g_race_vehicle_count and the six model entries.
void race_model_entries_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_model_entries_rows();

}  // namespace game
