#pragma once
// The sound settings page: the levels of two channel groups, the sound bank that plays and an
// on/off switch, each heard at once while the player edits it. It runs as a front-end screen
// (its rows as 3D objects) and as a page of the race's pause menu.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// race_menu_page_2: no arguments; one frame of the page.
void race_menu_page_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_page_build, sound_page_layout, race_message_box_show, sound_page_close: no arguments.
void sound_page_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_page_layout(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_message_box_show(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_page_close(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_cmd_post_11: a0 the switch value; posts sound command 11 with it (a full command pool
// posts nothing).
void sound_cmd_post_11(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_settings_page_rows();

}  // namespace game
