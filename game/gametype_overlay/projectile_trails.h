#pragma once
// The ribbons that game type 6's projectiles leave behind: a trail follows its projectile and
// emits fading quad segments at a fixed interval.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// OverlayBTrail, 64-byte items of g_overlay_b_trail_pool.
namespace trail {
inline constexpr std::uint32_t kFlags = 0x08;
inline constexpr std::uint32_t kTimer = 0x0C;         // f32 seconds until the next emission
inline constexpr std::uint32_t kPosition = 0x10;      // Vec3, written by the owner
inline constexpr std::uint32_t kLastEmission = 0x1C;  // Vec3
inline constexpr std::uint32_t kLowerEdge = 0x28;     // Vec3
inline constexpr std::uint32_t kUpperEdge = 0x34;     // Vec3
inline constexpr std::uint32_t kFlagKind0 = 0x1;
inline constexpr std::uint32_t kFlagKind1 = 0x2;
inline constexpr std::uint32_t kFlagKind2 = 0x4;
inline constexpr std::uint32_t kFlagKind3 = 0x8;
inline constexpr std::uint32_t kFlagEmit = 0x10;
inline constexpr std::uint32_t kFlagRemove = 0x1000;
inline constexpr std::uint32_t kFlagStarted = 0x2000;
}  // namespace trail

// OverlayBTrailSegment, 28-byte items of g_overlay_b_segment_pool.
namespace trail_segment {
inline constexpr std::uint32_t kElement = 0x08;
inline constexpr std::uint32_t kLife = 0x0C;       // f32 seconds
inline constexpr std::uint32_t kFadeTimer = 0x10;  // f32 seconds until the next fade step
inline constexpr std::uint32_t kColour = 0x14;     // R, G, B, A bytes
inline constexpr std::uint32_t kAlpha = 0x17;
inline constexpr std::uint32_t kTrail = 0x18;
}  // namespace trail_segment

// overlay_b_trail_create: a0 kind 0..3, a1 start position; v0 the trail, 0 when none is free.
void overlay_b_trail_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_trails_update: no arguments; ages and fades the segments, then emits from the trails.
void overlay_b_trails_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows projectile_trail_rows();

}  // namespace game
