#pragma once
// The transform records the scene layer hands out: 48-byte node transforms from a fixed table,
// the fifty taken at race asset load, and the 64-byte object transforms of placed course objects.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The table's area holds 150 records up to the data that follows it; record 0 is never handed out.
inline constexpr std::uint32_t kTransformSlotCapacity = 150;
inline constexpr std::uint32_t kTransformSlotSize = 48;
inline constexpr std::uint32_t kPartTransformCount = 50;

// ObjectTransform (64 bytes, record i at the address in g_box_transforms + 64 i).
namespace object_transform {
inline constexpr std::uint32_t kShape = 0x00;  // address of the shape record
inline constexpr std::uint32_t kMatrix = 0x04;
inline constexpr std::uint32_t kPosition = 0x28;
inline constexpr std::uint32_t kMotion = 0x34;
inline constexpr std::uint32_t kSize = 64;
}  // namespace object_transform

// The object transform record `index`, or 0 when it would lie outside guest RAM (one record).
std::uint32_t object_transform_record(const std::uint8_t* rdram, std::uint32_t index);

// transform_slot_alloc: v0 a fresh record (identity matrix, zero position). Past the table's last
// record the last one is handed out again, with one record per race.
void transform_slot_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// transform_slots_fill: the fifty part transforms, the effect records freed, the spark slot at 0.
void transform_slots_fill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_set_transform: a0 record index, a1 position, a2 second vector, a3 matrix.
void object_set_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows transform_slot_rows();

}  // namespace game
