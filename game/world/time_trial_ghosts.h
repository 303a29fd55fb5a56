#pragma once
// The time trial's entrants: each player's own run recorded into a buffer as it is driven, and
// saved runs loaded from the Controller Pak raced as ghost entrants.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// GhostRecord fields (88 bytes, g_ghost_records).
namespace ghost_record {
inline constexpr std::uint32_t kSize = 88;
inline constexpr std::uint32_t kOwner = 0x05;  // s8: -1 for a live player's own run
inline constexpr std::uint32_t kTrack = 0x06;
inline constexpr std::uint32_t kMirrored = 0x07;
inline constexpr std::uint32_t kModel = 0x08;  // model entry number
inline constexpr std::uint32_t kSetting = 0x09;
inline constexpr std::uint32_t kSettings = 0x0A;  // 12 bytes from the save data
inline constexpr std::uint32_t kSettingsBytes = 12;
inline constexpr std::uint32_t kName = 0x16;  // 13 bytes
inline constexpr std::uint32_t kNameBytes = 13;
inline constexpr std::uint32_t kIdentity = 0x28;  // 8 bytes
inline constexpr std::uint32_t kIdentityBytes = 8;
inline constexpr std::uint32_t kCourseValue = 0x30;  // u32
inline constexpr std::uint32_t kSecondsPerTick = 0x34;
inline constexpr std::uint32_t kSamples = 0x4C;   // buffer, 3 bytes per tick
inline constexpr std::uint32_t kPosition = 0x50;  // u32
inline constexpr std::uint32_t kCapacity = 0x54;  // s32 ticks
}  // namespace ghost_record

// time_trial_ghosts_setup: no arguments; in game type 2 only.
void time_trial_ghosts_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows time_trial_ghosts_rows();

}  // namespace game
