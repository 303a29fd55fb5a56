#pragma once
// A vehicle's scene nodes beyond its body model: the common constructor of model part nodes, the
// body's part record and the extra body nodes of one vehicle kind, and the two optional moving
// parts with their sub-parts.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// VehiclePartRecord (24 bytes; record k of a vehicle at its VehicleRecord + 0x110 + 24 k).
namespace part_record {
inline constexpr std::uint32_t kFirst = 0x110;
inline constexpr std::uint32_t kPartNumber = 0x04;  // s16, -1 = none
inline constexpr std::uint32_t kNode = 0x06;        // s16
inline constexpr std::uint32_t kVehicle = 0x08;     // s16
inline constexpr std::uint32_t kOptionalPart = 0x0C;
inline constexpr std::uint32_t kTimeStamp = 0x10;  // float
inline constexpr std::uint32_t kRoutine = 0x14;    // 0 = not used
inline constexpr std::uint32_t kSize = 24;
inline constexpr std::uint32_t kCount = 21;
}  // namespace part_record

// The address of part record `k` of vehicle `vehicle`.
std::uint32_t vehicle_part_record(std::uint32_t vehicle, std::uint32_t k);

// model_part_node_create: a0 handle, a1 view mask, a2 parent, a3 flag word, sp+16 model index,
// sp+20 entry column (-1 = none), sp+24 nonzero for a transform record of its own; v0 the node.
void model_part_node_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_body_nodes_setup: a0 vehicle.
void vehicle_body_nodes_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_extra_part_create: s1 vehicle, s2 part (0 or 1).
void vehicle_extra_part_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_extra_subpart_create: t0 vehicle, t3 part (0 or 1).
void vehicle_extra_subpart_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_part_node_rows();

}  // namespace game
