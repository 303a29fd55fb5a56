#pragma once
// Game objects that give effects around a vehicle their behaviour: the ring of four rotating
// shapes (with a flickering fifth one) and its spawner, the puff animation that starts the
// ring, the growing and fading flash, and the side light that shows, stretches and blinks a
// vehicle's per-side marker.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kVehicleEffectRecordSize = 400;
inline constexpr std::uint32_t kFlashRecordSize = 60;

namespace ring_record {
inline constexpr std::uint32_t kSlotSize = 0x54;
inline constexpr std::uint32_t kSlots = 4;
inline constexpr std::uint32_t kFifthNode = 0x150;       // s32
inline constexpr std::uint32_t kFifthTransform = 0x154;  // position at +0x178
inline constexpr std::uint32_t kFifthAlpha = 0x184;
inline constexpr std::uint32_t kFifthPhase = 0x185;
inline constexpr std::uint32_t kRingTime = 0x188;
inline constexpr std::uint32_t kStepTime = 0x18C;
// Within a slot.
inline constexpr std::uint32_t kNode = 0x00;  // s32
inline constexpr std::uint32_t kTransform = 0x04;
inline constexpr std::uint32_t kPosition = 0x28;
inline constexpr std::uint32_t kScale = 0x34;
inline constexpr std::uint32_t kScaleRate = 0x38;
inline constexpr std::uint32_t kYaw = 0x3C;
inline constexpr std::uint32_t kYawRate = 0x40;
inline constexpr std::uint32_t kPitch = 0x44;
inline constexpr std::uint32_t kPitchRate = 0x48;
inline constexpr std::uint32_t kAlpha = 0x4C;
inline constexpr std::uint32_t kFadeStep = 0x4D;
inline constexpr std::uint32_t kRadius = 0x50;
}  // namespace ring_record

namespace flash_record {
inline constexpr std::uint32_t kNode = 0x00;  // s32
inline constexpr std::uint32_t kTransform = 0x04;
inline constexpr std::uint32_t kPosition = 0x28;
inline constexpr std::uint32_t kAlpha = 0x34;
inline constexpr std::uint32_t kSteps = 0x35;
inline constexpr std::uint32_t kStepTime = 0x38;
}  // namespace flash_record

// For resident code calling it directly.
void guest_vehicle_effect_spawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t vehicle);

// vehicle_effect_spawn: the vehicle in the low 16 bits of the word at the caller's sp+0.
void vehicle_effect_spawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The update routines: a0 object, a1 1 = update, 0 = release.
void vehicle_ring_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void effect_puff_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void effect_flash_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_side_light_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_effect_object_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_vehicle_effect_records.width == kVehicleEffectRecordSize * 6);
static_assert(g_effect_objects.width == kFlashRecordSize * 6);

}  // namespace game
