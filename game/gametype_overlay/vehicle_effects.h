#pragma once
// The two timed effects of a game-type-6 vehicle: the effect of flag 0x1 and the protective
// bubble, which grows, holds, shrinks and disappears.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBBubble, 52 bytes, one per vehicle index in g_overlay_b_bubbles.
namespace bubble {
inline constexpr std::uint32_t kSize = 52;
inline constexpr std::uint32_t kNode = 0x00;      // s32, -1 = none
inline constexpr std::uint32_t kMatrix = 0x04;    // Mat3, then the position
inline constexpr std::uint32_t kPosition = 0x28;  // Vec3
}  // namespace bubble

// overlay_b_vehicle_effects_update: s0 the vehicle's flags word, s2 the vehicle record, s3 its
// race record, s5 the vehicle index (s8); not a0..a3.
void overlay_b_vehicle_effects_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_effect_rows();

}  // namespace game
