#pragma once
// Model instances: placements (or free-standing positions) whose name begins with one of the
// game's part-kind prefixes become pooled records with their own transform, radius and per-kind
// data, optionally a scene node and a game object running the kind's update routine.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// ModelPartKind (48 bytes; 122 entries at kCoursePartTypes).
namespace part_kind {
inline constexpr std::uint32_t kPrefix = 0x00;       // address of the name prefix
inline constexpr std::uint32_t kObjectName = 0x04;   // address of the object-definition name
inline constexpr std::uint32_t kSetup = 0x08;        // routine, a0 = the instance
inline constexpr std::uint32_t kUpdate = 0x0C;       // the game object's update routine
inline constexpr std::uint32_t kGroup = 0x10;        // s16
inline constexpr std::uint32_t kFlags = 0x12;        // u16
inline constexpr std::uint32_t kHandleIndex = 0x14;  // s16 into g_object_handle_table, -1 = none
inline constexpr std::uint32_t kType = 0x16;         // s8
inline constexpr std::uint32_t kMultiplier = 0x17;   // s8
inline constexpr std::uint32_t kRadius = 0x18;       // float, -1.0 = the definition's
inline constexpr std::uint32_t kSize = 48;
inline constexpr std::uint32_t kCount = 122;
// Flag bits.
inline constexpr std::uint32_t kGameObject = 0x0002;
inline constexpr std::uint32_t kSetupAfterObject = 0x0004;
inline constexpr std::uint32_t kTypeData = 0x0008;
inline constexpr std::uint32_t kSmallMemory = 0x0020;
inline constexpr std::uint32_t kNodeFlag400000 = 0x0040;
inline constexpr std::uint32_t kNodeFlag8000 = 0x0080;
inline constexpr std::uint32_t kNoNodeCrowded = 0x0100;
inline constexpr std::uint32_t kRelativeToParent = 0x0300;
inline constexpr std::uint32_t kKeepPlacement = 0x0400;
inline constexpr std::uint32_t kNoParent = 0x0800;
inline constexpr std::uint32_t kPlaceAtSetup = 0x4000;
inline constexpr std::uint32_t kFlaggedCount = 0x8000;
}  // namespace part_kind

// ModelInstance (112 bytes, items of g_model_instance_pool).
namespace model_instance {
inline constexpr std::uint32_t kLink = 0x00;
inline constexpr std::uint32_t kFlags = 0x04;  // byte
inline constexpr std::uint32_t kHandle = 0x08;
inline constexpr std::uint32_t kNode = 0x0C;  // -1 = none
inline constexpr std::uint32_t kKind = 0x10;  // s16
inline constexpr std::uint32_t kMatrix = 0x14;
inline constexpr std::uint32_t kPosition = 0x38;
inline constexpr std::uint32_t kWorldPosition = 0x44;
inline constexpr std::uint32_t kHandleIndex = 0x50;  // s16
inline constexpr std::uint32_t kRadius = 0x54;
inline constexpr std::uint32_t kHandleIndexB = 0x58;  // s16
inline constexpr std::uint32_t kHalf5A = 0x5A;
inline constexpr std::uint32_t kByte5C = 0x5C;
inline constexpr std::uint32_t kWord60 = 0x60;
inline constexpr std::uint32_t kTransformIndex = 0x65;  // s8
inline constexpr std::uint32_t kFloat68 = 0x68;
inline constexpr std::uint32_t kData = 0x6C;
inline constexpr std::uint32_t kSize = 112;
// Flag bits.
inline constexpr std::uint8_t kShown = 0x08;
inline constexpr std::uint8_t kPlacedType4 = 0x10;
inline constexpr std::uint8_t kTaggedType6 = 0x40;
}  // namespace model_instance

// model_instance_build: a0 name (a placement when a3 is nonzero), a1 parent (-1 root, -2 found
// from the position), a2 position, a3 placement switch, sp+16 object-transform index, sp+20 give a
// transform and node, sp+24 drop group-4 kinds in game type 2; v0 1 when a kind matched.
void model_instance_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// model_instance_update: the instance in s1.
void model_instance_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows model_instance_rows();

}  // namespace game
