#pragma once
// The six vehicles' records: the vehicle record (the vehicle as the race and the screen see it:
// the per-frame copy of its pose, place, progress and finish, reset stages, the computer
// driver's route state, camera modes) and the race record (the vehicle as the simulation sees
// it: handling data, forces, velocities, live pose, the four wheel records, placement and
// respawn state, its own clock, the control inputs, the published pose and the lap
// bookkeeping), and the wheel record inside it. Offsets are from the record's start; every
// field has a name here. The vehicle simulation owns the records, but the core services'
// vehicle effects, parts, wheels and body read them too, so the layout lives here, below every
// user. Some offsets carry a second name, the one a reader gave them before the whole layout
// was written down; both name the same field.
//
// Frames: x to the side, y up, z forward; an orientation is a 3x3 float matrix row by row
// whose rows are the vehicle's axes in world coordinates. Quaternions are w, x, y, z. Wheel k:
// 0 front left, 1 front right, 2 rear left, 3 rear right.
#include <cstdint>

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

// ModelEntry (8 bytes, entry i for vehicle i): what each vehicle slot holds in the next race.
namespace model_entry {
inline constexpr std::uint32_t kSize = 8;
inline constexpr std::uint32_t kTrack = 0x0;
inline constexpr std::uint32_t kModel = 0x1;       // u8: model number, column of the per-model tables
inline constexpr std::uint32_t kModelBytes = 0x2;  // three u8, copied to race::kModelBytes
inline constexpr std::uint32_t kEntryNumber = 0x5;
inline constexpr std::uint32_t kUsed = 0x6;          // 0xB0 used, 0 empty
inline constexpr std::uint32_t kSelection = 0x7;     // 6 player, 0 computer-driven, 7 empty
inline constexpr std::uint32_t kDriverSlot = 0x07;   // u8: 0 plain computer, 1..5 computer, 6+ player
inline constexpr std::uint8_t kShownDriverSlot = 6;  // the vehicle whose lap times are shown and announced
inline constexpr std::uint8_t kUsedMark = 0xB0;
inline constexpr std::uint8_t kPlayer = 6;
inline constexpr std::uint8_t kComputer = 0;
inline constexpr std::uint8_t kEmpty = 7;
}  // namespace model_entry
inline constexpr std::uint32_t model_entry_address(std::uint32_t vehicle) {
    return g_model_entries.address + model_entry::kSize * vehicle;
}

