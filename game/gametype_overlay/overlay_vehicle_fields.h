#pragma once
// The fields of the vehicle and race records that the game-type overlay owns or reads, and the
// layout of its per-vehicle parts records. Offsets are from the record's start. The overlay is
// the lowest user of these fields, so they live with it; fields other layers share keep their
// names in game/core_services/vehicle_records.h and are only renamed here for the overlay's use.
#include <cstdint>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/second_overlay_globals.h"

namespace game {

// Game types 4 to 6 have at most four vehicles, so the overlay's per-vehicle tables have four rows.
inline constexpr std::uint32_t kOverlayBVehicles = 4;
inline constexpr std::int16_t kFullHitPoints = 800;

// Item kinds with a rule of their own: fired in rapid bursts, held before its launch, the
// shield (never fired), and the basic item every vehicle holds when it holds nothing else.
namespace item_kind {
inline constexpr std::uint8_t kRapid = 1;
inline constexpr std::uint8_t kHeld = 3;
inline constexpr std::uint8_t kShield = 5;
inline constexpr std::uint8_t kBasic = 8;
}  // namespace item_kind

namespace overlay_vehicle {
inline constexpr std::uint32_t kPosition = vehicle::kPosition;            // Vec3
inline constexpr std::uint32_t kVelocity = vehicle::kVelocity;            // Vec3
inline constexpr std::uint32_t kOrientation = vehicle::kOrientation;      // Mat3
inline constexpr std::uint32_t kTakingPart = 0x308;                       // u8, 0 = not taking part
inline constexpr std::uint32_t kNotHittable = 0x359;                      // u8, nonzero: skipped by area damage
inline constexpr std::uint32_t kIndex = 0x35B;                            // s8: row of the race record and side
inline constexpr std::uint32_t kColour = vehicle::kBodyColour;            // u32 RGBA
inline constexpr std::uint32_t kControl = vehicle::kPlayerRecord;         // u32 control record, 0 = none
inline constexpr std::uint32_t kItemKind = vehicle::kItem;                // u8, 0..7 items, 8 the basic item
inline constexpr std::uint32_t kItemUses = 0x385;                         // s8, -1 = unlimited
inline constexpr std::uint32_t kHitPoints = 0x386;                        // s16
inline constexpr std::uint32_t kLastDamage = 0x388;                       // s16
inline constexpr std::uint32_t kFlags = vehicle::kTypeSixFlags;           // u32, see the bits below
inline constexpr std::uint32_t kCountdown = vehicle::kTypeSixAlphaIndex;  // s8: fire counter and alpha index
inline constexpr std::uint32_t kAlpha = vehicle::kTypeSixAlpha;           // u8
inline constexpr std::uint32_t kFadeState = vehicle::kTypeSixAlphaMode;   // s8
inline constexpr std::uint32_t kScore = vehicle::kTypeSixCount;           // s8
inline constexpr std::uint32_t kHeldShot = 0x3A4;                         // u32: 0 none, 1 requested, 2 held
inline constexpr std::uint32_t kFadeTime = 0x3A8;                         // f32, seconds
inline constexpr std::uint32_t kItemCoolDown = 0x3AC;                     // f32, seconds

inline constexpr std::uint32_t kFlagFading = 0x1;  // the item node takes kAlpha; the fade machine runs
inline constexpr std::uint32_t kFlagBubble = 0x4;  // the protective bubble holds: damage is scaled
}  // namespace overlay_vehicle

namespace overlay_race {
inline constexpr std::uint32_t kModel = race::kModel;  // u8
inline constexpr std::uint32_t kSpeed = race::kSpeed;  // f32
inline constexpr std::uint32_t kPush = 0x124;          // Vec3 a blast pushes
inline constexpr std::uint32_t kPushSecond = 0x13C;    // Vec3 a blast pushes (not upward)
inline constexpr std::uint32_t kMarkLimits = 0x5EC;    // four f32: a mark needs each at most 8.0
inline constexpr std::uint32_t kOutOfPlay = 0x640;     // u8
inline constexpr std::uint32_t kBlastable = 0x6C4;     // s16, -1 = may be hit by a blast
}  // namespace overlay_race

// One row of g_overlay_b_kind1_parts: five node words, their transforms, and the flash.
namespace kind1_parts {
inline constexpr std::uint32_t kSize = 268;
inline constexpr std::uint32_t kNodes = 0x00;  // five s32, -1 = none
inline constexpr std::uint32_t kNodeCount = 5;
inline constexpr std::uint32_t kFlashTime = 0x108;  // f32
}  // namespace kind1_parts

// One row of g_overlay_b_kind0_parts: five node words, a sixth part, and its animation.
namespace kind0_parts {
inline constexpr std::uint32_t kSize = 328;
inline constexpr std::uint32_t kNodes = 0x00;  // five s32, -1 = none
inline constexpr std::uint32_t kNodeCount = 5;
inline constexpr std::uint32_t kSixthNode = 0x104;   // s32, -1 = none
inline constexpr std::uint32_t kAnimation = 0x138;   // s8, -1 = idle
inline constexpr std::uint32_t kSixthState = 0x139;  // s8
inline constexpr std::uint32_t kFloat144 = 0x144;    // f32
}  // namespace kind0_parts

inline constexpr std::uint32_t kNoKindBuilt = 9;

inline constexpr std::uint32_t overlay_b_kind1_row(std::uint32_t vehicle) {
    return g_overlay_b_kind1_parts.address + kind1_parts::kSize * vehicle;
}
inline constexpr std::uint32_t overlay_b_kind0_row(std::uint32_t vehicle) {
    return g_overlay_b_kind0_parts.address + kind0_parts::kSize * vehicle;
}

}  // namespace game
