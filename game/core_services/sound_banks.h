#pragma once
// The one numbered sound bank that can be loaded beside the permanent sound data: its resource
// is read into a resource slot, its data group pushed onto the sound engine's group stack and
// its entry started, and the engine handle of that entry kept so that the bank can be stopped
// and unloaded again.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_sound_disabled{0x80151960u, 1, "g_sound_disabled"};
inline constexpr GuestGlobal g_sound_bank_handle{0x8011EAA0u, 4, "g_sound_bank_handle"};  // -1 = none
inline constexpr GuestGlobal g_sound_bank_number{0x80151A6Cu, 4, "g_sound_bank_number"};
inline constexpr GuestGlobal g_sound_bank_slot{0x80151AD4u, 4, "g_sound_bank_slot"};
inline constexpr GuestGlobal g_sound_bank_data{0x80151ADCu, 4, "g_sound_bank_data"};
// Set by the game's sound start: the data of resources 6, 8 and 7 and the engine's work
// address, handed to every group push.
inline constexpr GuestGlobal g_sound_group_chain{0x80152464u, 4, "g_sound_group_chain"};
inline constexpr GuestGlobal g_sound_group_work{0x801525FCu, 4, "g_sound_group_work"};
inline constexpr GuestGlobal g_sound_res8_data{0x80152690u, 4, "g_sound_res8_data"};
inline constexpr GuestGlobal g_sound_res7_data{0x801526D8u, 4, "g_sound_res7_data"};
// Game data: 16 entries of 4 bytes, 0 to 11 by bank number; halfword +2 is the engine group.
inline constexpr std::uint32_t kSoundBankGroups = 0x8011F070u;
inline constexpr std::uint32_t kSoundBankGroupCount = 16;
// Banks are resources 10 and up.
inline constexpr std::uint32_t kSoundBankFirstResource = 10;

// The engine's routines the banks use, by guest address.
inline constexpr std::uint32_t kSoundEngineGroupStartEntry = 0x800156E8u;
inline constexpr std::uint32_t kSoundEnginePlayerStop = 0x80018E2Cu;

// sound_bank_load: a0 bank number, a1 a signed byte that is not used.
void sound_bank_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_bank_unload: a0 not used.
void sound_bank_unload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_bank_rows();
GuestGlobals sound_bank_globals();

}  // namespace game
