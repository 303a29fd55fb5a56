#pragma once
// The walk from a player's save cell to its profile and its loaded SaveData. The chain comes
// from the Controller Paks and the players' records, so every link is checked against guest
// RAM; a link that is 0 or leaves it ends the walk with 0 (no profile, no data).
#include <cstdint>

#include "game/core_services/player_records.h"
#include "game/system_services/pak_saves/save_records.h"
#include "runtime/base/guest_memory.h"

namespace game {

// The profile (SaveHeader) the cell holds, 0 when none.
inline std::uint32_t checked_profile(const std::uint8_t* rdram, std::uint32_t cell) {
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t profile = runtime::mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(profile) >= kSaveProfileSize ? profile : 0;
}

// The SaveData loaded for the profile, 0 when none.
inline std::uint32_t checked_profile_data(const std::uint8_t* rdram, std::uint32_t profile) {
    if (profile == 0) return 0;
    const std::uint32_t data_cell = runtime::mem_u32(rdram, profile + save_profile::kDataCell);
    if (runtime::guest_ram_bytes_from(data_cell) < 4) return 0;
    const std::uint32_t data = runtime::mem_u32(rdram, data_cell);
    return runtime::guest_ram_bytes_from(data) >= kSaveDataSize ? data : 0;
}

// The SaveData behind the cell, 0 when none.
inline std::uint32_t checked_save_data(const std::uint8_t* rdram, std::uint32_t cell) {
    return checked_profile_data(rdram, checked_profile(rdram, cell));
}

// The cell a player's record names, which may still be 0 (player_save_cell.h falls back to the
// cell of the player's port instead).
inline std::uint32_t player_own_save_cell(const std::uint8_t* rdram, std::uint32_t player) {
    return runtime::mem_u32(rdram, player_record(player) + player_field::kSaveContext);
}

// 1 when the profile is a note on a Controller Pak.
inline bool profile_on_pak(const std::uint8_t* rdram, std::uint32_t profile) {
    return profile != 0 && runtime::mem_u32(rdram, profile + save_profile::kNoteHandle) != 0;
}

}  // namespace game
