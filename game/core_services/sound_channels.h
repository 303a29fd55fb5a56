#pragma once
// The game's sound channels: a channel is the game's slot for one sound playing in the sound
// engine. Every change to a channel (start, stop, volume, pan, balance, pitch, an engine
// option) becomes a request in a queue that the channel update carries out once per retrace;
// the update is the only caller of the engine's per-sound calls. It also holds back voices
// released in the last five updates, spreads a stop of every channel over several updates and
// notices sounds the engine has ended by itself.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// SoundChannel fields beyond those of the stop of every channel.
namespace sound_channel {
inline constexpr std::uint32_t kStarted = 0x1;
inline constexpr std::uint32_t kStopping = 0x2;
inline constexpr std::uint32_t kEngineStop = 0x3;
inline constexpr std::uint32_t kBusy = 0x5;
inline constexpr std::uint32_t kHandle = 0x8;
inline constexpr std::uint32_t kSound = 0xC;
inline constexpr std::uint32_t kEngineHandle = 0x10;
}  // namespace sound_channel

// SoundChannelRequest (32 bytes).
namespace sound_request {
inline constexpr std::uint32_t kSize = 32;
inline constexpr std::uint32_t kType = 0x08;
inline constexpr std::uint32_t kRetries = 0x09;
inline constexpr std::uint32_t kChannel = 0x0C;
inline constexpr std::uint32_t kVolume = 0x10;  // also the option value
inline constexpr std::uint32_t kPan = 0x14;
inline constexpr std::uint32_t kBalance = 0x18;
inline constexpr std::uint32_t kPitch = 0x1C;
inline constexpr std::uint8_t kStart = 0;
inline constexpr std::uint8_t kStop = 2;
inline constexpr std::uint8_t kParameters = 3;
inline constexpr std::uint8_t kOption = 4;
}  // namespace sound_request

// Guest routines; the caller holds the sound lock.
// a0 sound number, a1 volume, a2 pan (float bits); v0 channel handle or -1.
void sound_channel_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 channel handle.
void sound_channel_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 channel handle, a1 value (float bits).
void sound_channel_set_volume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_set_pan(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_set_balance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_set_pitch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 signed byte.
void sound_channel_post_option(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 channel handle; v0 1 or 0.
void sound_channel_is_playing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channels_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channels_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_channel_rows();

}  // namespace game
