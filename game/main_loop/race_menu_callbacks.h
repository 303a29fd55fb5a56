#pragma once
// The descriptor routines of the paused race's screens: the title line, the pause menu's items,
// the quit question, the rumble status page and two routines that set a descriptor's colour
// once. a0 their descriptor, v0 1.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The title is built in a buffer of this many bytes on the guest stack.
inline constexpr std::uint32_t kRaceMenuTitleBytes = 40;

void race_menu_title_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pause_menu_items_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void quit_confirm_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void rumble_status_page_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pause_menu_colour_set_once(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void desc_colour_set_once(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_menu_callback_rows();

}  // namespace game
