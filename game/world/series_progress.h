#pragma once
// A race of a series written into the series player's save: the places, the races run and the
// time, the series' class record when its last race is run, the level a good standing earns,
// and the continuation code a player without a pak note writes down instead.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// series_race_record: a0 address of six places (one per vehicle; consumed), a1 the race time's
// bits (moved to f12).
void series_race_record(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// series_final_stats_update: no arguments.
void series_final_stats_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// series_code_generate: a0 destination of the sealed code.
void series_code_generate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows series_progress_rows();

}  // namespace game
