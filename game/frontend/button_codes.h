#pragma once
// Button codes: timed sequences of held and newly pressed buttons that unlock the cheat menu's
// entry on the main menu and each cheat on the cheat menu. The codes are game data (CodeRecord).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// CodeRecord: 164 bytes.
namespace code_record {
inline constexpr std::uint32_t kBytes = 164;
inline constexpr std::uint32_t kStepCount = 0x00;   // u8, 1..20
inline constexpr std::uint32_t kHeldMasks = 0x04;   // 20 words
inline constexpr std::uint32_t kPressMasks = 0x54;  // 20 words
inline constexpr std::uint32_t kMaxSteps = 20;
}  // namespace code_record

// The record that unlocks the main menu's cheat entry.
inline constexpr std::uint32_t kCheatMenuCodeRecord = 21;

// What the screens do in place of calling fe_code_select: record `k` chosen, its entry restarted.
void select_code_record(std::uint8_t* rdram, std::uint32_t k);

// fe_code_step: no arguments; v0 1 in the frame the last step of the chosen code is matched.
void fe_code_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_code_select: a0 record number.
void fe_code_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows button_code_rows();

}  // namespace game