namespace vehicle {
inline constexpr std::uint32_t kStepTick = 0x000;          // s32: copy of race::kLastStepTick
inline constexpr std::uint32_t kStepClock = 0x004;         // float: copy of race::kLastStepClock
inline constexpr std::uint32_t kPosition = 0x008;          // Vec3: copy of the published position
inline constexpr std::uint32_t kVelocity = 0x014;          // Vec3: world velocity
inline constexpr std::uint32_t kAcceleration = 0x020;      // Vec3: world acceleration
inline constexpr std::uint32_t kOrientation = 0x02C;       // Mat3: rows side, up, forward
inline constexpr std::uint32_t kRightAxis = 0x02C;         // Vec3
inline constexpr std::uint32_t kUpAxis = 0x038;            // Vec3
inline constexpr std::uint32_t kForwardAxis = 0x044;       // Vec3
inline constexpr std::uint32_t kDrawOrientation = 0x050;   // Mat3: turned by the body pitch and roll
inline constexpr std::uint32_t kWheelPositions = 0x074;    // four Vec3, world
inline constexpr std::uint32_t kWheelContacts = 0x074;     // the same field
inline constexpr std::uint32_t kLocalVelocity = 0x0A4;     // Vec3: velocity in the vehicle frame
inline constexpr std::uint32_t kEffectDirection = 0x0A4;   // the same field
inline constexpr std::uint32_t kWheelMounts = 0x0B0;       // four Vec3, vehicle frame
inline constexpr std::uint32_t kEffectPoints = 0x0B0;      // the same field
inline constexpr std::uint32_t kBodyPitch = 0x0E0;         // float, radians
inline constexpr std::uint32_t kBodyRoll = 0x0E4;          // float, radians
inline constexpr std::uint32_t kFlags = 0x0E8;             // u32: copy of race::kFlags
inline constexpr std::uint32_t kBlinking = 0x0EC;          // u8: copy of race::kBlinking
inline constexpr std::uint32_t kResetPlaced = 0x0ED;       // u8: 1 after a reset placement, 255 when held
inline constexpr std::uint32_t kRespawnPhase = 0x0ED;      // s8 (race frame update): <0 begins, >0 ends, 0 none
inline constexpr std::uint32_t kPlace = 0x0EE;             // s8: race position or finishing place, 0 = first
inline constexpr std::uint32_t kResultChoice = 0x0EE;      // the same field, as the results read it
inline constexpr std::uint32_t kFinished = 0x0EF;          // s8: 1 once finished
inline constexpr std::uint32_t kFinishTime = 0x0F0;        // float: race clock at the line
inline constexpr std::uint32_t kRaceTime = 0x0F0;          // the same field
inline constexpr std::uint32_t kBodyNodeWord = 0x0F4;      // s16: negative = no body scene node
inline constexpr std::uint32_t kBodyNode = 0x0F6;          // s16: body scene node index
inline constexpr std::uint32_t kWheelReadout = 0x0F8;      // s16: copy of race::kWheelReadout
inline constexpr std::uint32_t kSpeed = 0x0F8;             // the same field
inline constexpr std::uint32_t kTrackedNode = 0x0FA;       // s16: path node, -1 = main path
inline constexpr std::uint32_t kTrackedPoint = 0x0FC;      // s16
inline constexpr std::uint32_t kTrackedMainPoint = 0x0FE;  // s16
inline constexpr std::uint32_t kProgress = 0x100;          // float: progress distance
inline constexpr std::uint32_t kBestProgress = 0x104;      // float: best progress so far
inline constexpr std::uint32_t kStartValue = 0x108;        // float: 0.0 at the race start
inline constexpr std::uint32_t kDistanceDriven = 0x108;    // float: distance driven in the race (race records)
inline constexpr std::uint32_t kDistance = 0x108;          // float: distance driven, shown by the odometer
inline constexpr std::uint32_t kResetStageClock = 0x10C;   // float: race clock at the stage's start
inline constexpr std::uint32_t kModelParts = 0x110;        // 21 VehicleParts of 24 bytes (vehicle models)
inline constexpr std::uint32_t kPartRecords = 0x114;       // 21 x 24 bytes
inline constexpr std::uint32_t kPartRecordCount = 21;
inline constexpr std::uint32_t kPartRecordSize = 24;
inline constexpr std::uint32_t kEffectObjects = 0x128;  // five 24-byte objects among the part records
inline constexpr std::uint32_t kSideWords = 0x29C;      // u32 per side, 24 bytes apart
inline constexpr std::uint32_t kSideWordStride = 24;
inline constexpr std::uint32_t kSideLightObjects = 0x2C0;      // two 24-byte objects
inline constexpr std::uint32_t kSettledLatchA = 0x308;         // u8: copy of race::kSettledLatchA
inline constexpr std::uint32_t kSettledLatchB = 0x309;         // u8: copy of race::kSettledLatchB
inline constexpr std::uint32_t kBlinkStartClock = 0x30C;       // float
inline constexpr std::uint32_t kBlinkFramesLeft = 0x310;       // u8
inline constexpr std::uint32_t kBlinkPhase = 0x311;            // s8: odd = off phase
inline constexpr std::uint32_t kDriverRecord = 0x314;          // 44-byte DriverRecord
inline constexpr std::uint32_t kDriverRaceClock = 0x334;       // float (DriverRecord +0x20): race clock at the start
inline constexpr std::uint32_t kDriverRouteNode = 0x338;       // s16 (DriverRecord +0x24)
inline constexpr std::uint32_t kDriverSectionSignal = 0x33A;   // s16 (DriverRecord +0x26)
inline constexpr std::uint32_t kDriverRoute = 0x33C;           // s16 (DriverRecord +0x28): followed route 0..3
inline constexpr std::uint32_t kDriverPreferredRoute = 0x33E;  // s16 (DriverRecord +0x2A)
inline constexpr std::uint32_t kNoProgressClock = 0x340;       // float: 0.0 = not timing
inline constexpr std::uint32_t kSurfaceAttributes = 0x344;     // four u16: copy of race::kSurfaceAttributes
inline constexpr std::uint32_t kGroundWords = 0x344;           // the same field
inline constexpr std::uint32_t kBodyColour = 0x34C;            // u32 RGBA
inline constexpr std::uint32_t kPreviousBodyColour = 0x350;
inline constexpr std::uint32_t kComputerPosition = 0x356;    // s16 (computer pace control): place among computers
inline constexpr std::uint32_t kResetStage = 0x358;          // u8: 0 none, 1 held, 2 to be put back
inline constexpr std::uint32_t kByte358 = 0x358;             // the same field
inline constexpr std::uint32_t kState = 0x359;               // s8: 0 racing, 1 dropping out, 2 out, -1 stuck reset
inline constexpr std::uint32_t kNoWind = 0x35A;              // u8
inline constexpr std::uint32_t kPartBFadeOut = 0x35A;        // the same byte, as the body effects read it
inline constexpr std::uint32_t kOwnIndex = 0x35B;            // u8: the vehicle index
inline constexpr std::uint32_t kOwnView = 0x35C;             // s8: view showing the vehicle, -1 = none
inline constexpr std::uint32_t kCameraMode = 0x35D;          // u8: 0..10, 11+ no camera
inline constexpr std::uint32_t kReturnCameraMode = 0x35E;    // u8
inline constexpr std::uint32_t kSpeedHalvingCharge = 0x35F;  // u8
inline constexpr std::uint32_t kCheatShape = 0x35F;          // the same byte, as the body effects read it
inline constexpr std::uint32_t kFadeLevel = 0x360;           // u32
inline constexpr std::uint32_t kTrackDirection = 0x364;      // float, radians
inline constexpr std::uint32_t kWarningValue = 0x364;        // float: the view warns while outside its bounds
inline constexpr std::uint32_t kFrameRotation = 0x368;       // Vec3
inline constexpr std::uint32_t kGlowScales = 0x374;          // three floats
inline constexpr std::uint32_t kPlayerRecord = 0x380;        // u32: driving PlayerRecord, 0 = computer
inline constexpr std::uint32_t kPartRecord = 0x380;          // the same word, as the part effects read it
inline constexpr std::uint32_t kDrivingPlayer = 0x380;
inline constexpr std::uint32_t kRamState = 0x384;           // u8: 5 allows ramming damage
inline constexpr std::uint32_t kItem = 0x384;               // the same byte
inline constexpr std::uint32_t kRamsLeft = 0x385;           // s8
inline constexpr std::uint32_t kHealth = 0x386;             // s16
inline constexpr std::uint32_t kLastDamage = 0x388;         // s16
inline constexpr std::uint32_t kTypeSixFlags = 0x38C;       // u32
inline constexpr std::uint32_t kTypeSixValue390 = 0x390;    // float: 30.0 from pickup kind 354
inline constexpr std::uint32_t kTypeSixValue394 = 0x394;    // float, set by pickup kind 359
inline constexpr std::uint32_t kTypeSixValue398 = 0x398;    // float, set by pickup kind 359
inline constexpr std::uint32_t kTypeSixValue39C = 0x39C;    // float, 0.0 from pickup kind 359
inline constexpr std::uint32_t kTypeSixAlphaIndex = 0x3A0;  // s8
inline constexpr std::uint32_t kTypeSixAlpha = 0x3A1;       // u8
inline constexpr std::uint32_t kTypeSixAlphaMode = 0x3A2;   // u8
inline constexpr std::uint32_t kTypeSixCount = 0x3A3;       // s8
inline constexpr std::uint32_t kTypeSixValue3A8 = 0x3A8;    // float, set by pickup kind 354
inline constexpr std::uint32_t kRamCooldown = 0x3AC;        // float: a ram needs 0.0 or less
inline constexpr std::uint32_t kWord3B0 = 0x3B0;            // float, 0.0 after the dynamics set-up
inline constexpr std::uint32_t kDynamicsValue3B0 = 0x3B0;
inline constexpr std::uint32_t kWord3B4 = 0x3B4;  // float, 0.0 after the dynamics set-up
inline constexpr std::uint32_t kDynamicsValue3B4 = 0x3B4;
}  // namespace vehicle

