#pragma once
// The overlay's tables of screen places: one 32-byte row per view count (1 to 4), an {s32 x,
// s32 y} pair per player in the row. The row is chosen by the current view count.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

struct ScreenPlace {
    std::int32_t x, y;
};

inline ScreenPlace screen_place(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t player) {
    constexpr std::uint32_t kRowBytes = 32;
    const std::int32_t views = runtime::mem_s16(rdram, g_view_count.address);
    const std::uint32_t at = table + kRowBytes * static_cast<std::uint32_t>(views - 1) + 8 * player;
    return {runtime::mem_s32(rdram, at), runtime::mem_s32(rdram, at + 4)};
}

}  // namespace game
