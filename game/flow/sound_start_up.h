#pragma once
// The game-side sound start-up: the sound command pool and its lock, the sound command server
// (guest thread 10), the per-voice and per-emitter pools, and the routines through which the
// game flow posts sound commands (load and unload a bank, stop everything, fade a channel
// group).
#include <cstdint>

#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_retrace_update.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Thread 10, the sound command server.
inline constexpr std::int32_t kSoundCommandServerId = 10;
inline constexpr std::int32_t kSoundCommandServerPriority = 10;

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

// Posts sound command `command` with nothing more in its node (a full pool posts nothing).
void sound_command_post(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint8_t command);
// The same with `value` in the node's byte +4.
void sound_command_post_byte(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint8_t command,
                             std::uint8_t value);
// Calls sound_cmd_post_level through the function table with its register arguments, giving the
// caller's f20, f22, s1 and s2 back afterwards.
void call_sound_cmd_post_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float level, float fade,
                               std::uint8_t flag_a, std::uint8_t flag_b);

runtime::GuestFunctionRows sound_start_up_rows();

}  // namespace game
