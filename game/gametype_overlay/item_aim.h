#pragma once
// A game-type-6 vehicle's own aim: two angles that follow the nearest enemy ahead a fixed step a
// frame.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Aim angles of a VehicleRecord, radians; 0.0 after an item reset.
namespace item_aim {
inline constexpr std::uint32_t kPitch = 0x3B0;  // f32
inline constexpr std::uint32_t kYaw = 0x3B4;    // f32
}  // namespace item_aim

// overlay_b_item_aim: a0 the vehicle record.
void overlay_b_item_aim(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The item's offset on a vehicle of the given model: the kind's launch offset, plus its place on
// the body for the eight items (the basic item has no body place).
struct ItemOffset {
    float x, y, z;
};
ItemOffset overlay_b_muzzle_offset(const std::uint8_t* rdram, std::uint32_t kind, std::uint32_t model);

runtime::GuestFunctionRows item_aim_rows();

}  // namespace game
