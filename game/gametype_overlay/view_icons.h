#pragma once
// The small 3D icons of game type 6 that stand in front of each player's camera (the item held,
// the effect flag, the player's side) and the uses-left text beside the item icon; and the
// overlay's HUD routine of game types 4 and 6 that keeps them, or game type 4's event icons, up
// to date each frame.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_hud_draw: no arguments.
void overlay_b_hud_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_func_80391864 (item icons) and overlay_b_flag_icons_update: no arguments; v0 1.
void overlay_b_func_80391864(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_b_flag_icons_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_item_uses_draw: a sprite descriptor callback, a0 the descriptor (not used); v0 1.
void overlay_b_item_uses_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Shared with game type 4's event icons: a new scene node's draw size and showing a node in its
// own view only.
inline constexpr float kIconNodeSize = 1.5f;
void overlay_b_icon_node_size(std::uint8_t* rdram, std::int32_t node);
void overlay_b_icon_show_in_view(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node,
                                 std::uint32_t view);
// The handle of a named object definition, looked up over all loaded resource slots.
std::uint32_t overlay_b_find_object(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name);

runtime::GuestFunctionRows view_icon_rows();

}  // namespace game
