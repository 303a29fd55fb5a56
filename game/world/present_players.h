#pragma once
// The players present in the race: the signed player count, read afresh at each use, taken as 0
// when negative and as the four player records at most, so a damaged count never walks past
// the records or the per-player tables.
#include <cstdint>

#include "game/core_services/player_records.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

inline std::uint32_t present_players(const std::uint8_t* rdram) {
    const std::int32_t count = runtime::mem_s16(rdram, g_player_count.address);
    if (count <= 0) return 0;
    return count < static_cast<std::int32_t>(kPlayerRecordCount) ? static_cast<std::uint32_t>(count)
                                                                 : kPlayerRecordCount;
}

}  // namespace game
