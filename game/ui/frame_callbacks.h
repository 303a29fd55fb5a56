#pragma once
// The table of routines that run once per frame (the game flow runs it): ten entries, each a
// guest routine or 0. The pulsing text colour registers itself here.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kFrameCallbackCount = 10;

// frame_callback_table_init: no arguments.
void frame_callback_table_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// frame_callback_register: a0 guest routine.
void frame_callback_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frame_callback_rows();

static_assert(g_frame_callbacks.width == 4 * kFrameCallbackCount);

}  // namespace game
