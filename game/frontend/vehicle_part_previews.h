#pragma once
// Part models of a single player's chosen vehicle on the vehicle set-up screen: while one
// of the five part items is under the cursor, eleven part slots show the variants of the body,
// wheel and trim parts the player has chosen, riding on the vehicle, the piece of the item under
// the cursor pulsing and lit by the highlighted light set.
#include <cstdint>

#include "game/symbols/first_overlay_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kPartSlots = 11;

// PartSlot: 52 bytes, the single player's kPartSlots at g_fe_preview_nodes; +4 is the node's
// transform.
namespace part_slot {
inline constexpr std::uint32_t kNode = 0;       // s16, -1 = none
inline constexpr std::uint32_t kVariant = 2;    // s16, -1 = none
inline constexpr std::uint32_t kMatrix = 4;     // 3x3 floats
inline constexpr std::uint32_t kPosition = 40;  // three floats
inline constexpr std::uint32_t kBytes = 52;
}  // namespace part_slot
static_assert(g_fe_preview_nodes.width == kPartSlots * part_slot::kBytes);

// overlay_a_func_8039E444: the player in the caller's s6 (0, the single player). Nothing with
// two or more players or in the record game type.
void overlay_a_func_8039E444(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_part_preview_rows();

}  // namespace game
