#pragma once
// The race's pause and its in-race pages: the per-frame driver that watches for a pause, runs the
// pause menu, the message page and the restart and quit confirmations, and hands the four
// settings pages their frames; the switch between pages that builds each page's screen; and the
// ways out of a pause (resume, restart, quit, or a request that the race start-up ends the race).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// RaceStateId values.
namespace race_state {
inline constexpr std::int32_t kRacing = 0;
inline constexpr std::int32_t kPauseMenu = 1;
inline constexpr std::int32_t kSoundPage = 2;
inline constexpr std::int32_t kScreenPage = 3;
inline constexpr std::int32_t kControlsPage = 4;
inline constexpr std::int32_t kOptionsPage = 5;
inline constexpr std::int32_t kMessagePage = 6;
inline constexpr std::int32_t kRestartConfirm = 7;
inline constexpr std::int32_t kQuitConfirm = 8;
}  // namespace race_state

// RaceButtonBits: the logical bits of a player's new-press word.
namespace race_button {
inline constexpr std::uint32_t kPause = 0x1;
inline constexpr std::uint32_t kConfirm = 0x2;
inline constexpr std::uint32_t kBack = 0x4;
inline constexpr std::uint32_t kPrevious = 0x400;
inline constexpr std::uint32_t kNext = 0x800;
inline constexpr std::uint32_t kDecrease = 0x1000;
inline constexpr std::uint32_t kIncrease = 0x2000;
}  // namespace race_button

// RaceStateMachine_Update: no arguments; one frame of the current race page.
void RaceStateMachine_Update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_state_set: a0 the new race state; releases the old page's screen and builds the new one's.
void race_state_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_sound_mute: no arguments; fades the first channel group out.
void race_sound_mute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_states_rows();

}  // namespace game
