#pragma once
// The phases a race goes through, from its request to the menu after the results, one bit of
// the mode word each, and the small routines only those phases use.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The race phase bits of g_game_mode, in the order they are tested (the first set one runs).
namespace race_phase {
inline constexpr std::uint32_t kRequested = 0x00040000u;
inline constexpr std::uint32_t kWorldSetUp = 0x00080000u;
inline constexpr std::uint32_t kStartCount = 0x00200000u;
inline constexpr std::uint32_t kRaceStart = 0x00100000u;
inline constexpr std::uint32_t kRacing = 0x00400000u;
inline constexpr std::uint32_t kEnded = 0x01000000u;
inline constexpr std::uint32_t kResults = 0x02000000u;
inline constexpr std::uint32_t kAfterResults = 0x00800000u;
// The phases after which each view's fog follows its camera.
inline constexpr std::uint32_t kFoggedViews = kStartCount | kRacing;
}  // namespace race_phase

// vehicle_model_select for `vehicle` with its race record's model choice, applied (a2 = 1), with
// the t0 = 0 and t1 = vehicle it also reads.
void select_vehicle_model(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle);

// race_start_update: no arguments; runs the work of the phase g_game_mode names.
void race_start_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_vehicles_spawn: applies each spawned vehicle's model choice once and spawns its objects.
void race_vehicles_spawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_counters_reset: the lead counters and every vehicle's previous position.
void race_counters_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_start_countdown_step: the number shown at the start; asks for the race start at 0.
void race_start_countdown_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_time_limit_get: f0 = the time limit in seconds of a race of game type 2, else 600.
void race_time_limit_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_player_loop_stub: v0 = the player count when above 1, else 1.
void race_player_loop_stub(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_start_phases_rows();

}  // namespace game
