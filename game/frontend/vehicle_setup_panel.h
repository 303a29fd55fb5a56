#pragma once
// The player panel scene of the vehicle set-up screen: the item list as a column of boards in the
// player's own view, a spinning cursor marker and the fixed parts that show who is ready. The
// records are 44 PanelEntry records per player in g_fe_panel_scenes: 0..18 the first board of
// items 0..18, 19..37 their second board, 38..43 the fixed parts (39 the marker).
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// fe_panel_nodes_create: the player in the first argument's home slot on the caller's stack
// (the word at sp + 0); makes the player's nodes and places the fixed parts.
void fe_panel_nodes_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_panel_animate: the player in the low byte of fp; one frame of the player's panel.
void fe_panel_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The two called through their register interfaces.
void vehicle_setup_panel_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t player);
void vehicle_setup_panel_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t player);

}  // namespace game
