#pragma once
// The fields of an OverlayBProjectile (an item of the 104-byte pool) and of its visual part that
// the routines built so far use. Offsets are from the record's start.
#include <cstdint>

namespace game {

namespace projectile {
inline constexpr std::uint32_t kOwner = 0x04;        // s8 vehicle index of the shooter
inline constexpr std::uint32_t kHitSet = 0x05;       // u8: bit n = vehicle n already hit by this blast
inline constexpr std::uint32_t kKind = 0x06;         // s8 item kind that launched it
inline constexpr std::uint32_t kFlags = 0x07;        // u8
inline constexpr std::uint32_t kTimer = 0x08;        // f32 seconds left
inline constexpr std::uint32_t kAge = 0x0C;          // f32 seconds since launch; 0.0 = kind 3 still held
inline constexpr std::uint32_t kRadius = 0x10;       // f32
inline constexpr std::uint32_t kVelocity = 0x14;     // Vec3 world units a second
inline constexpr std::uint32_t kSpeed = 0x1C;        // f32: kind 4 keeps its speed here
inline constexpr std::uint32_t kPosition = 0x20;     // Vec3
inline constexpr std::uint32_t kPrevious = 0x2C;     // Vec3 position at the start of the frame before
inline constexpr std::uint32_t kMatrix = 0x38;       // Mat3: side, up, direction of travel
inline constexpr std::uint8_t kFlagFrontHit = 0x01;  // hit a kind-5 holder from within its front cone
inline constexpr std::uint8_t kFlagBounced = 0x02;   // kind 3 has bounced once (its part is tilted)
inline constexpr std::uint8_t kFlagSpawn1 = 0x10;    // the spawn countdown, one bit a frame
inline constexpr std::uint8_t kFlagSpawn2 = 0x20;
inline constexpr std::uint8_t kFlagSpawn3 = 0x40;
inline constexpr std::uint8_t kFlagTouched = 0x80;  // has touched a vehicle or the track
inline constexpr std::uint32_t kTrail = 0x5C;       // u32 trail record of kinds 2, 4 and 6, else 0
inline constexpr std::uint32_t kPart = 0x60;        // u32 guest address of the visual part, 0 = none
inline constexpr std::uint32_t kSecondPart = 0x64;  // u32 kind 3's child part while it is held
inline constexpr std::uint32_t kSize = 104;
}  // namespace projectile

namespace projectile_part {
inline constexpr std::uint32_t kNode = 0x04;      // s32 scene node
inline constexpr std::uint32_t kMatrix = 0x08;    // Mat3, the node's transform
inline constexpr std::uint32_t kPosition = 0x2C;  // Vec3
}  // namespace projectile_part

}  // namespace game
