#pragma once
// The vehicles' models for a race: which of the 13 models each vehicle drives, loaded into
// resource slots, and each vehicle's model slot with its palette buffer.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kVehicleModelCount = 13;
inline constexpr std::uint32_t kFirstVehicleModelResource = 88;
inline constexpr std::uint32_t kModelPaletteBytes = 512;

// ModelSlot (24 bytes, at kModelSlots + 24 * slot).
namespace model_slot {
inline constexpr std::uint32_t kSize = 24;
inline constexpr std::uint32_t kPalette = 0x14;  // u32 the 512-byte palette buffer
}  // namespace model_slot

// The total size of the free blocks of `heap` (0 = the default heap), under the heap lock.
std::uint32_t guest_heap_free_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t heap);

// heap_free_bytes: a0 heap (0 = default); v0 the free bytes.
void heap_free_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// model_slot_bind: a0 slot, a1 model, a2 palette buffer or 0.
void model_slot_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_models_load: a0 0 for a race, non-zero for the front-end preview.
void vehicle_models_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_model_rows();

}  // namespace game
