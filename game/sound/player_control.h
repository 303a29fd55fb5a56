#pragma once
// The players as a whole: the per-tick driver of all players, their reset and stop-all, the
// per-handle controls (loop switch, speed, resume, slot mask, fades, fader codes), the tempo
// slots, and the transitions that fade one song out and start or resume another, at once or
// at the playing song's marker event.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
void sound_players_stop_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // also sound_engine_players_stop_all
// a0 handle, a1 on; v0 1 for a running song, else 0.
void sound_engine_player_set_loop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 speed.
void sound_player_speed_set_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_player_set_speed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle.
void sound_player_resume_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_player_resume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 and a2 mask words.
void sound_player_slot_mask_set_locked(std::uint8_t* rdram,
                                       runtime::GuestCpuContext* ctx);  // also sound_player_set_words
void sound_engine_player_set_slot_mask(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 level, a1 time, a2 handle, a3 end action.
void sound_player_fade_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_player_fade(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 the player's fader code or 0.
void sound_engine_player_fader_code(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 slot, a2 fader code.
void sound_engine_player_slot_fader_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 SoundPlayerTransition, a1 handle destination, a2 lock-held byte.
void sound_player_transition_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 SoundPlayerTransition, a1 handle destination.
void sound_engine_player_transition(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 address of a handle.
void sound_engine_handle_not_queued(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_players_tick(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // also sound_players_update
void sound_players_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 beats per minute, a1 slot (255 = slot 8); v0 the stored value.
void sound_tempo_slot_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // also sound_tempo_set
// a0 SoundEngineInstance.
void sound_instance_tempo_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // also sound_tempo_get
// a0 start, a1 end; v0 the final pointer.
void sound_dcache_range_walk(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void tick_players(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void reset_players(std::uint8_t* rdram);
std::uint32_t set_tempo_slot(std::uint8_t* rdram, std::uint32_t bpm, std::uint32_t slot);
void run_transition(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t transition,
                    std::uint32_t destination, bool lock_held);

runtime::GuestFunctionRows player_control_rows();

}  // namespace game
