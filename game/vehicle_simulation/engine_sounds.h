#pragma once
// The running sounds of a vehicle in a race: its engine layers for every vehicle, and for the
// vehicles players drive the tyre loop, the wheel sound of the ground under the wheels, the
// button sound and the engine note, with the impact sounds of impact_sounds.h.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// EngineSoundRecord (84 bytes per vehicle) and its EngineSoundLayer table entries (32 bytes).
namespace engine_sound {
inline constexpr std::uint32_t kSize = 84;
inline constexpr std::uint32_t kTable = 0x00;      // u32
inline constexpr std::uint32_t kLayers = 0x04;     // two SoundSlots
inline constexpr std::uint32_t kCountdown = 0x40;  // SoundSlot
inline constexpr std::uint32_t kLayerSize = 32;
inline constexpr std::uint32_t kLayerSound = 0x00;   // s32
inline constexpr std::uint32_t kPitchOne = 0x04;     // u16
inline constexpr std::uint32_t kPitchStep = 0x06;    // u16
inline constexpr std::uint32_t kBreakpoints = 0x08;  // three u16
inline constexpr std::uint32_t kVolumes = 0x10;      // three floats
}  // namespace engine_sound

void guest_vehicle_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_vehicle_engine_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_vehicle_wheel_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_sound_slot_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t slot, float volume,
                            float pitch);

// vehicle_sound_update: a0 race record.
void vehicle_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_engine_sound_update: the race record in the caller's first argument slot (sp + 0).
void vehicle_engine_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_wheel_sound_update: s0 race record.
void vehicle_wheel_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_slot_apply: s0 slot, f12 volume, f28 pitch.
void sound_slot_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows engine_sound_rows();

}  // namespace game
