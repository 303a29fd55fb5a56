#pragma once
// Leaving a race: everything the race made is released (its HUD, objects, vehicle and player
// sounds, vehicle race record state and, for a race of game type 2, the players' recordings)
// and the next mode is asked for: the same race again, or the front end, which then becomes
// current in the same frame. Also the small release and per-frame routines on the same records.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_quit: no arguments; reads g_race_restart.
void race_quit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// players_release_nodes: no arguments. player_sound_node_release: a0 node or -1.
void players_release_nodes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void player_sound_node_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_race_record_reset: a0 vehicle index (16-bit).
void vehicle_race_record_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_recordings_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_hud_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_hud_aux_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicles_pose_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// lcg_next: a0 address of a generator state; v0 the next value 0..32767.
void lcg_next(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_quit_rows();

}  // namespace game
