#pragma once
// The views the game renders (up to four, split screen): their records are reset when a screen
// sets its scene up, and updated every frame before the race display runs.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// views_update: no arguments.
void views_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_reset: a0 one-bit view mask (s16; bit 0x1 view 0, else 0x2 view 1, else 0x4 view 2, else
// view 3).
void view_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// views_reset_all: no arguments.
void views_reset_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_object_follow: a0 view.
void view_object_follow(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows view_rows();

}  // namespace game
