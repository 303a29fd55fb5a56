#pragma once
// The cell that names a player's save context: the player's own, or, without one, the cell of
// its controller port. The progress bits and the time-trial records both reach the player's
// save data through it.
#include <cstdint>

#include "game/core_services/player_records.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

// 0 when the player has no cell of its own and no valid port.
inline std::uint32_t player_save_cell(const std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t record = player_record(player % kPlayerRecordCount);
    const std::uint32_t own = runtime::mem_u32(rdram, record + player_field::kSaveContext);
    if (own != 0) return own;
    const std::uint32_t port = runtime::mem_u8(rdram, record + player_field::kPort);
    return port < kPlayerRecordCount ? g_port_profile_ptrs.address + 4 * port : 0;
}

// Whether the player has a save cell of its own (rather than its port's).
inline bool player_has_own_save(const std::uint8_t* rdram, std::uint32_t player) {
    return runtime::mem_u32(rdram, player_record(player % kPlayerRecordCount) + player_field::kSaveContext) != 0;
}

}  // namespace game
