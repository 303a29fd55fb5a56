#pragma once
// One engine tick of the player being ticked: tempo map, tick step, slots, events, the two
// controller streams of each track, track clocks and note ends. Also the song data format.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines on g_sound_player_current.
void sound_tempo_map_advance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_step_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_tempo_clock_advance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 time in ticks.
void sound_tempo_map_seek(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// v0 1 while a slot runs.
void sound_player_slots_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// v0 1 while a track has events.
void sound_player_events_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_bend_streams_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_mod_streams_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_track_clocks_advance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// v0 1 when the sounding list was not empty.
void sound_player_note_ends_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 count; v0 count x 4096 / output rate, or -1 when that does not fit.
void sound_rate_scale_4096(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code: one tick of the current player; true while its song goes on.
bool tick_current_player(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sequence_tick_rows();

}  // namespace game
