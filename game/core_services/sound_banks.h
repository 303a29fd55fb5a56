#pragma once
// The one numbered sound bank that can be loaded beside the permanent sound data: its resource
// is read into a resource slot, its data group pushed onto the sound engine's group stack and
// its entry started, and the engine handle of that entry kept so that the bank can be stopped
// and unloaded again.
#include <cstdint>

#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSoundBankGroupCount = 16;
// Banks are resources 10 and up.
inline constexpr std::uint32_t kSoundBankFirstResource = 10;

// sound_bank_load: a0 bank number, a1 a signed byte that is not used.
void sound_bank_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_bank_unload: a0 not used.
void sound_bank_unload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Tells the sound engine how large the resource holding the sample table at `table` is, so
// that a table without its end record is counted only inside it. Called before each group
// push that names the table; a table in no loaded resource is left to the engine's own bound.
void declare_sample_table_resource(const std::uint8_t* rdram, std::uint32_t table);

runtime::GuestFunctionRows sound_bank_rows();

}  // namespace game
