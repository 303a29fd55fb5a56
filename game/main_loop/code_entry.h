#pragma once
// A code the player types stands for a selection: a choice out of eight, a few option fields
// and six 9-bit values. The code entry checks it and writes it into the menu player's save
// data as a fresh selection record; the record's clear is shared with the 3D preview screen.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSelectionRecordBytes = 76;
inline constexpr std::uint32_t kCodeDataBits = 86;
inline constexpr std::uint32_t kCodeCheckBits = 14;

// The selection record's fields.
namespace selection_field {
inline constexpr std::uint32_t kFresh = 4;     // u8, 1
inline constexpr std::uint32_t kOption = 5;    // u8
inline constexpr std::uint32_t kFromCode = 6;  // u8, 1 when the record came from a code
inline constexpr std::uint32_t kField7 = 7;    // u8
inline constexpr std::uint32_t kChoice = 8;    // u8
inline constexpr std::uint32_t kLevel = 9;     // u8
inline constexpr std::uint32_t kStamp = 12;    // u32, 20 bits
inline constexpr std::uint32_t kWord16 = 16;   // u32
}  // namespace selection_field

// The menu player's selection record, or 0 when the player has no save data loaded. The
// player's save context is used, or the one of the player's port when the player has none.
std::uint32_t selection_record(const std::uint8_t* rdram);

// save_slot_clear: a0 the choice (its low byte).
void save_slot_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// code_entry_update: a0 the code text; v0 1 when applied, 0 when refused.
void code_entry_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows code_entry_rows();

}  // namespace game
