#pragma once
// Building a race's world: game-type state, vehicles, track data and objects, views, cameras
// and fog, the HUD and the per-game-type tables; and putting the same race back to its start.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_world_setup: a0 create the HUD, a1 cancel; v0 1 done, 0 call again.
void race_world_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_player_stats_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_factor_tables_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_sound_mode_set: a0 sound effects on.
void race_sound_mode_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_lap_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_views_cameras_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_camera_place_start: a0 the vehicle record the camera starts behind.
void view_camera_place_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_world_setup_rows();

}  // namespace game