namespace race {
inline constexpr std::uint32_t kParams = 0x000;            // u32: VehicleParams block
inline constexpr std::uint32_t kTuning = 0x004;            // u32: 44-byte VehicleTuning block
inline constexpr std::uint32_t kModel = 0x008;             // u8: model number, index of the per-model tables
inline constexpr std::uint32_t kVehicleType = 0x009;       // s8: gear-ratio row
inline constexpr std::uint32_t kAutomaticGearbox = 0x00A;  // s8
inline constexpr std::uint32_t kTuningIndex = 0x00B;       // s8
inline constexpr std::uint32_t kTuningColumn = 0x0B;
inline constexpr std::uint32_t kTuningRow = 0x00C;            // s8: torque-scale and rear-grip row
inline constexpr std::uint32_t kSoundTable = 0x00C;           // the same field, as the race's sounds read it
inline constexpr std::uint32_t kGripClass = 0x00D;            // s8
inline constexpr std::uint32_t kWeightClass = 0x00E;          // s8
inline constexpr std::uint32_t kModelParameter = 0x00F;       // u8
inline constexpr std::uint32_t kWheelTexture = 0x00F;         // the same byte
inline constexpr std::uint32_t kNetForce = 0x010;             // Vec3, vehicle frame
inline constexpr std::uint32_t kNetMoment = 0x01C;            // Vec3, vehicle frame
inline constexpr std::uint32_t kLinearAcceleration = 0x028;   // Vec3
inline constexpr std::uint32_t kAngularAcceleration = 0x034;  // Vec3
inline constexpr std::uint32_t kLocalVelocity = 0x040;        // Vec3, vehicle frame
inline constexpr std::uint32_t kLinearVelocity = 0x40;
inline constexpr std::uint32_t kAngularVelocity = 0x04C;    // Vec3, vehicle frame (+0x050 yaw rate)
inline constexpr std::uint32_t kBodyForce = 0x058;          // Vec3
inline constexpr std::uint32_t kTyreForces = 0x064;         // four Vec3, vehicle frame
inline constexpr std::uint32_t kContactVelocities = 0x094;  // four Vec3, tyre frames
inline constexpr std::uint32_t kSuspensionForces = 0x0C4;   // four Vec3, vehicle frame
inline constexpr std::uint32_t kWheelContactForces = 0xC4;
inline constexpr std::uint32_t kCollisionCorners = 0x0F4;       // four Vec3, vehicle frame
inline constexpr std::uint32_t kExternalForce = 0x124;          // Vec3 accumulator, cleared every step
inline constexpr std::uint32_t kPreviousExternalForce = 0x130;  // Vec3
inline constexpr std::uint32_t kExternalMoment = 0x13C;         // Vec3 accumulator (+0x140 yaw)
inline constexpr std::uint32_t kSuspensionForceMax = 0x148;     // Vec3
inline constexpr std::uint32_t kWheelForceMaximum = 0x148;
inline constexpr std::uint32_t kSuspensionForceMin = 0x154;  // Vec3
inline constexpr std::uint32_t kWheelForceMinimum = 0x154;
inline constexpr std::uint32_t kExternalForceMax = 0x160;  // Vec3
inline constexpr std::uint32_t kExternalForceMaximum = 0x160;
inline constexpr std::uint32_t kExternalForceMin = 0x16C;  // Vec3
inline constexpr std::uint32_t kExternalForceMinimum = 0x16C;
inline constexpr std::uint32_t kTyreFrames = 0x178;    // four Mat3
inline constexpr std::uint32_t kLocalGravity = 0x208;  // Vec3, vehicle frame
inline constexpr std::uint32_t kGravityLocal = 0x208;
inline constexpr std::uint32_t kWorldAcceleration = 0x214;  // Vec3
inline constexpr std::uint32_t kWorldVelocity = 0x220;      // Vec3
inline constexpr std::uint32_t kLivePosition = 0x22C;       // Vec3
inline constexpr std::uint32_t kPosition = 0x22C;
inline constexpr std::uint32_t kPreviousPosition = 0x238;  // Vec3
inline constexpr std::uint32_t kAirControlHeight = 0x23C;  // float
inline constexpr std::uint32_t kWorldWheelPoints = 0x244;  // four Vec3
inline constexpr std::uint32_t kWheelPoints = 0x244;
inline constexpr std::uint32_t kWorldCorners = 0x274;  // four Vec3
inline constexpr std::uint32_t kCornerPoints = 0x274;
// Four Vec3: the corners a step before (vehicle-track collision).
inline constexpr std::uint32_t kPreviousCorners = 0x2A4;
inline constexpr std::uint32_t kWorldGravity = 0x2D4;  // Vec3
inline constexpr std::uint32_t kGravityWorld = 0x2D4;
inline constexpr std::uint32_t kRotationSums = 0x2E0;     // Vec3
inline constexpr std::uint32_t kLiveOrientation = 0x2EC;  // Mat3
inline constexpr std::uint32_t kOrientation = 0x2EC;
inline constexpr std::uint32_t kSurfaceRecords = 0x310;  // four 36-byte records
inline constexpr std::uint32_t kSurfaceRecordSize = 36;
inline constexpr std::uint32_t kSurfaceMatrices = 0x310;
inline constexpr std::uint32_t kRegionCache = 0x3A0;  // four u32
inline constexpr std::uint32_t kRegionNodes = 0x3A0;
inline constexpr std::uint32_t kSteeringAngle = 0x3B0;     // float, radians
inline constexpr std::uint32_t kSteering = 0x3B0;          // the same field
inline constexpr std::uint32_t kWheelTorques = 0x3B4;      // four floats
inline constexpr std::uint32_t kWord3BC = 0x3BC;           // float, 50.0 after the dynamics set-up
inline constexpr std::uint32_t kWord3C0 = 0x3C0;           // float, 50.0 after the dynamics set-up
inline constexpr std::uint32_t kMaxSteeringAngle = 0x3C4;  // float
inline constexpr std::uint32_t kMaximumSteering = 0x3C4;
inline constexpr std::uint32_t kSteeringRatio = 0x3C8;  // float
inline constexpr std::uint32_t kClutchValue = 0x3CC;    // float, 1.0 = disengaged
inline constexpr std::uint32_t kClutch = 0x3CC;
inline constexpr std::uint32_t kThrottleValue = 0x3D0;  // float 0..1
inline constexpr std::uint32_t kGlowValue = 0x3D0;      // the same field
inline constexpr std::uint32_t kThrottle = 0x3D0;
inline constexpr std::uint32_t kBrakeValue = 0x3D4;  // float 0..1
inline constexpr std::uint32_t kBrake = 0x3D4;
inline constexpr std::uint32_t kWord3D8 = 0x3D8;  // float, 3.0 after the dynamics set-up
inline constexpr std::uint32_t kDynamicsValue3D8 = 0x3D8;
inline constexpr std::uint32_t kBrakeCapacities = 0x3DC;  // four floats
inline constexpr std::uint32_t kWord3EC = 0x3EC;          // float, 0.0 after the dynamics set-up
inline constexpr std::uint32_t kDynamicsValue3EC = 0x3EC;
inline constexpr std::uint32_t kSpeed = 0x3F0;                  // float: length of the linear velocity
inline constexpr std::uint32_t kGear = 0x3F4;                   // s16: -1 reverse, 0 neutral, 1..4
inline constexpr std::uint32_t kRequestedGear = 0x3F6;          // s16
inline constexpr std::uint32_t kAirControl = 0x3F8;             // s16
inline constexpr std::uint32_t kPartWanted = 0x3F8;             // the same field, as the part effects read it
inline constexpr std::uint32_t kWord3FC = 0x3FC;                // s32, -1 at the race start
inline constexpr std::uint32_t kMotorSound = 0x3FC;             // the same word, as the sounds read it
inline constexpr std::uint32_t kTimeScale = 0x400;              // float, a factor of kStepTimeScale
inline constexpr std::uint32_t kPaceFactor = 0x400;             // the same field
inline constexpr std::uint32_t kEngineTorque = 0x404;           // float
inline constexpr std::uint32_t kEngineSpeed = 0x408;            // float
inline constexpr std::uint32_t kTorqueMap = 0x40C;              // u32: rows of twelve s16
inline constexpr std::uint32_t kDriveTorque = 0x410;            // float
inline constexpr std::uint32_t kDrivenInverseInertia = 0x414;   // float
inline constexpr std::uint32_t kCoupledInverseInertia = 0x418;  // float
inline constexpr std::uint32_t kRearWheelSpeed = 0x41C;         // float
inline constexpr std::uint32_t kClutchTorque = 0x420;           // float
inline constexpr std::uint32_t kWheelEngineSpeed = 0x424;       // float
inline constexpr std::uint32_t kGearRatio = 0x428;              // float
inline constexpr std::uint32_t kGearDriveRatio = 0x428;
inline constexpr std::uint32_t kDriveRatio = 0x42C;    // float
inline constexpr std::uint32_t kWheelRecords = 0x430;  // four WheelRecords
inline constexpr std::uint32_t kWheelRecordSize = 92;
inline constexpr std::uint32_t kWheelSpin = 0x48;        // float within a wheel record (wheel_record::kAngularSpeed)
inline constexpr std::uint32_t kGroundPolygons = 0x5A0;  // four u16
inline constexpr std::uint32_t kLoadDriveSplit = 0x5A8;  // u8
inline constexpr std::uint32_t kLoadSplit = 0x5A8;
inline constexpr std::uint32_t kRearForceSmoothing = 0x5A9;  // u8
inline constexpr std::uint32_t kRearSmoothing = 0x5A9;
inline constexpr std::uint32_t kYawFactorBase = 0x5AC;  // float
inline constexpr std::uint32_t kRearGrip = 0x5B0;       // float
inline constexpr std::uint32_t kRearLateralGrip = 0x5B0;
inline constexpr std::uint32_t kGripBias = 0x5B4;             // float
inline constexpr std::uint32_t kAirControlFactor = 0x5B8;     // float
inline constexpr std::uint32_t kWeight = 0x5BC;               // float
inline constexpr std::uint32_t kMass = 0x5C0;                 // float
inline constexpr std::uint32_t kContactMass = 0x5C4;          // float
inline constexpr std::uint32_t kWheelbase = 0x5C8;            // float
inline constexpr std::uint32_t kCompressions = 0x5CC;         // four floats, -3.0 .. 3.0
inline constexpr std::uint32_t kWheelLift = 0x5CC;            // the same field
inline constexpr std::uint32_t kCarriedCompressions = 0x5DC;  // four floats
inline constexpr std::uint32_t kHangClear = 0x5EC;            // four floats: > 0 while the wheel hangs clear
inline constexpr std::uint32_t kClearances = 0x5EC;
inline constexpr std::uint32_t kColourBlend = 0x5F4;         // wheel 2's entry of kHangClear, as the body reads it
inline constexpr std::uint32_t kSuspensionRates = 0x5FC;     // four floats
inline constexpr std::uint32_t kSurfaceKinds = 0x60C;        // four s32: 8 = no contact
inline constexpr std::uint32_t kSurfaceCodes = 0x61C;        // four s16
inline constexpr std::uint32_t kSurfaces = 0x61C;            // the same field
inline constexpr std::uint32_t kSecondSurfaceCodes = 0x624;  // four s16; the first is the time-scale count
inline constexpr std::uint32_t kSurfaceAttributes = 0x62C;   // four u16 (0x100 = no wind)
inline constexpr std::uint32_t kStepTime = 0x634;            // float: copy of kStepSeconds
inline constexpr std::uint32_t kInverseStepTime = 0x638;     // float
inline constexpr std::uint32_t kImpactThreshold = 0x63C;     // float
inline constexpr std::uint32_t kCrashed = 0x640;             // u8
inline constexpr std::uint32_t kOutOfPlay = 0x640;           // the same field
inline constexpr std::uint32_t kTipped = 0x641;              // s8
inline constexpr std::uint32_t kCentreEffect = 0x641;        // the same field
inline constexpr std::uint32_t kBumpLevel = 0x642;           // s8: 0..3
inline constexpr std::uint32_t kSeenBumpLevel = 0x643;       // s8
inline constexpr std::uint32_t kBumpWheels = 0x644;          // s16 mask
inline constexpr std::uint32_t kZoneRecord = 0x648;          // u32, 0 = none
inline constexpr std::uint32_t kSurfacePolygon = 0x648;
inline constexpr std::uint32_t kWord64C = 0x64C;  // float
inline constexpr std::uint32_t kDynamicsValue64C = 0x64C;
inline constexpr std::uint32_t kSuspensionForceLength = 0x650;  // float
inline constexpr std::uint32_t kContactForceLength = 0x650;
inline constexpr std::uint32_t kContactRadius = 0x654;   // float
inline constexpr std::uint32_t kNextShiftClock = 0x658;  // float
inline constexpr std::uint32_t kShiftTime = 0x658;
inline constexpr std::uint32_t kEngineNoteState = 0x65C;  // s16: 0..3
inline constexpr std::uint32_t kEngineNote = 0x65C;
inline constexpr std::uint32_t kTargetPosition = 0x660;          // Vec3: placement target
inline constexpr std::uint32_t kReferencePosition = 0x66C;       // Vec3: published position when a reset began
inline constexpr std::uint32_t kTargetOrientation = 0x678;       // Mat3
inline constexpr std::uint32_t kPlacementQuaternion = 0x69C;     // four floats, w first
inline constexpr std::uint32_t kTargetQuaternion = 0x6AC;        // four floats, w first
inline constexpr std::uint32_t kStartSpeed = 0x6BC;              // s32: at most 146
inline constexpr std::uint32_t kResetClock = 0x6C0;              // float: 0.0 = no reset
inline constexpr std::uint32_t kRespawnState = 0x6C4;            // s16: -1 none, -2 pending, 0+ flight frames
inline constexpr std::uint32_t kRingEnd = 0x6C4;                 // the same field
inline constexpr std::uint32_t kFlightClock = 0x6C8;             // float
inline constexpr std::uint32_t kResetIssued = 0x6CC;             // u8
inline constexpr std::uint32_t kNoInPlaceRespawn = 0x6CD;        // u8
inline constexpr std::uint32_t kStartSlot = 0x6D0;               // s16
inline constexpr std::uint32_t kFlightStartPosition = 0x6D4;     // Vec3
inline constexpr std::uint32_t kFlightStartOrientation = 0x6E0;  // Mat3
inline constexpr std::uint32_t kStartOffset = 0x704;             // Vec3, vehicle frame
inline constexpr std::uint32_t kLastStepTick = 0x710;            // s32: race tick of the vehicle's last step
inline constexpr std::uint32_t kLastStepClock = 0x714;           // float: race clock at that step
inline constexpr std::uint32_t kStepSeconds = 0x718;             // float: the vehicle's step length
inline constexpr std::uint32_t kRunning = 0x71C;                 // s16
inline constexpr std::uint32_t kSteeringInput = 0x720;           // float -1..1
inline constexpr std::uint32_t kClutchInput = 0x724;             // float 0..1
inline constexpr std::uint32_t kBrakeInput = 0x728;              // float 0..1
inline constexpr std::uint32_t kThrottleInput = 0x72C;           // float 0..1
inline constexpr std::uint32_t kGearSelector = 0x730;            // s8: -1 reverse, 1..4
inline constexpr std::uint32_t kGearInput = 0x730;
inline constexpr std::uint32_t kAirControlButton = 0x731;  // u8
inline constexpr std::uint32_t kAirControlInput = 0x731;
inline constexpr std::uint32_t kResetRequest = 0x732;           // u8
inline constexpr std::uint32_t kSnapshotAcceleration = 0x734;   // Vec3
inline constexpr std::uint32_t kSnapshotVelocity = 0x740;       // Vec3
inline constexpr std::uint32_t kSnapshotPosition = 0x74C;       // Vec3
inline constexpr std::uint32_t kWheelReadout = 0x758;           // s16
inline constexpr std::uint32_t kPublishedCompressions = 0x75C;  // four floats
inline constexpr std::uint32_t kWheelHeights = 0x75C;           // the same field
inline constexpr std::uint32_t kPublishedHangClear = 0x76C;     // four floats
inline constexpr std::uint32_t kGroundDistances = 0x76C;        // the same field
inline constexpr std::uint32_t kPublishedAcceleration = 0x77C;  // Vec3
inline constexpr std::uint32_t kPublishedVelocity = 0x788;      // Vec3
inline constexpr std::uint32_t kPublishedPosition = 0x794;      // Vec3
inline constexpr std::uint32_t kPublishedOrientation = 0x7A0;   // Mat3
inline constexpr std::uint32_t kFarthestMainPoint = 0x7C4;      // s16
inline constexpr std::uint32_t kVehicleNumber = 0x7C6;          // s16: the vehicle index of this record
inline constexpr std::uint32_t kMarkerColour = 0x7C6;           // the same halfword
inline constexpr std::uint32_t kActive = 0x7C8;                 // s16: 0 = not in the race
inline constexpr std::uint32_t kPlainComputer = 0x7CA;          // s16
inline constexpr std::uint32_t kPlainComputerEntry = 0x7CA;
// u16 (computer pace control): non-zero = paced.
inline constexpr std::uint32_t kPaceControlled = 0x7CA;
inline constexpr std::uint32_t kDriverKind = 0x7CC;     // s8: 0 none, 1 computer, 2 player
inline constexpr std::uint32_t kModelBytes = 0x7CD;     // three u8: copies of ModelEntry +2..+4
inline constexpr std::uint32_t kEngineReadout = 0x7D0;  // s16
inline constexpr std::uint32_t kGlowBoost = 0x7D0;      // the same field
inline constexpr std::uint32_t kFlags = 0x7D4;          // u32
inline constexpr std::uint32_t kHandlingFlags = 0x7D4;
inline constexpr std::uint32_t kStuckClock = 0x7D8;        // float: 0.0 = not timing
inline constexpr std::uint32_t kLapsArmed = 0x7DC;         // u8
inline constexpr std::uint32_t kBlinking = 0x7DD;          // u8
inline constexpr std::uint32_t kSpawn = 0x7DD;             // u8: spawned at the start count
inline constexpr std::uint32_t kTrafficFree = 0x7DE;       // u8
inline constexpr std::uint32_t kRoutePlaced = 0x7DF;       // u8: 1 after a placement along the route
inline constexpr std::uint32_t kHidden = 0x7DF;            // the same byte
inline constexpr std::uint32_t kDriverStuck = 0x7E0;       // u16
inline constexpr std::uint32_t kCurrentRoute = 0x7E2;      // s16: current route record
inline constexpr std::uint32_t kNextRoute = 0x7E4;         // s16: next route record
inline constexpr std::uint32_t kWord7E6 = 0x7E6;           // s16, 0 at the race start
inline constexpr std::uint32_t kPacePartner = 0x7E6;       // s16 (computer pace control): rival player, own = none
inline constexpr std::uint32_t kLaps = 0x7E8;              // s8: laps completed
inline constexpr std::uint32_t kLapsDone = 0x7E8;          // s8: laps completed
inline constexpr std::uint32_t kGateSide = 0x7E9;          // s8 (race frame update): side of the next gate, +1 or -1
inline constexpr std::uint32_t kSettledLatchA = 0x7EA;     // u8
inline constexpr std::uint32_t kTakingPart = 0x7EA;        // u8: the course parts' tests need it non-zero
inline constexpr std::uint32_t kSettledLatchB = 0x7EB;     // u8
inline constexpr std::uint32_t kReady = 0x7EB;             // u8: 0 = not ready
inline constexpr std::uint32_t kDesiredSpeed = 0x7EC;      // float
inline constexpr std::uint32_t kTimeScaleFactor = 0x7F0;   // float
inline constexpr std::uint32_t kStepTimeScale = 0x7F4;     // float
inline constexpr std::uint32_t kTyreEffectLevels = 0x7F8;  // four floats

// Bits of kFlags.
inline constexpr std::uint32_t kFlagBlink = 0x8;
inline constexpr std::uint32_t kFlagInFlight = 0x10;

// The wheel parameters and state as the vehicle physics reads them, offsets from a wheel record.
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
inline constexpr std::uint32_t kWheelFrictionTorque = 0x4C;
inline constexpr std::uint32_t kWheelLateralForce = 0x50;
inline constexpr std::uint32_t kWheelLongitudinalForce = 0x54;
inline constexpr std::uint32_t kWheelState = 0x58;
}  // namespace race

