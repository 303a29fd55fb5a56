#pragma once
// Game type 6's first per-frame routine: casings, each vehicle's item (effects, aim, dropping,
// running out, cooldown, the fire test and the launch), the previous frame's impact flashes, and
// then the projectiles and their trails.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBDebris, 72-byte items of g_overlay_b_pool_72: casings thrown out by item kind 1.
namespace casing {
inline constexpr std::uint32_t kNode = 0x04;      // s32 scene node
inline constexpr std::uint32_t kMatrix = 0x08;    // Mat3, the node's transform
inline constexpr std::uint32_t kPosition = 0x2C;  // Vec3
inline constexpr std::uint32_t kTimer = 0x38;     // f32 seconds left
inline constexpr std::uint32_t kVelocity = 0x3C;  // Vec3
}  // namespace casing

// overlay_b_func_8038FCE0: no arguments.
void overlay_b_func_8038FCE0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows item_use_rows();

}  // namespace game
