#pragma once
// How a vehicle answers a corner found inside an oriented box of the course: a push worked out
// in the box's frame, scaled by the two masses and taken off the vehicle's motion, that may
// knock the vehicle out; and the fixed push that moves a vehicle already out away from a box.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Box transform row (64 bytes of the table whose address is g_box_transforms).
namespace box_row {
inline constexpr std::uint32_t kDimensions = 0x00;  // address of the dimension record
inline constexpr std::uint32_t kMatrix = 0x04;      // Mat3, the box's frame
inline constexpr std::uint32_t kCentre = 0x28;      // Vec3
inline constexpr std::uint32_t kVelocity = 0x34;    // Vec3
}  // namespace box_row

// Box dimension record.
namespace box_dimensions {
inline constexpr std::uint32_t kXMin = 0x00;
inline constexpr std::uint32_t kXMax = 0x04;
inline constexpr std::uint32_t kZMax = 0x08;
inline constexpr std::uint32_t kZMin = 0x0C;
inline constexpr std::uint32_t kMass = 0x1C;
}  // namespace box_dimensions

// VehicleRaceRecord fields of the response.
namespace collision_field {
inline constexpr std::uint32_t kMotion = 0x124;             // Vec3
inline constexpr std::uint32_t kMass = 0x5C4;               // float
inline constexpr std::uint32_t kKnockOutThreshold = 0x63C;  // float
inline constexpr std::uint32_t kOut = 0x640;                // u8
inline constexpr std::uint32_t kVelocity = 0x788;           // Vec3
inline constexpr std::uint32_t kPosition = 0x794;           // Vec3
inline constexpr std::uint32_t kOrientation = 0x7A0;        // Mat3
}  // namespace collision_field

// vehicle_box_collision_response: a1 race record, a2 box row, a3 direction (for the push out),
// sp+16 the corner in the box's frame.
void vehicle_box_collision_response(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_push_out: a0 race record, a1 direction.
void vehicle_push_out(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows box_collision_rows();

}  // namespace game
