#pragma once
// What a finished race adds to each player's records: the course records of the race tracks
// (best-of lists, counters, distance) and the arena and single-run records of the other game
// types, each in the player's save data and in the game-wide totals, the save copy committed.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Game types 0 and 3: laps and average laps into the best-of lists, places and counters.
void lap_records_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Game type 2: the race time into its best-of list, runs and counters.
void race_time_records_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Game type 1: the distance driven only.
void course_distance_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Game types 4, 5 and 6: event totals, single-run statistics, versus statistics.
void event_totals_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void single_run_stats_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void versus_stats_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The game type's evaluation: one of the six above; types 7 and above evaluate nothing.
void track_lighting_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_records_rows();

}  // namespace game
