#pragma once
// Positional sound's records: listeners (ears) and emitters (sources) that callers own and
// the engine links into two lists, and the public calls that add, update and remove them or
// play a one-shot positional sound.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines (a0 is the record).
// a1 position, a2 velocity, a3 range (float bits), sp+16 curve, sp+20 mode bits, sp+24 sound
// id, sp+28 near byte, sp+32 far byte.
void sound_emitter_play(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// As above with sp+28 the limiter group, sp+32 and sp+36 the gain bytes.
void sound_emitter_play_in_group(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 position, a2 velocity, a3 near byte; v0 1.
void sound_emitter_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_emitter_is_registered(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_emitter_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_emitter_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 position, a2 velocity, a3 forward, sp+16 up (addresses), sp+20 front range, sp+24
// back range, sp+28 speed of sound (floats), sp+32 flags, sp+36 gain byte; v0 1.
void sound_listener_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 position, a2 velocity, a3 forward, sp+16 up, sp+20 gain byte; v0 1.
void sound_listener_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_listener_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_listener_build_matrix(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The internal forms: a0 record or 0 for a one-shot sound, then as sound_emitter_play with
// sp+28 the group key and sp+32, sp+36 the gain bytes; v0 the handle of a one-shot or -1.
void sound_emitter_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_emitter_unlink(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_emitters_remove_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void unlink_emitter(std::uint8_t* rdram, std::uint32_t emitter);
void remove_all_emitters(std::uint8_t* rdram);

runtime::GuestFunctionRows positional_listener_rows();

}  // namespace game
