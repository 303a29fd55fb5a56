#pragma once
// The save selection's panels: the descriptor callback that draws every player's panel each
// frame, and the panel of each player state it calls.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_803A9EEC: sprite descriptor callback (a0 the descriptor, not read); v0 1.
// Keeps s0..s7, fp and f20..f30 for its caller, which the panels below may change.
void overlay_a_func_803A9EEC(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The panels: the player in s2 (list and confirm page), s3 (chosen) or the caller's sp+0 (name
// entry).
void overlay_a_func_803A7B58(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_profile_panel_draw_chosen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_profile_panel_draw_name_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_func_803A9088(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows save_panel_rows();

}  // namespace game
