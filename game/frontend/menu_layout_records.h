#pragma once
// The six layout floats of a front-end menu column in the overlay's data (the main menu's and
// the game type screen's): the boards' scale, the step between lines, the column's x, the top
// line's y, the boards' depth and the marker's depth.
#include <cstdint>

#include "runtime/base/guest_memory.h"

namespace game {

struct MenuLayout {
    float scale, line_step, column_x, top_y, depth, marker_depth;
};

inline MenuLayout menu_layout_at(const std::uint8_t* rdram, std::uint32_t address) {
    return {runtime::mem_f32(rdram, address),      runtime::mem_f32(rdram, address + 4),
            runtime::mem_f32(rdram, address + 8),  runtime::mem_f32(rdram, address + 12),
            runtime::mem_f32(rdram, address + 16), runtime::mem_f32(rdram, address + 20)};
}

}  // namespace game
