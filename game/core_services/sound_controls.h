#pragma once
// The sound routines the rest of the game calls: start a sound by number and get its handle,
// stop it, change its volume, pan, balance and pitch, move a positional sound, mark every
// channel for stopping, and halt the engine. Each is a short critical section under the sound
// lock that posts a command to the sound command server or writes an emitter record.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// SoundChannel (24 bytes), as far as the stop of every channel touches it.
namespace sound_channel {
inline constexpr std::uint32_t kSize = 24;
inline constexpr std::uint32_t kActive = 0x0;
inline constexpr std::uint32_t kStopAll = 0x4;
}  // namespace sound_channel

// The sound number whose positional pitch factors from 0 to 1 are halved.
inline constexpr std::int32_t kHalvedPitchSound = 14;
// A parameter of this value leaves the parameter unchanged.
inline constexpr float kSoundUnchanged = -2.0f;

// Guest routines.
// sound_play: a0 sound number, a1 owner tag, a2 exclusive mode, a3 priority base; v0 handle or -1.
void sound_play(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_stop, sound_stop_if_valid: a0 handle.
void sound_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stop_if_valid(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_set_params: a0 handle, f22 volume, f24 pan, f26 second balance, f28 pitch factor (each
// -2.0 = unchanged); the caller holds the sound lock.
void sound_set_params(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_set_volume, sound_set_pitch: a0 handle, a1 the value's float bits.
void sound_set_volume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_set_pitch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_set_position: a0 handle, a1 address of three floats, a3 near gain (float bits), sp+16
// pitch factor (float bits).
void sound_set_position(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_is_playing: a0 handle; v0 1 while the sound is asked for, waiting or sounding, else 0.
void sound_is_playing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_channels_stop_all, sound_halt: no arguments, no lock.
void sound_channels_stop_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_halt(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code; the caller holds the sound lock. Posts a command 4 for the handle unless
// every value is -2.0 or already the instance's.
void post_sound_params(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t handle, float volume,
                       float pan, float balance, float pitch);

// The play command of sound_play with its three command floats given: posts sound `number`
// (owner tag, exclusive mode, priority base as sound_play takes them) under the sound lock;
// the handle, or -1 when no instance or command record is free or the server's queue is full.
std::uint32_t post_sound_play(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t number,
                              std::uint32_t owner, std::uint32_t mode, std::uint8_t priority, float volume,
                              float balance_a, float balance_b);

runtime::GuestFunctionRows sound_control_rows();

}  // namespace game
