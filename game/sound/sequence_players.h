#pragma once
// The eight sequence players: allocation and handles, the song start, stop, pause and
// queries, the pool of note nodes that remembers the notes a player has started, and the
// program change and controller routines the song events use.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines (a0 = handle unless noted).
void sound_engine_player_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_player_pause(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_player_alive(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_player_loop_count(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_player_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instruments, a1 drums, a2 SoundSongEntry, a3 song, sp+16 options; v0 handle or -1.
void sound_player_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 player index; v0 the new handle.
void sound_player_handle_assign(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_handle_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_stop_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);   // also sound_player_stop
void sound_player_pause_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // also sound_player_end
// a0 128-byte map, a1 program table.
void sound_program_map_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 player, a1 program, a2 channel.
void sound_player_program_change(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 value, a1 channel.
void sound_player_controller130_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_volume_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_note_pool_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_note_node_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 node.
void sound_note_node_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_note_node_free_released(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_note_node_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_note_nodes_prune(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 player.
void sound_player_notes_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_player_nodes_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
inline constexpr std::int32_t kNoPlayer = -1;
std::uint32_t player_address(std::uint32_t index);
// The player index of a handle with bit 31 passed through, or -1.
std::int32_t lookup_player(const std::uint8_t* rdram, std::uint32_t handle);
std::int32_t start_player(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instruments,
                          std::uint32_t drums, std::uint32_t entry, std::uint32_t song, std::uint32_t options);
void stop_player_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t handle);
void pause_player_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t handle);
void change_program(std::uint8_t* rdram, std::uint32_t player, std::uint32_t program, std::uint32_t channel);
void write_controller(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t controller,
                      std::uint32_t channel, std::uint32_t player_code, std::uint32_t value);
std::uint32_t current_player_code(const std::uint8_t* rdram);
void init_note_pool(std::uint8_t* rdram);
void reset_handle_serial(std::uint8_t* rdram);
std::uint32_t take_note_node(std::uint8_t* rdram);
void free_note_node(std::uint8_t* rdram, std::uint32_t node);
void release_note_node(std::uint8_t* rdram, std::uint32_t node);
void prune_note_nodes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sequence_player_rows();

}  // namespace game
