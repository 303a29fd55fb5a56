#pragma once
// The game-type overlay's shared state: the ring of ground marks, its reset before a race, and
// the per-vehicle reset of the overlay's vehicle fields and parts records.
#include <cstdint>

#include "game/symbols/second_overlay_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBMarkRing, the layout of g_overlay_b_state.
namespace mark_ring {
inline constexpr std::uint32_t kFull = 0x00;      // u8: 1 once the ring has wrapped
inline constexpr std::uint32_t kNext = 0x02;      // u16: next slot
inline constexpr std::uint32_t kElements = 0x04;  // u32 per slot: a UiElement, 0 = never used
inline constexpr std::uint32_t kSlots = 25;
inline constexpr std::uint32_t kImage = 0x68;  // u16 ResourceHandle of the mark image
}  // namespace mark_ring

// overlay_b_state_reset: no arguments; empties the ring and looks the mark image up.
void overlay_b_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_vehicle_reset: a0 vehicle index (s16); v0 1.
void overlay_b_vehicle_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_kind0_nodes_free: the vehicle index in s4 (s16), not a0.
void overlay_b_kind0_nodes_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_kind1_nodes_free: a0 vehicle index (s16).
void overlay_b_kind1_nodes_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows overlay_state_rows();

}  // namespace game
