#pragma once
// The six vehicles' two records, as far as the routines built so far read and write them: the
// vehicle record (position, orientation, flags, the objects embedded in it) and the race
// record (model, wheel and surface state, race-time values). Offsets are from the record's
// start. The vehicle simulation owns the records, but the core services' vehicle effects,
// parts, wheels and body read them too, so the layout lives here, below every user.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kVehicleCount = 6;

inline constexpr std::uint32_t kVehicleRecordSize = 952;
inline constexpr std::uint32_t vehicle_record(std::uint32_t vehicle) {
    return g_vehicle_records.address + kVehicleRecordSize * vehicle;
}

inline constexpr std::uint32_t kVehicleRaceRecordSize = 2056;
inline constexpr std::uint32_t vehicle_race_record(std::uint32_t vehicle) {
    return g_vehicle_race_records.address + kVehicleRaceRecordSize * vehicle;
}

namespace vehicle {
inline constexpr std::uint32_t kPosition = 0x08;         // Vec3
inline constexpr std::uint32_t kVelocity = 0x14;         // Vec3
inline constexpr std::uint32_t kOrientation = 0x2C;      // Mat3: rows right, up, forward
inline constexpr std::uint32_t kRightAxis = 0x2C;        // Vec3
inline constexpr std::uint32_t kUpAxis = 0x38;           // Vec3
inline constexpr std::uint32_t kForwardAxis = 0x44;      // Vec3
inline constexpr std::uint32_t kWheelContacts = 0x74;    // four Vec3
inline constexpr std::uint32_t kEffectDirection = 0xA4;  // Vec3
inline constexpr std::uint32_t kEffectPoints = 0xB0;     // four Vec3
inline constexpr std::uint32_t kFlags = 0xE8;            // u32
inline constexpr std::uint32_t kResultChoice = 0xEE;     // s8: the entry's choice of the results' text group
inline constexpr std::uint32_t kFinished = 0xEF;         // u8
inline constexpr std::uint32_t kRaceTime = 0xF0;         // float, seconds
inline constexpr std::uint32_t kSpeed = 0xF8;            // s16
inline constexpr std::uint32_t kProgress = 0x100;        // float: how far along the track
inline constexpr std::uint32_t kDistance = 0x108;        // float: distance driven, shown by the odometer
inline constexpr std::uint32_t kEffectObjects = 0x128;   // five 24-byte objects
inline constexpr std::uint32_t kSideWords = 0x29C;       // u32 per side, 24 bytes apart
inline constexpr std::uint32_t kSideWordStride = 24;
inline constexpr std::uint32_t kSideLightObjects = 0x2C0;  // two 24-byte objects
inline constexpr std::uint32_t kGroundWords = 0x344;       // four u16
inline constexpr std::uint32_t kBodyColour = 0x34C;        // u32 RGBA
inline constexpr std::uint32_t kPreviousBodyColour = 0x350;
inline constexpr std::uint32_t kByte358 = 0x358;
inline constexpr std::uint32_t kState = 0x359;              // s8: 2 and above out of the race's count
inline constexpr std::uint32_t kPartBFadeOut = 0x35A;       // s8
inline constexpr std::uint32_t kOwnView = 0x35C;            // s8, negative = none
inline constexpr std::uint32_t kCameraMode = 0x35D;         // s8
inline constexpr std::uint32_t kCheatShape = 0x35F;         // s8
inline constexpr std::uint32_t kFadeLevel = 0x360;          // u32
inline constexpr std::uint32_t kWarningValue = 0x364;       // float: the view warns while outside its bounds
inline constexpr std::uint32_t kGlowScales = 0x374;         // three floats
inline constexpr std::uint32_t kPartRecord = 0x380;         // address of a record of part dimensions
inline constexpr std::uint32_t kItem = 0x384;               // s8
inline constexpr std::uint32_t kTypeSixFlags = 0x38C;       // u32
inline constexpr std::uint32_t kTypeSixAlphaIndex = 0x3A0;  // s8
inline constexpr std::uint32_t kTypeSixAlpha = 0x3A1;       // u8
inline constexpr std::uint32_t kTypeSixAlphaMode = 0x3A2;   // u8
inline constexpr std::uint32_t kTypeSixCount = 0x3A3;       // s8
}  // namespace vehicle

namespace race {
inline constexpr std::uint32_t kModel = 0x08;          // u8
inline constexpr std::uint32_t kWheelTexture = 0x0F;   // s8
inline constexpr std::uint32_t kSteering = 0x3B0;      // float
inline constexpr std::uint32_t kGlowValue = 0x3D0;     // float
inline constexpr std::uint32_t kSpeed = 0x3F0;         // float
inline constexpr std::uint32_t kPartWanted = 0x3F8;    // s16
inline constexpr std::uint32_t kMotorSound = 0x3FC;    // u32 sound handle, -1 = none
inline constexpr std::uint32_t kPaceFactor = 0x400;    // float
inline constexpr std::uint32_t kWheelRecords = 0x430;  // four 92-byte sub-records
inline constexpr std::uint32_t kWheelRecordSize = 92;
inline constexpr std::uint32_t kWheelSpin = 0x48;         // float within a sub-record
inline constexpr std::uint32_t kWheelLift = 0x5CC;        // four floats
inline constexpr std::uint32_t kColourBlend = 0x5F4;      // float
inline constexpr std::uint32_t kSurfaces = 0x61C;         // s16 per wheel or effect kind
inline constexpr std::uint32_t kOutOfPlay = 0x640;        // u8
inline constexpr std::uint32_t kCentreEffect = 0x641;     // u8
inline constexpr std::uint32_t kRingEnd = 0x6C4;          // s16: not negative ends the ring
inline constexpr std::uint32_t kLastStepTick = 0x710;     // s32: race tick of the vehicle's last step
inline constexpr std::uint32_t kLastStepClock = 0x714;    // float: race clock at that step
inline constexpr std::uint32_t kStepSeconds = 0x718;      // float: the vehicle's step length
inline constexpr std::uint32_t kWheelHeights = 0x75C;     // four floats
inline constexpr std::uint32_t kGroundDistances = 0x76C;  // four floats
inline constexpr std::uint32_t kVehicleNumber = 0x7C6;    // s16
inline constexpr std::uint32_t kMarkerColour = 0x7C6;     // s16, the same halfword
inline constexpr std::uint32_t kActive = 0x7C8;           // s16: 0 = not in the race
inline constexpr std::uint32_t kDriverKind = 0x7CC;       // s8
inline constexpr std::uint32_t kGlowBoost = 0x7D0;        // s16
inline constexpr std::uint32_t kHidden = 0x7DF;           // u8
inline constexpr std::uint32_t kLapsDone = 0x7E8;         // s8: laps completed
inline constexpr std::uint32_t kReady = 0x7EB;            // u8: 0 = not ready
}  // namespace race

GuestGlobals vehicle_record_globals();

// The widths in the address home, checked against the layouts here.
static_assert(g_vehicle_race_records.width == kVehicleRaceRecordSize * kVehicleCount);
static_assert(g_vehicle_records.width == kVehicleRecordSize * kVehicleCount);

}  // namespace game
