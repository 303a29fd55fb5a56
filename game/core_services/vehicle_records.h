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
inline constexpr std::uint32_t kStartValue = 0x108;      // float: 0.0 at the race start
inline constexpr std::uint32_t kEffectObjects = 0x128;   // five 24-byte objects
inline constexpr std::uint32_t kSideWords = 0x29C;       // u32 per side, 24 bytes apart
inline constexpr std::uint32_t kSideWordStride = 24;
inline constexpr std::uint32_t kSideLightObjects = 0x2C0;  // two 24-byte objects
inline constexpr std::uint32_t kGroundWords = 0x344;       // four u16
inline constexpr std::uint32_t kBodyColour = 0x34C;        // u32 RGBA
inline constexpr std::uint32_t kPreviousBodyColour = 0x350;
inline constexpr std::uint32_t kByte358 = 0x358;
inline constexpr std::uint32_t kState = 0x359;         // s8: 2 and above out of the race's count
inline constexpr std::uint32_t kPartBFadeOut = 0x35A;  // s8
inline constexpr std::uint32_t kOwnIndex = 0x35B;      // u8: the vehicle's own index
inline constexpr std::uint32_t kOwnView = 0x35C;       // s8, negative = none
inline constexpr std::uint32_t kCameraMode = 0x35D;    // s8
inline constexpr std::uint32_t kCheatShape = 0x35F;    // s8
inline constexpr std::uint32_t kFadeLevel = 0x360;     // u32
inline constexpr std::uint32_t kGlowScales = 0x374;    // three floats
inline constexpr std::uint32_t kPartRecord = 0x380;    // address of a record of part dimensions
inline constexpr std::uint32_t kDrivingPlayer = 0x380;
inline constexpr std::uint32_t kItem = 0x384;  // s8
inline constexpr std::uint32_t kHealth = 0x386;
inline constexpr std::uint32_t kTypeSixFlags = 0x38C;       // u32
inline constexpr std::uint32_t kTypeSixAlphaIndex = 0x3A0;  // s8
inline constexpr std::uint32_t kTypeSixAlpha = 0x3A1;       // u8
inline constexpr std::uint32_t kTypeSixAlphaMode = 0x3A2;   // u8
inline constexpr std::uint32_t kTypeSixCount = 0x3A3;       // s8
inline constexpr std::uint32_t kDynamicsValue3B0 = 0x3B0;
inline constexpr std::uint32_t kDynamicsValue3B4 = 0x3B4;
}  // namespace vehicle

