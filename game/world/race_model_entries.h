#pragma once
// What each of the six vehicle slots holds in the next race: a player, a computer-driven
// entrant or nothing, and the entry number each uses.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// ModelEntry fields this set-up writes (8-byte records, g_model_entries).
namespace model_entry {
inline constexpr std::uint32_t kSize = 8;
inline constexpr std::uint32_t kTrack = 0x0;
inline constexpr std::uint32_t kEntryNumber = 0x5;
inline constexpr std::uint32_t kUsed = 0x6;       // 0xB0 used, 0 empty
inline constexpr std::uint32_t kSelection = 0x7;  // 6 player, 0 computer-driven, 7 empty
inline constexpr std::uint8_t kUsedMark = 0xB0;
inline constexpr std::uint8_t kPlayer = 6;
inline constexpr std::uint8_t kComputer = 0;
inline constexpr std::uint8_t kEmpty = 7;
}  // namespace model_entry

// race_model_entries_setup: no arguments; sets g_race_vehicle_count and the six model entries.
void race_model_entries_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_model_entries_rows();

}  // namespace game
