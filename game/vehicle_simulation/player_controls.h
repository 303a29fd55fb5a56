#pragma once
// The players' controllers turned into vehicle controls at every simulation step, and a
// vehicle's control stream: its controls recorded tick by tick, or played back from a
// recording.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// ControlStream: a vehicle's recording of its controls, three planes of `capacity` bytes.
namespace control_stream {
inline constexpr std::uint32_t kMode = 0x05;        // s8: negative record, positive play back, 0 off
inline constexpr std::uint32_t kTickLength = 0x34;  // float: seconds a tick lasted when recorded
inline constexpr std::uint32_t kBuffer = 0x4C;      // u32
inline constexpr std::uint32_t kPosition = 0x50;    // s32: ticks recorded or played
inline constexpr std::uint32_t kCapacity = 0x54;    // s32: ticks
}  // namespace control_stream

// The control stream (the ghost record) a vehicle's save cells lead to, 0 when it has none or
// its chain leaves guest RAM.
std::uint32_t vehicle_control_stream(const std::uint8_t* rdram, std::uint32_t vehicle);

// What vehicle_controls_playback answers.
inline constexpr std::int32_t kPlaybackSkipTick = -1;
inline constexpr std::int32_t kPlaybackNormal = 0;
inline constexpr std::int32_t kPlaybackExtraTick = 1;

// players_controls_update: no arguments.
void players_controls_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_button_controls_update, player_stick_controls_update: a0 the race record, a1 the
// PlayerRecord.
void player_button_controls_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void player_stick_controls_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_controls_playback: a0 the vehicle, a1 where the tick length goes; v0 one of the
// kPlayback answers.
void vehicle_controls_playback(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows player_controls_rows();

}  // namespace game
