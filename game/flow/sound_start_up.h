#pragma once
// The game-side sound start-up: the sound command pool and its lock, the sound command server
// (guest thread 10), the per-voice and per-emitter pools, and the routines through which the
// game flow posts sound commands (load and unload a bank, stop everything, fade a channel
// group).
#include <cstdint>

#include "game/core_services/neighbour_globals.h"
#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSoundSystemStart = 0x800C8B8Cu;  // also game_threads_start

// g_sound_lock, the layer's one-message lock, is declared with the core services' neighbours.
inline constexpr GuestGlobal g_sound_lock_message{0x80142768u, 4, "g_sound_lock_message"};
inline constexpr GuestGlobal g_sound_cmd_queue{0x801427A8u, 24, "g_sound_cmd_queue"};
inline constexpr GuestGlobal g_sound_cmd_pool{0x80142DD8u, 128 * 24, "g_sound_cmd_pool"};
inline constexpr GuestGlobal g_sound_system_started{0x8011023Cu, 1, "g_sound_system_started"};
inline constexpr GuestGlobal g_sound_lock_created{0x80110274u, 1, "g_sound_lock_created"};
inline constexpr GuestGlobal g_sound_configured_voices{0x80146200u, 4, "g_sound_configured_voices"};
inline constexpr GuestGlobal g_sound_configured_byte{0x80149410u, 4, "g_sound_configured_byte"};
inline constexpr GuestGlobal g_sound_instance_count{0x80110264u, 4, "g_sound_instance_count"};
inline constexpr GuestGlobal g_sound_instances_block{0x80110244u, 4, "g_sound_instances_block"};
inline constexpr GuestGlobal g_sound_tree_block{0x80110248u, 4, "g_sound_tree_block"};
inline constexpr GuestGlobal g_sound_handle_shift{0x801460F8u, 4, "g_sound_handle_shift"};
inline constexpr GuestGlobal g_sound_handle_mask{0x80146104u, 4, "g_sound_handle_mask"};
inline constexpr GuestGlobal g_sound_sequences_block{0x80110270u, 4, "g_sound_sequences_block"};
inline constexpr GuestGlobal g_sound_tree_compare{0x80143F58u, 12, "g_sound_tree_compare"};
inline constexpr GuestGlobal g_sound_emitter_count{0x80110268u, 4, "g_sound_emitter_count"};
inline constexpr GuestGlobal g_sound_emitter_block{0x8011025Cu, 4, "g_sound_emitter_block"};
inline constexpr GuestGlobal g_sound_node_count{0x8011026Cu, 4, "g_sound_node_count"};
inline constexpr GuestGlobal g_sound_node_block{0x80110260u, 4, "g_sound_node_block"};
inline constexpr GuestGlobal g_sound_listener_scale{0x80139318u, 4, "g_sound_listener_scale"};
inline constexpr GuestGlobal g_sound_listener_value{0x8013C090u, 4, "g_sound_listener_value"};
inline constexpr GuestGlobal g_sound_listener_byte{0x801497E8u, 1, "g_sound_listener_byte"};

// SoundCommand (24 bytes).
inline constexpr std::uint32_t kSoundCommandSize = 24;
inline constexpr std::uint32_t kSoundCommandCount = 128;
inline constexpr std::uint32_t kSoundCommandNumber = 0x2;
inline constexpr std::uint32_t kSoundCommandInUse = 0x3;
inline constexpr std::uint32_t kSoundCommandArgument = 0x4;
inline constexpr std::uint32_t kSoundCommandSecond = 0x8;
inline constexpr std::uint32_t kSoundCommandFlagA = 0xC;
inline constexpr std::uint32_t kSoundCommandFlagB = 0xD;

// Thread 10, the sound command server.
inline constexpr std::uint32_t kSoundCommandServer = 0x800992ACu;  // also entity_ai_pathfind
inline constexpr std::uint32_t kSoundCommandServerRecord = 0x80034F00u;
inline constexpr std::uint32_t kSoundCommandServerStack = 0x800339F0u;
inline constexpr std::int32_t kSoundCommandServerId = 10;
inline constexpr std::int32_t kSoundCommandServerPriority = 10;

// Routines of other subsystems, by guest address.
inline constexpr std::uint32_t kSoundCmdAlloc = 0x80091B00u;
inline constexpr std::uint32_t kListInsert = 0x80091FBCu;
inline constexpr std::uint32_t kMemFreeBlock = 0x80095FD8u;

// a0 configuration byte, a1 voices, a2 second configuration byte, a3 emitters, sp+16 nodes,
// sp+20 float scale, sp+24 float, sp+28 byte.
void sound_system_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stop_all_and_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 emitters, a1 nodes, a2 float scale (bits), a3 float (bits), sp+16 byte.
void sound_pools_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_pools_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 word; v0 the index of its highest set bit among bits 31..1, else 0.
void highest_bit_index(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 bank id, a1 byte.
void sound_cmd_post(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_cmd_post_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_cmd_post_7(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// f20 level, f22 fade time, s1 and s2 the two group flag bytes.
void sound_cmd_post_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// f12 level, f14 fade time.
void sound_level_post(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_level_post_a(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 emitter node or -1, a1, a2, a3, sp+16 addresses of four 3-float vectors.
void emitter_vectors_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 record, a1 word.
void record_reset3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_start_up_rows();
GuestGlobals sound_start_up_globals();

}  // namespace game
