#pragma once
// The race settings screen: the players pick the track of the game type and up to twenty
// further race settings from a scrolling list, then go on to the vehicle set-up or back.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_8038E5DC: one frame of the screen; no arguments.
void overlay_a_func_8038E5DC(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_race_settings_item_enabled: a1 item kind 0..20 (a0 unused); v0 1 when the list offers it.
void fe_race_settings_item_enabled(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_track_selectable: a0 track 0..18; v0 1 when the track may be chosen in this game type.
void fe_track_selectable(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_settings_screen_rows();

}  // namespace game
