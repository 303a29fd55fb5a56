#pragma once
// Opening and closing the library display list of each frame: the render-state reset that
// opens the next of its two buffers with the 2D library's start state, and the close that
// ends it.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// gfx_state_init: opens the next library list unless one is open.
void gfx_state_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_list_finish: v0 the start of the list it closed, 0 when none was open.
void gfx_list_finish(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// gfx_color_source_reset: the cached colour source is forgotten.
void gfx_color_source_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows display_list_state_rows();

}  // namespace game