// WheelRecord (92 bytes, race::kWheelRecords + 92 k).
namespace wheel_record {
inline constexpr std::uint32_t kRadius = 0x00;
inline constexpr std::uint32_t kTreadStiffness = 0x04;
inline constexpr std::uint32_t kTreadDamping = 0x08;
inline constexpr std::uint32_t kCorneringStiffness = 0x0C;
inline constexpr std::uint32_t kFriction = 0x10;
inline constexpr std::uint32_t kInverseInertia = 0x14;
inline constexpr std::uint32_t kStaticLoad = 0x18;
inline constexpr std::uint32_t kPeakSlip = 0x1C;
inline constexpr std::uint32_t kNormalisedStiffness = 0x20;
inline constexpr std::uint32_t kQuadratic = 0x24;
inline constexpr std::uint32_t kCubic = 0x28;
inline constexpr std::uint32_t kQuadraticTwice = 0x2C;
inline constexpr std::uint32_t kCubicThrice = 0x30;
inline constexpr std::uint32_t kLongitudinalScale = 0x34;
inline constexpr std::uint32_t kLongitudinalQuadratic = 0x38;
inline constexpr std::uint32_t kLongitudinalCubic = 0x3C;
inline constexpr std::uint32_t kLongitudinalConstant = 0x40;
inline constexpr std::uint32_t kTreadDeflection = 0x44;
inline constexpr std::uint32_t kAngularSpeed = 0x48;
inline constexpr std::uint32_t kFrictionTorque = 0x4C;
inline constexpr std::uint32_t kLateralForce = 0x50;
inline constexpr std::uint32_t kLongitudinalForce = 0x54;
inline constexpr std::uint32_t kTyreState = 0x58;  // s8
}  // namespace wheel_record

// The widths in the address home, checked against the layouts here.
static_assert(g_vehicle_race_records.width == kVehicleRaceRecordSize * kVehicleCount);
static_assert(g_vehicle_records.width == kVehicleRecordSize * kVehicleCount);
static_assert(race::kWheelRecords + 4 * race::kWheelRecordSize == race::kGroundPolygons);
static_assert(vehicle::kPartRecords + vehicle::kPartRecordCount * vehicle::kPartRecordSize ==
              vehicle::kBlinkStartClock);

}  // namespace game
