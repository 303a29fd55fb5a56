#pragma once
// Game type 4's two per-player records: the event record (the running combo, the last combo and
// the race's totals) and the aux record (the stunts in progress), with the vehicle fields the
// stunt code reads. Four of each exist, one per player.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

namespace event_record {
inline constexpr std::uint32_t kSize = 120;
inline constexpr std::uint32_t kTouched = 0x00;  // u16
inline constexpr std::uint32_t kNoScore = 0x02;  // u16
inline constexpr std::uint32_t kClock = 0x04;    // f32
inline constexpr std::uint32_t kBest = 0x08;     // s32
inline constexpr std::uint32_t kPoints = 0x0C;   // s32
inline constexpr std::uint32_t kLastScore = 0x10;
inline constexpr std::uint32_t kTotal = 0x14;
inline constexpr std::uint32_t kChanges = 0x18;  // non-zero while a combo runs
inline constexpr std::uint32_t kPreviousKind = 0x1C;
inline constexpr std::uint32_t kCounts = 0x20;      // s16 x 10
inline constexpr std::uint32_t kLastCounts = 0x34;  // s16 x 10
inline constexpr std::uint32_t kRaceCounts = 0x48;  // s16 x 10
inline constexpr std::uint32_t kTimer = 0x60;       // f32
inline constexpr std::uint32_t kBonus = 0x64;       // byte
inline constexpr std::uint32_t kLastBonus = 0x65;
inline constexpr std::uint32_t kClass = 0x66;
inline constexpr std::uint32_t kLastClass = 0x67;
inline constexpr std::uint32_t kMultiplier = 0x68;
inline constexpr std::uint32_t kLastMultiplier = 0x6C;
inline constexpr std::uint32_t kNewKinds = 0x70;
inline constexpr std::uint32_t kEnded = 0x74;
}  // namespace event_record

namespace aux_record {
inline constexpr std::uint32_t kSize = 124;
inline constexpr std::uint32_t kFlags = 0x00;
inline constexpr std::uint32_t kJumpSums = 0x28;  // f32 x 3
inline constexpr std::uint32_t kTakeOff = 0x34;
inline constexpr std::uint32_t kLanding = 0x38;
inline constexpr std::uint32_t kTwoSideStart = 0x3C;
inline constexpr std::uint32_t kTwoSideEnd = 0x40;
inline constexpr std::uint32_t kRearStart = 0x44;  // the kind-8 state's times
inline constexpr std::uint32_t kRearEnd = 0x48;
inline constexpr std::uint32_t kFrontStart = 0x4C;  // the kind-7 state's times
inline constexpr std::uint32_t kFrontEnd = 0x50;
inline constexpr std::uint32_t kRest = 0x54;
// Flag word bits.
inline constexpr std::uint32_t kTwoSide = 0x1;
inline constexpr std::uint32_t kRotations = 0x70;
inline constexpr std::uint32_t kJumpRotation = 0x80;  // summing a jump's rotation; cleared at each rotation event
inline constexpr std::uint32_t kAir = 0x100;
inline constexpr std::uint32_t kInStunt = 0x1F7;
inline constexpr std::uint32_t kAirControlled = 0x1F0;
inline constexpr std::uint32_t kActivity = 0xC08FFFFF;
inline constexpr std::uint32_t kResetFlags = 0x15000000;
}  // namespace aux_record

// Vehicle and race record fields the stunt code reads.
namespace stunt_vehicle {
inline constexpr std::uint32_t kFlags = 0xE8;
inline constexpr std::uint32_t kLanded = 0x00100000;
inline constexpr std::uint32_t kResetStage = 0x358;
inline constexpr std::uint32_t kRotation = 0x368;           // f32 x 3
inline constexpr std::uint32_t kRaceAirControl = 0x3F8;     // s16
inline constexpr std::uint32_t kRaceWheelHeights = 0x5EC;   // f32 x 4
inline constexpr std::uint32_t kRaceWheelSurfaces = 0x61C;  // s16 x 4
inline constexpr std::uint32_t kRaceRespawn = 0x6C4;        // s16, -1 none
}  // namespace stunt_vehicle

inline constexpr std::uint32_t stunt_event_record(std::int32_t player) {
    return g_vehicle_event_records.address + event_record::kSize * static_cast<std::uint32_t>(player);
}
inline constexpr std::uint32_t stunt_aux_record(std::int32_t player) {
    return g_vehicle_aux_records.address + aux_record::kSize * static_cast<std::uint32_t>(player);
}

}  // namespace game
