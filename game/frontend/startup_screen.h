#pragma once
// The screen the game opens with: on its first run after power-on it starts the Controller Pak
// save service and scans the ports (a player holding the confirm-or-back button goes straight to
// the Controller Pak screen), then shows its picture for a few seconds before the Controller Pak
// space check (the first visit) or the title (every later visit).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Bytes of one save note of the game; pak_bytes_to_pages makes them 9 pages.
inline constexpr std::uint32_t kSaveNoteBytes = 2064;

// fe_screen_startup: no arguments; one frame of the screen.
void fe_screen_startup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows startup_screen_rows();

}  // namespace game
