#pragma once
// The two read-only blocks of the game's data a vehicle's handling is built from: the
// per-model parameter block (springs, dampers, drag, wheel mounts, drivetrain) and the
// per-tuning block (grip, smoothing and gearbox factors). The race record holds the address of
// each; offsets are from the block's start.
#include <cstdint>

namespace game {

namespace vehicle_params {
inline constexpr std::uint32_t kInverseInertia = 0x0C;      // three floats: about x, y, z
inline constexpr std::uint32_t kSpringRates = 0x18;         // float per wheel
inline constexpr std::uint32_t kAntiRollRate = 0x28;        // float
inline constexpr std::uint32_t kDampingCompressing = 0x30;  // float per wheel
inline constexpr std::uint32_t kDampingOther = 0x40;        // float per wheel
inline constexpr std::uint32_t kSteeringLock = 0x50;        // float
inline constexpr std::uint32_t kSteeringFactor = 0x54;      // float
inline constexpr std::uint32_t kDragCoefficient = 0x58;     // float
inline constexpr std::uint32_t kRollingResistance = 0x5C;   // float
inline constexpr std::uint32_t kWheelSpecs = 0x60;          // address of a 24-byte wheel spec per wheel
inline constexpr std::uint32_t kMountPoints = 0x70;         // three floats per wheel, vehicle frame
inline constexpr std::uint32_t kMountPointBytes = 12;
inline constexpr std::uint32_t kInverseEngineInertia = 0xA0;  // float
inline constexpr std::uint32_t kDrivetrainFactor = 0xA4;      // float
inline constexpr std::uint32_t kClutchCapacity = 0xA8;        // float
inline constexpr std::uint32_t kUpshiftSpeed = 0xAC;          // float
inline constexpr std::uint32_t kDownshiftSpeed = 0xB0;        // float
}  // namespace vehicle_params

namespace vehicle_tuning {
inline constexpr std::uint32_t kBlockBytes = 44;
inline constexpr std::uint32_t kRearForceSmoothing = 0x00;    // float
inline constexpr std::uint32_t kMassFactor = 0x04;            // float
inline constexpr std::uint32_t kTorqueScale = 0x08;           // float
inline constexpr std::uint32_t kFinalDrive = 0x0C;            // float
inline constexpr std::uint32_t kClutchFactor = 0x10;          // float
inline constexpr std::uint32_t kShiftSpeedScale = 0x14;       // float
inline constexpr std::uint32_t kRearLongitudinalGrip = 0x18;  // float
inline constexpr std::uint32_t kRearLateralReduction = 0x1C;  // float
inline constexpr std::uint32_t kTyreEffectScale = 0x20;       // float: scales the tyre effects' start
inline constexpr std::uint32_t kYawDamping = 0x24;            // float
}  // namespace vehicle_tuning

}  // namespace game