namespace race {
inline constexpr std::uint32_t kParams = 0x00;
inline constexpr std::uint32_t kTuning = 0x04;
inline constexpr std::uint32_t kModel = 0x08;  // u8
inline constexpr std::uint32_t kVehicleType = 0x09;
inline constexpr std::uint32_t kAutomaticGearbox = 0x0A;
inline constexpr std::uint32_t kTuningColumn = 0x0B;
inline constexpr std::uint32_t kTuningRow = 0x0C;
inline constexpr std::uint32_t kGripClass = 0x0D;
inline constexpr std::uint32_t kWeightClass = 0x0E;
inline constexpr std::uint32_t kWheelTexture = 0x0F;  // s8
inline constexpr std::uint32_t kNetForce = 0x10;
inline constexpr std::uint32_t kNetMoment = 0x1C;
inline constexpr std::uint32_t kLinearAcceleration = 0x28;
inline constexpr std::uint32_t kAngularAcceleration = 0x34;
inline constexpr std::uint32_t kLinearVelocity = 0x40;
inline constexpr std::uint32_t kAngularVelocity = 0x4C;
inline constexpr std::uint32_t kBodyForce = 0x58;
inline constexpr std::uint32_t kTyreForces = 0x64;
inline constexpr std::uint32_t kContactVelocities = 0x94;
inline constexpr std::uint32_t kWheelContactForces = 0xC4;
inline constexpr std::uint32_t kCollisionCorners = 0xF4;
inline constexpr std::uint32_t kExternalForce = 0x124;
inline constexpr std::uint32_t kPreviousExternalForce = 0x130;
inline constexpr std::uint32_t kExternalMoment = 0x13C;
inline constexpr std::uint32_t kWheelForceMaximum = 0x148;
inline constexpr std::uint32_t kWheelForceMinimum = 0x154;
inline constexpr std::uint32_t kExternalForceMaximum = 0x160;
inline constexpr std::uint32_t kExternalForceMinimum = 0x16C;
inline constexpr std::uint32_t kTyreFrames = 0x178;
inline constexpr std::uint32_t kGravityLocal = 0x208;
inline constexpr std::uint32_t kWorldAcceleration = 0x214;
inline constexpr std::uint32_t kWorldVelocity = 0x220;
inline constexpr std::uint32_t kPosition = 0x22C;
inline constexpr std::uint32_t kPreviousPosition = 0x238;
inline constexpr std::uint32_t kAirControlHeight = 0x23C;
inline constexpr std::uint32_t kWheelPoints = 0x244;
inline constexpr std::uint32_t kCornerPoints = 0x274;
inline constexpr std::uint32_t kGravityWorld = 0x2D4;
inline constexpr std::uint32_t kRotationSums = 0x2E0;
inline constexpr std::uint32_t kOrientation = 0x2EC;
inline constexpr std::uint32_t kSurfaceMatrices = 0x310;
inline constexpr std::uint32_t kRegionNodes = 0x3A0;
inline constexpr std::uint32_t kSteering = 0x3B0;  // float
inline constexpr std::uint32_t kWheelTorques = 0x3B4;
inline constexpr std::uint32_t kMaximumSteering = 0x3C4;
inline constexpr std::uint32_t kSteeringRatio = 0x3C8;
inline constexpr std::uint32_t kClutch = 0x3CC;
inline constexpr std::uint32_t kGlowValue = 0x3D0;  // float
inline constexpr std::uint32_t kThrottle = 0x3D0;
inline constexpr std::uint32_t kBrake = 0x3D4;
inline constexpr std::uint32_t kDynamicsValue3D8 = 0x3D8;
inline constexpr std::uint32_t kBrakeCapacities = 0x3DC;
inline constexpr std::uint32_t kDynamicsValue3EC = 0x3EC;
inline constexpr std::uint32_t kSpeed = 0x3F0;  // float
inline constexpr std::uint32_t kGear = 0x3F4;
inline constexpr std::uint32_t kRequestedGear = 0x3F6;
inline constexpr std::uint32_t kPartWanted = 0x3F8;  // s16
inline constexpr std::uint32_t kAirControl = 0x3F8;
inline constexpr std::uint32_t kMotorSound = 0x3FC;  // u32 sound handle, -1 = none
inline constexpr std::uint32_t kPaceFactor = 0x400;  // float
inline constexpr std::uint32_t kEngineTorque = 0x404;
inline constexpr std::uint32_t kEngineSpeed = 0x408;
inline constexpr std::uint32_t kTorqueMap = 0x40C;
inline constexpr std::uint32_t kDriveTorque = 0x410;
inline constexpr std::uint32_t kDrivenInverseInertia = 0x414;
inline constexpr std::uint32_t kCoupledInverseInertia = 0x418;
inline constexpr std::uint32_t kRearWheelSpeed = 0x41C;
inline constexpr std::uint32_t kClutchTorque = 0x420;
inline constexpr std::uint32_t kWheelEngineSpeed = 0x424;
inline constexpr std::uint32_t kGearDriveRatio = 0x428;
inline constexpr std::uint32_t kDriveRatio = 0x42C;
inline constexpr std::uint32_t kWheelRecords = 0x430;  // four 92-byte sub-records
inline constexpr std::uint32_t kGroundPolygons = 0x5A0;
inline constexpr std::uint32_t kLoadSplit = 0x5A8;
inline constexpr std::uint32_t kRearSmoothing = 0x5A9;
inline constexpr std::uint32_t kYawFactorBase = 0x5AC;
inline constexpr std::uint32_t kRearLateralGrip = 0x5B0;
inline constexpr std::uint32_t kGripBias = 0x5B4;
inline constexpr std::uint32_t kAirControlFactor = 0x5B8;
inline constexpr std::uint32_t kWeight = 0x5BC;
inline constexpr std::uint32_t kMass = 0x5C0;
inline constexpr std::uint32_t kContactMass = 0x5C4;
inline constexpr std::uint32_t kWheelbase = 0x5C8;
inline constexpr std::uint32_t kWheelRecordSize = 92;
inline constexpr std::uint32_t kWheelRadius = 0x00;
inline constexpr std::uint32_t kWheelTreadStiffness = 0x04;
inline constexpr std::uint32_t kWheelTreadDamping = 0x08;
inline constexpr std::uint32_t kWheelCornering = 0x0C;
inline constexpr std::uint32_t kWheelFriction = 0x10;
inline constexpr std::uint32_t kWheelInverseInertia = 0x14;
inline constexpr std::uint32_t kWheelStaticLoad = 0x18;
inline constexpr std::uint32_t kWheelPeakSlip = 0x1C;
inline constexpr std::uint32_t kWheelStiffness = 0x20;
inline constexpr std::uint32_t kWheelCurveQuadratic = 0x24;
inline constexpr std::uint32_t kWheelCurveCubic = 0x28;
inline constexpr std::uint32_t kWheelSlopeQuadratic = 0x2C;
inline constexpr std::uint32_t kWheelSlopeCubic = 0x30;
inline constexpr std::uint32_t kWheelSecondCurve = 0x34;
inline constexpr std::uint32_t kWheelSecondConstant = 0x40;
inline constexpr std::uint32_t kWheelDeflection = 0x44;
inline constexpr std::uint32_t kWheelSpin = 0x48;  // float within a sub-record
inline constexpr std::uint32_t kWheelFrictionTorque = 0x4C;
inline constexpr std::uint32_t kWheelLateralForce = 0x50;
inline constexpr std::uint32_t kWheelLongitudinalForce = 0x54;
inline constexpr std::uint32_t kWheelState = 0x58;
inline constexpr std::uint32_t kWheelLift = 0x5CC;  // four floats
inline constexpr std::uint32_t kCompressions = 0x5CC;
inline constexpr std::uint32_t kCarriedCompressions = 0x5DC;
inline constexpr std::uint32_t kClearances = 0x5EC;
inline constexpr std::uint32_t kColourBlend = 0x5F4;  // float
inline constexpr std::uint32_t kSuspensionRates = 0x5FC;
inline constexpr std::uint32_t kSurfaceKinds = 0x60C;
inline constexpr std::uint32_t kSurfaces = 0x61C;  // s16 per wheel or effect kind
inline constexpr std::uint32_t kSurfaceCodes = 0x61C;
inline constexpr std::uint32_t kSurfaceAttributes = 0x62C;
inline constexpr std::uint32_t kStepTime = 0x634;
inline constexpr std::uint32_t kInverseStepTime = 0x638;
inline constexpr std::uint32_t kImpactThreshold = 0x63C;
inline constexpr std::uint32_t kOutOfPlay = 0x640;  // u8
inline constexpr std::uint32_t kCrashed = 0x640;
inline constexpr std::uint32_t kCentreEffect = 0x641;  // u8
inline constexpr std::uint32_t kTipped = 0x641;
inline constexpr std::uint32_t kBumpLevel = 0x642;
inline constexpr std::uint32_t kSurfacePolygon = 0x648;
inline constexpr std::uint32_t kDynamicsValue64C = 0x64C;
inline constexpr std::uint32_t kContactForceLength = 0x650;
inline constexpr std::uint32_t kContactRadius = 0x654;
inline constexpr std::uint32_t kShiftTime = 0x658;
inline constexpr std::uint32_t kEngineNote = 0x65C;
inline constexpr std::uint32_t kRingEnd = 0x6C4;        // s16: not negative ends the ring
inline constexpr std::uint32_t kLastStepTick = 0x710;   // s32: race tick of the vehicle's last step
inline constexpr std::uint32_t kLastStepClock = 0x714;  // float: race clock at that step
inline constexpr std::uint32_t kStepSeconds = 0x718;    // float: the vehicle's step length
inline constexpr std::uint32_t kSteeringInput = 0x720;
inline constexpr std::uint32_t kClutchInput = 0x724;
inline constexpr std::uint32_t kBrakeInput = 0x728;
inline constexpr std::uint32_t kThrottleInput = 0x72C;
inline constexpr std::uint32_t kGearInput = 0x730;
inline constexpr std::uint32_t kAirControlInput = 0x731;
inline constexpr std::uint32_t kWheelHeights = 0x75C;     // four floats
inline constexpr std::uint32_t kGroundDistances = 0x76C;  // four floats
inline constexpr std::uint32_t kVehicleNumber = 0x7C6;    // s16
inline constexpr std::uint32_t kMarkerColour = 0x7C6;     // s16, the same halfword
inline constexpr std::uint32_t kActive = 0x7C8;           // s16: 0 = not in the race
inline constexpr std::uint32_t kPlainComputerEntry = 0x7CA;
inline constexpr std::uint32_t kDriverKind = 0x7CC;  // s8
inline constexpr std::uint32_t kGlowBoost = 0x7D0;   // s16
inline constexpr std::uint32_t kEngineReadout = 0x7D0;
inline constexpr std::uint32_t kHandlingFlags = 0x7D4;
inline constexpr std::uint32_t kSpawn = 0x7DD;   // u8: spawned at the start count
inline constexpr std::uint32_t kHidden = 0x7DF;  // u8
inline constexpr std::uint32_t kLaps = 0x7E8;    // s8: laps completed
inline constexpr std::uint32_t kTyreEffectLevels = 0x7F8;
}  // namespace race

GuestGlobals vehicle_record_globals();

// The widths in the address home, checked against the layouts here.
static_assert(g_vehicle_race_records.width == kVehicleRaceRecordSize * kVehicleCount);
static_assert(g_vehicle_records.width == kVehicleRecordSize * kVehicleCount);

}  // namespace game
