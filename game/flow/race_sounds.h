#pragma once
// The race's sounds: each vehicle's sound slots started and stopped with the race, its pause and
// its end; the simulation flag and rumble switched with them; the race's level and sound bank
// posted to the sound server; and the players' sound nodes taken from their pool.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// SoundSlot (20 bytes): a handle and four floats.
namespace sound_slot {
inline constexpr std::uint32_t kSize = 20;
inline constexpr std::uint32_t kHandle = 0x00;
inline constexpr std::uint32_t kFloats = 0x04;  // four, -2.0 = unset
}  // namespace sound_slot

// Player sound node fields: on the free list, on the active list.
namespace player_sound_node {
inline constexpr std::uint32_t kFree = 8;
inline constexpr std::uint32_t kActive = 9;
inline constexpr std::uint32_t kVectors = 0x0C;  // four 3-float vectors
}  // namespace player_sound_node

// vehicle_sounds_start, vehicle_sounds_stop: a0 race record.
void vehicle_sounds_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_sounds_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicles_sounds_stop, race_sim_resume: no arguments.
void vehicles_sounds_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_sim_resume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_sound_reset: the vehicle index in s2.
void vehicle_sound_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_slot_clear: a0 slot. sound_slot_stop: a0 slot, a1 0 sound_stop, else sound_stop_if_valid.
void sound_slot_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_slot_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_play_ex: a0 sound, a1 owner, a2 mode, a3 priority, sp+16 volume, sp+20 and sp+24 balances
// (float bits); v0 handle or -1.
void sound_play_ex(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_sound_levels_post: the flag in t0; the wrappers post with flag 0 and 1.
void race_sound_levels_post(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_sound_levels_post_flag0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_sound_levels_post_flag1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_cmd_post_9(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void player_sound_nodes_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_sound_node_create: a0..a3 four 3-float vectors; v0 the node, -1 when none.
void player_sound_node_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_sound_node_take: the caller holds the sound lock; v0 the node, -1 when none.
void player_sound_node_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_sounds_rows();

}  // namespace game
