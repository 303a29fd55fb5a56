#pragma once
// The mine of game type 6: a course part laid by a vehicle, held in its owner's four slots,
// blinking in the owner's colour with two rings pulsing outward in turn, and exploding when set
// off or after two minutes.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The mine's data block.
namespace mine {
inline constexpr std::uint32_t kMarker = 0x00;          // s32 node, -1 once freed
inline constexpr std::uint32_t kRings = 0x04;           // two s32 nodes
inline constexpr std::uint32_t kBlinkTimer = 0x0C;      // f32
inline constexpr std::uint32_t kRingTransforms = 0x10;  // two 48-byte transforms: Mat3, then the position
inline constexpr std::uint32_t kRingTransformSize = 0x30;
inline constexpr std::uint32_t kRingPosition = 0x24;
inline constexpr std::uint32_t kRingTimers = 0x70;  // two f32
inline constexpr std::uint32_t kRingSteps = 0x78;   // two s8, -1 = at rest
inline constexpr std::uint32_t kRingAlphas = 0x7A;  // two u8
inline constexpr std::uint32_t kRingScales = 0x7C;  // two f32
inline constexpr std::uint32_t kBlinkPhase = 0x84;  // s16
inline constexpr std::uint32_t kLive = 0x86;        // s16, 0 once exploded
inline constexpr std::uint32_t kBytes = 0x88;
}  // namespace mine

// Object routine: a0 the GameObject, a1 the run flag (0 ends the object).
void mine_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows mine_object_rows();

}  // namespace game
